# The page's renderer: the game's GL 1.1 and GLU calls over WebGL 1, and the
# GL header the game's code is compiled against for the web.
set(orbivane_web_renderer_sources
    ${CMAKE_CURRENT_LIST_DIR}/renderer.cpp
    ${CMAKE_CURRENT_LIST_DIR}/renderer_matrix.cpp)
set(orbivane_web_gl_include ${CMAKE_CURRENT_LIST_DIR}/include)
