# Runs the model generator twice into fresh folders and checks that both runs
# and the committed files in assets/ are the same, byte for byte.
#   cmake -DMODELGEN=<modelgen> -DASSETS=<assets> -DOUT=<scratch folder> -P checkassets.cmake
set(names plane ufo ufodamaged ufo2 ufo3 ufo3damaged ufo4 ufo4damaged bomb mothership mothershipdamaged
          explosion missile)
foreach(run first second)
  file(REMOVE_RECURSE ${OUT}/${run})
  file(MAKE_DIRECTORY ${OUT}/${run})
  execute_process(COMMAND ${MODELGEN} ${OUT}/${run} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "modelgen failed: ${result}")
  endif()
endforeach()
set(stale "")
foreach(name ${names})
  foreach(ext obj mtl)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/first/${name}.${ext} ${OUT}/second/${name}.${ext}
                    RESULT_VARIABLE again)
    if(NOT again EQUAL 0)
      message(FATAL_ERROR "modelgen wrote ${name}.${ext} differently on a second run")
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/first/${name}.${ext} ${ASSETS}/${name}.${ext}
                    RESULT_VARIABLE differs)
    if(NOT differs EQUAL 0)
      list(APPEND stale ${name}.${ext})
    endif()
  endforeach()
endforeach()
if(stale)
  message(FATAL_ERROR "assets/ differs from what modelgen writes: ${stale}\n"
                      "Rewrite them with: cmake --build <build folder> --target assets_models")
endif()
