# The page's sound and music, rendered offline and held to the desktop's
# levels. Labelled web. web_sound_build (a fixture) installs the page's
# pinned js-synthesizer, cuts the soundfont with this build's sfcut and
# builds the page's sound services with emscripten into sound/ here; each
# test skips, with one line, where node, emscripten, Chromium or the
# package cannot be had.
find_program(ORBIVANE_NODE node)
find_program(ORBIVANE_CHROMIUM NAMES chromium chromium-browser)
set(soundwork ${CMAKE_CURRENT_BINARY_DIR}/sound)
set(soundsource ${CMAKE_CURRENT_LIST_DIR})

# The explosion as the desktop mixes it, measured from the real SDL platform.
add_executable(sound_desktop ${soundsource}/sound_desktop.cpp)
target_link_libraries(sound_desktop PRIVATE orbivane_platform_sdl PkgConfig::SDL2)

if(ORBIVANE_NODE)
  add_test(NAME web_sound_build
           COMMAND bash ${soundsource}/sound_build.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${soundwork}
                   $<TARGET_FILE:sfcut>)
  set_tests_properties(web_sound_build PROPERTIES FIXTURES_SETUP websound)
  # The music with the soundfont the page fetches, cut to the piece, held to
  # the desktop's level, gapless, and sample for sample the whole one's.
  add_test(NAME web_music_level
           COMMAND ${ORBIVANE_NODE} ${soundsource}/music_level.js ${soundwork}/packages
                   ${CMAKE_SOURCE_DIR}/platform/web/page/music-synth.js ${soundwork}/page/TimGM6mb-cut.sf2
                   ${CMAKE_SOURCE_DIR}/assets/music.mid /usr/share/sounds/sf2/TimGM6mb.sf2)
  add_test(NAME web_explosion_level
           COMMAND ${ORBIVANE_NODE} ${soundsource}/sound_page_test.js explosion ${soundwork}/page
                   "${ORBIVANE_CHROMIUM}" ${soundwork}/packages $<TARGET_FILE:sound_desktop>)
  # The page's worklet against node's rendering; the page's own audio,
  # played; held until a real key press; served without FluidSynth or the
  # soundfont; a browser with no audio at all.
  foreach(case music live wake nosynth nosoundfont noaudio)
    add_test(NAME web_sound_${case}
             COMMAND ${ORBIVANE_NODE} ${soundsource}/sound_page_test.js ${case} ${soundwork}/page
                     "${ORBIVANE_CHROMIUM}" ${soundwork}/packages)
  endforeach()
  set(soundtests web_music_level web_explosion_level web_sound_music web_sound_live web_sound_wake
                 web_sound_nosynth web_sound_nosoundfont web_sound_noaudio)
  set_tests_properties(${soundtests} PROPERTIES FIXTURES_REQUIRED websound)
  set_tests_properties(web_sound_build ${soundtests} PROPERTIES LABELS web TIMEOUT 300 SKIP_RETURN_CODE 77)
else()
  foreach(name web_music_level web_explosion_level web_sound_music web_sound_live web_sound_wake web_sound_nosynth
               web_sound_nosoundfont web_sound_noaudio)
    add_test(NAME ${name} COMMAND sh -c "echo 'skipped: no node to render the sound of the page with'; exit 77")
    set_tests_properties(${name} PROPERTIES LABELS web SKIP_RETURN_CODE 77)
  endforeach()
endif()
