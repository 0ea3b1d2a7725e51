# The browser build of the game: build/web/ holds index.html, tollvane.js, tollvane.wasm and
# tollvane.data (the content folder and the interface's fonts, packaged).
set(TOLLVANE_WEB_DIR ${CMAKE_SOURCE_DIR}/apps/tollvane/web)
set_target_properties(tollvane PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_options(tollvane PRIVATE
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB
  -sENVIRONMENT=web,node
  # SDL's sound needs these JavaScript functions; without them the page dies when the sound device
  # opens. Read from a file: the names begin with $, which the build's shell would expand.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${TOLLVANE_WEB_DIR}/library-functions.json
  -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','ccall']"
  # The probes the browser tests read (engine/app/PageProbe.cpp); naming them links them in.
  -sEXPORTED_FUNCTIONS=@${TOLLVANE_WEB_DIR}/exported-functions.json
  "SHELL:--pre-js ${TOLLVANE_WEB_DIR}/pre.js"
  # SHELL: keeps CMake from folding the repeated option into one.
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${TOLLVANE_WEB_DEPS}/fonts@/usr/share/fonts/truetype/dejavu"
  $<$<CONFIG:Debug>:-sASSERTIONS=1>)
set_property(TARGET tollvane APPEND PROPERTY LINK_DEPENDS ${TOLLVANE_WEB_DIR}/pre.js
  ${TOLLVANE_WEB_DIR}/library-functions.json ${TOLLVANE_WEB_DIR}/exported-functions.json)
# emcc's JavaScript optimiser needs Debian's acorn module, which a node from elsewhere (NodeSource's
# packages) does not look for in Debian's module folder.
set_property(TARGET tollvane PROPERTY CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
file(GLOB_RECURSE TOLLVANE_WEB_CONTENT CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*)
set_property(TARGET tollvane APPEND PROPERTY LINK_DEPENDS ${TOLLVANE_WEB_CONTENT})
configure_file(${TOLLVANE_WEB_DIR}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)

# The engine tests whose faults only the web build's C++ library (libc++) shows: the dispatcher's
# kept callbacks and the routines' hand-over without tail calls. Run under node by tools/web/test.sh.
set(TOLLVANE_GTEST /usr/src/googletest/googletest)
if(EXISTS ${TOLLVANE_GTEST}/src/gtest-all.cc)
  add_library(web_gtest STATIC ${TOLLVANE_GTEST}/src/gtest-all.cc)
  target_include_directories(web_gtest SYSTEM PUBLIC ${TOLLVANE_GTEST}/include PRIVATE ${TOLLVANE_GTEST})
  add_executable(web_engine_tests ${CMAKE_SOURCE_DIR}/tests/support/Main.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/core/RoutineTest.cpp
    ${CMAKE_SOURCE_DIR}/tests/engine/services/DispatcherTest.cpp)
  target_include_directories(web_engine_tests PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/tests/engine/services)
  target_compile_options(web_engine_tests PRIVATE ${TOLLVANE_WARNINGS})
  target_link_libraries(web_engine_tests PRIVATE tollvane_engine web_gtest)
  target_link_options(web_engine_tests PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=node -sNODERAWFS=1
    "SHELL:--pre-js ${TOLLVANE_WEB_DIR}/pre.js")
  set_target_properties(web_engine_tests PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
  set_property(TARGET web_engine_tests PROPERTY CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
endif()
