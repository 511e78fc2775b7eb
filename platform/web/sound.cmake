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
#                                 two music scripts, the soundfont cut to what
#                                 the game's piece plays (by sfcut, built for
#                                 the machine that builds: ORBIVANE_HOST_SFCUT),
#                                 and the licence of each; TARGET_files names
#                                 them (a file left there by an older build
#                                 is not among them)
set(ORBIVANE_WEB_SOUND_SOURCES ${CMAKE_CURRENT_LIST_DIR}/sound.cpp ${CMAKE_CURRENT_LIST_DIR}/music.cpp)
set(ORBIVANE_WEB_SOUNDFONT /usr/share/sounds/sf2/TimGM6mb.sf2 CACHE FILEPATH
    "The General MIDI soundfont the page's music is played with (Debian's timgm6mb-soundfont)")
set(ORBIVANE_WEB_SOUNDFONT_COPYRIGHT /usr/share/doc/timgm6mb-soundfont/copyright CACHE FILEPATH
    "Where the soundfont's licence (GPL-2) and authors are named")
set(ORBIVANE_WEB_SOUNDFONT_LICENCE /usr/share/common-licenses/GPL-2 CACHE FILEPATH
    "The text of the soundfont's licence, the GNU GPL version 2")
set(ORBIVANE_HOST_SFCUT "" CACHE FILEPATH
    "sfcut built for the machine that builds, which cuts the soundfont to the game's piece (scripts/web.sh builds it)")

function(orbivane_web_soundfiles target folder)
  # The page's own files, beside this file, wherever the function is called from.
  set(orbivane_web_page_source ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/page)
  # The piece the page plays, which the soundfont is cut to.
  get_filename_component(orbivane_web_piece ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../../assets/music.mid ABSOLUTE)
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
      ${ORBIVANE_WEB_SOUNDFONT_COPYRIGHT} TimGM6mb-copyright.txt
      ${ORBIVANE_WEB_SOUNDFONT_LICENCE} GPL-2.txt)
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
  # The soundfont holding only the presets, zones and samples the game's
  # piece sounds: 86 KB of TimGM6mb's 6 MB, the same sound sample for sample.
  if(NOT EXISTS "${ORBIVANE_HOST_SFCUT}")
    message(FATAL_ERROR "The page's music needs ORBIVANE_HOST_SFCUT, sfcut built for this machine "
                        "(scripts/web.sh builds it); \"${ORBIVANE_HOST_SFCUT}\" is no such file")
  endif()
  add_custom_command(OUTPUT ${folder}/TimGM6mb-cut.sf2
    COMMAND ${ORBIVANE_HOST_SFCUT} ${ORBIVANE_WEB_SOUNDFONT} ${orbivane_web_piece} ${folder}/TimGM6mb-cut.sf2
    DEPENDS ${ORBIVANE_HOST_SFCUT} ${ORBIVANE_WEB_SOUNDFONT} ${orbivane_web_piece}
    COMMENT "Cutting the soundfont down to what the game's piece plays")
  list(APPEND outputs ${folder}/TimGM6mb-cut.sf2)
  add_custom_target(${target} ALL DEPENDS ${outputs})
  set(${target}_files ${outputs} PARENT_SCOPE)
endfunction()
