# The game built for the browser, included by the top-level CMakeLists.txt
# when emscripten builds it:
#   orbivane       the page's program (orbivane.js, .wasm, and the game's
#                  files in orbivane.data, loaded before main runs)
#   orbivane_node  the same game for node, reading the files where node runs,
#                  for the tests' replays (--replay FILE --headless)
# and the page's folder as installed: index.html, its icon, the program, the
# licence and the font's terms, its manifest and icons, its own scripts (the
# offline worker, sw.js, is written into the folder by scripts/web.sh).

orbivane_gamefiles(webfiles)
set(preloads "")
foreach(name IN LISTS webfiles)
  list(APPEND preloads "SHELL:--preload-file ${ORBIVANE_ASSETS}/${name}@/${name}")
endforeach()
target_link_options(orbivane PRIVATE -sENVIRONMENT=web ${preloads})
# The pads as the game reads them, put before the program's script.
target_link_options(orbivane PRIVATE "SHELL:--pre-js ${CMAKE_CURRENT_LIST_DIR}/gamepads.js")
# Linked again whenever a game file, or that script, changes.
set(webfilepaths ${CMAKE_CURRENT_LIST_DIR}/gamepads.js)
foreach(name IN LISTS webfiles)
  list(APPEND webfilepaths ${ORBIVANE_ASSETS}/${name})
endforeach()
set_property(TARGET orbivane APPEND PROPERTY LINK_DEPENDS ${webfilepaths})

add_executable(orbivane_node ${PROJECT_SOURCE_DIR}/shell/main.cpp)
target_link_libraries(orbivane_node PRIVATE orbivane_platform_web orbivane_shell orbivane_options orbivane_datafolder)
target_link_options(orbivane_node PRIVATE -sENVIRONMENT=node -sNODERAWFS=1)

install(FILES ${PROJECT_SOURCE_DIR}/platform/web/page/index.html DESTINATION .)
# The page's icon is the game's own.
install(FILES ${ORBIVANE_ASSETS}/ufoicon.ico DESTINATION . RENAME favicon.ico)
install(FILES $<TARGET_FILE:orbivane> $<TARGET_FILE_DIR:orbivane>/orbivane.wasm $<TARGET_FILE_DIR:orbivane>/orbivane.data
        DESTINATION .)
# The music's synthesiser, its worklet, the soundfont and their licences,
# fetched by the page beside it.
set(webmusicfolder ${CMAKE_CURRENT_BINARY_DIR}/pagemusic)
orbivane_web_soundfiles(orbivane_web_music ${webmusicfolder})
install(FILES ${orbivane_web_music_files} DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/docs/copyright DESTINATION . RENAME copyright.txt)

# The page as an installable app: its manifest, and the game's icon at the
# sizes browsers ask for, drawn by icongen built for this machine
# (ORBIVANE_HOST_ICONGEN, which scripts/web.sh builds), plain and maskable.
set(ORBIVANE_HOST_ICONGEN "" CACHE FILEPATH "icongen built for the machine that builds, for the page's icons")
if(NOT EXISTS "${ORBIVANE_HOST_ICONGEN}")
  message(FATAL_ERROR "The browser's build needs ORBIVANE_HOST_ICONGEN, icongen built for this machine "
                      "(scripts/web.sh builds it); \"${ORBIVANE_HOST_ICONGEN}\" is no such file")
endif()
find_program(ORBIVANE_PYTHON3 python3 REQUIRED)
set(webicons "")
# icon-SIZE.png for any use, icon-maskable-SIZE.png for a launcher's mask,
# each packed smaller by squeezepng.py (icongen stores its rows unpacked).
foreach(kind png maskable-png)
  string(REPLACE "png" "" infix ${kind})
  foreach(size 192 512)
    set(icon ${CMAKE_CURRENT_BINARY_DIR}/pageicons/icon-${infix}${size}.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/pageicons
      COMMAND ${ORBIVANE_HOST_ICONGEN} --${kind} ${size} ${icon}.stored
      COMMAND ${ORBIVANE_PYTHON3} ${PROJECT_SOURCE_DIR}/platform/web/page/squeezepng.py ${icon}.stored ${icon}
      DEPENDS ${ORBIVANE_HOST_ICONGEN} ${PROJECT_SOURCE_DIR}/platform/web/page/squeezepng.py)
    list(APPEND webicons ${icon})
  endforeach()
endforeach()
add_custom_target(orbivane_web_icons ALL DEPENDS ${webicons})
install(FILES ${webicons} DESTINATION .)
# The page's scripts of its own.
install(FILES ${PROJECT_SOURCE_DIR}/platform/web/page/manifest.webmanifest
        ${PROJECT_SOURCE_DIR}/platform/web/page/touch.js ${PROJECT_SOURCE_DIR}/platform/web/page/buttons.js
        ${PROJECT_SOURCE_DIR}/platform/web/page/offline.js ${PROJECT_SOURCE_DIR}/platform/web/page/replays.js
        DESTINATION .)
# The page's replays (page/replays.js) write into the page's file system and
# hand the game a recording to watch by name.
target_link_options(orbivane PRIVATE -sEXPORTED_RUNTIME_METHODS=FS,ccall)
