# The game built for the browser, included by the top-level CMakeLists.txt
# when emscripten builds it:
#   orbivane       the page's program (orbivane.js, .wasm, and the game's
#                  files in orbivane.data, loaded before main runs)
#   orbivane_node  the same game for node, reading the files where node runs,
#                  for the tests' replays (--replay FILE --headless)
# and the page's folder as installed: index.html, its icon, the program, the
# licence and the font's terms.

orbivane_gamefiles(webfiles)
set(preloads "")
foreach(name IN LISTS webfiles)
  list(APPEND preloads "SHELL:--preload-file ${ORBIVANE_ASSETS}/${name}@/${name}")
endforeach()
target_link_options(orbivane PRIVATE -sENVIRONMENT=web ${preloads})
# Linked again whenever a game file changes.
set(webfilepaths "")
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
install(DIRECTORY ${webmusicfolder}/ DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/docs/copyright DESTINATION . RENAME copyright.txt)
# The page's replays (page/replays.js) write into the page's file system and
# hand the game a recording to watch by name.
target_link_options(orbivane PRIVATE -sEXPORTED_RUNTIME_METHODS=FS,ccall)
install(FILES ${PROJECT_SOURCE_DIR}/platform/web/page/replays.js DESTINATION .)
