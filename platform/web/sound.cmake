# The page's sound and music for the web build, to be included by its
# CMakeLists:
#   ORBIVANE_WEB_SOUND_SOURCES    sound.cpp and music.cpp, for the game's
#                                 program; they need orbivane_resources (the
#                                 carried explosion) and orbivane_files (the
#                                 piece read within its bound)
#   orbivane_web_soundfiles(TARGET FOLDER)
#                                 a target, built with all, that puts beside
#                                 the page in FOLDER what its music needs:
#                                 FluidSynth in WebAssembly and js-synthesizer's
#                                 worklet (npm ci of the page's own pinned
#                                 package, into the build folder), the game's
#                                 two music scripts, the soundfont, and the
#                                 licence of each
set(ORBIVANE_WEB_SOUND_SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound.cpp ${CMAKE_CURRENT_LIST_DIR}/music.cpp)
set(ORBIVANE_WEB_SOUNDFONT /usr/share/sounds/sf2/TimGM6mb.sf2 CACHE FILEPATH
    "The General MIDI soundfont the page's music is played with (Debian's timgm6mb-soundfont)")
set(ORBIVANE_WEB_SOUNDFONT_COPYRIGHT /usr/share/doc/timgm6mb-soundfont/copyright CACHE FILEPATH
    "Where the soundfont's licence (GPL-2) and authors are named")

function(orbivane_web_soundfiles target folder)
  # The page's own files, beside this file, wherever the function is called from.
  set(orbivane_web_page_source ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/page)
  find_program(ORBIVANE_NPM npm REQUIRED)
  set(packages ${CMAKE_BINARY_DIR}/web-page-packages)
  set(synthesizer ${packages}/node_modules/js-synthesizer)
  # The lock pins js-synthesizer 1.11.0 by its hash; installed again when it changes.
  add_custom_command(OUTPUT ${synthesizer}/package.json
    COMMAND ${CMAKE_COMMAND} -E make_directory ${packages}
    COMMAND ${CMAKE_COMMAND} -E copy ${orbivane_web_page_source}/package.json
            ${orbivane_web_page_source}/package-lock.json ${packages}
    COMMAND ${CMAKE_COMMAND} -E chdir ${packages} ${ORBIVANE_NPM} ci --no-audit --no-fund --ignore-scripts
            --loglevel=error
    COMMAND ${CMAKE_COMMAND} -E touch ${synthesizer}/package.json
    DEPENDS ${orbivane_web_page_source}/package.json ${orbivane_web_page_source}/package-lock.json
    COMMENT "Installing the page's pinned js-synthesizer")
  # What the page fetches, under the names the music asks for, and each
  # licence beside it: FluidSynth's LGPL-2.1, js-synthesizer's BSD
  # licence, the soundfont's GPL-2 with its authors.
  set(copies
      ${synthesizer}/externals/libfluidsynth-2.4.6.js libfluidsynth-2.4.6.js
      ${synthesizer}/dist/js-synthesizer.worklet.js js-synthesizer.worklet.js
      ${synthesizer}/externals/LICENSE.fluidsynth.txt fluidsynth-LICENSE.txt
      ${synthesizer}/LICENSE js-synthesizer-LICENSE.txt
      ${orbivane_web_page_source}/music-synth.js music-synth.js
      ${orbivane_web_page_source}/music-worklet.js music-worklet.js
      ${ORBIVANE_WEB_SOUNDFONT} TimGM6mb.sf2
      ${ORBIVANE_WEB_SOUNDFONT_COPYRIGHT} TimGM6mb-copyright.txt)
  set(outputs "")
  while(copies)
    list(POP_FRONT copies from to)
    set(dependson ${from})
    if(from MATCHES "^${synthesizer}/")
      set(dependson ${synthesizer}/package.json)
    endif()
    add_custom_command(OUTPUT ${folder}/${to}
      COMMAND ${CMAKE_COMMAND} -E copy ${from} ${folder}/${to}
      DEPENDS ${dependson}
      COMMENT "Putting ${to} beside the page")
    list(APPEND outputs ${folder}/${to})
  endwhile()
  add_custom_target(${target} ALL DEPENDS ${outputs})
endfunction()
