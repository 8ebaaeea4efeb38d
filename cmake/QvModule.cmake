# Helpers that give every deliverable, test and benchmark the same shape.

set(QV_TEST_PLUGIN_DIR ${CMAKE_BINARY_DIR}/testplugins)
set(QV_TEST_BIN_DIR ${CMAKE_BINARY_DIR}/tests-bin)

# A shared library with the shared units linked in and its version exported as QvlModuleVersion.
function(_qv_add_library name output_dir)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  set(version_src ${CMAKE_CURRENT_BINARY_DIR}/${name}_version.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/ModuleVersion.cpp.in ${version_src} @ONLY)
  add_library(${name} SHARED ${ARG_SOURCES} ${version_src})
  target_link_libraries(${name} PRIVATE qvshared ${ARG_LIBS})
  target_link_options(${name} PRIVATE -Wl,--no-undefined -Wl,-Bsymbolic)
  set_target_properties(${name} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${output_dir})
endfunction()

# qv_add_module(<name> SOURCES ... [LIBS ...])
# A module in the program folder (lib<name>.so).
function(qv_add_module name)
  _qv_add_library(${name} ${QV_BIN_DIR} ${ARGN})
endfunction()

# qv_add_test_plugin(<name> SOURCES ... [LIBS ...])
# A library built only for tests, kept out of the program folder so the program never loads it.
function(qv_add_test_plugin name)
  _qv_add_library(${name} ${QV_TEST_PLUGIN_DIR} ${ARGN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endfunction()

# qv_add_test(<name> SOURCES ... [LIBS ...] [DEPENDS targets...] [SHARDS n])
# A GoogleTest program registered with CTest; widgets run offscreen. A long program is split into
# n CTest entries (<name>_1of<n> ...), each running its share of the tests (GoogleTest sharding),
# so that ctest -j runs them side by side. The time limit only stops a program that hangs: it
# leaves a wide margin over a run on a machine loaded several times over (a shard that takes two
# minutes alone took over five at a load of three times the cores).
set(QV_TEST_TIMEOUT 1500)
function(qv_add_test name)
  cmake_parse_arguments(ARG "" "SHARDS" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qvtestutil ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${QV_TEST_BIN_DIR})
  if(ARG_DEPENDS)
    add_dependencies(${name} ${ARG_DEPENDS})
  endif()
  set(environment "QT_QPA_PLATFORM=offscreen;QT_QPA_FONTDIR=/usr/share/fonts")
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES ENVIRONMENT "${environment}" TIMEOUT ${QV_TEST_TIMEOUT})
    return()
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(entry ${name}_${number}of${ARG_SHARDS})
    add_test(NAME ${entry} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
    set_tests_properties(${entry} PROPERTIES
      ENVIRONMENT "${environment};GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
      TIMEOUT ${QV_TEST_TIMEOUT})
  endforeach()
endfunction()

# qv_add_benchmark(<name> SOURCES ... [LIBS ...])
# A Google Benchmark program (main in tests/BenchMain.cpp); built with the tests, run by hand
# (never a timed test).
function(qv_add_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE qvbenchmain qvshared benchmark::benchmark ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench-bin)
endfunction()
