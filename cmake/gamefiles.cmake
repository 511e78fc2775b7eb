# The game's own files, named once in models/gamefiles.h: the installation
# takes their names from there, so it holds what the game reads and nothing
# else that happens to lie in assets/.

set(ORBIVANE_GAMEFILES_HEADER ${CMAKE_CURRENT_LIST_DIR}/../models/gamefiles.h)

# orbivane_gamefiles(OUT): the file names, in the header's order (each
# model's .obj and .mtl, the font's, the music, the icon).
function(orbivane_gamefiles out)
  set(header ${ORBIVANE_GAMEFILES_HEADER})
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header})
  # Read whole: the models' table continues its lines with backslashes.
  file(READ ${header} text)
  set(names "")
  string(REGEX MATCHALL "X\\([A-Za-z0-9_]+, *\"[^\"]+\", *[0-9.]+f\\)" models "${text}")
  foreach(model IN LISTS models)
    string(REGEX REPLACE "^X\\([A-Za-z0-9_]+, *\"([^\"]+)\".*" "\\1" stem "${model}")
    list(APPEND names ${stem}.obj ${stem}.mtl)
  endforeach()
  # The font's stem, the music's and the icon's names, each #defined.
  foreach(what font:FONT_STEM music:MUSIC_FILE icon:ICON_FILE)
    string(REPLACE ":" ";" what ${what})
    list(GET what 0 variable)
    list(GET what 1 macro)
    set(${variable} "")
    if(text MATCHES "#define ORBIVANE_${macro} \"([^\"]+)\"")
      set(${variable} ${CMAKE_MATCH_1})
    endif()
  endforeach()
  if(NOT names OR NOT font OR NOT music OR NOT icon)
    message(FATAL_ERROR "The game's files could not be read from ${header}: its models' lines "
                        "X(global, \"stem\", scale) or its font's, music's or icon's #define are not there")
  endif()
  list(APPEND names ${font}.obj ${font}.mtl ${music} ${icon})
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# orbivane_install_gamefiles(ASSETS DESTINATION): installs the game's files
# from the folder ASSETS into DESTINATION, by name.
function(orbivane_install_gamefiles assets destination)
  orbivane_gamefiles(names)
  list(TRANSFORM names PREPEND ${assets}/ OUTPUT_VARIABLE paths)
  install(FILES ${paths} DESTINATION ${destination})
endfunction()
