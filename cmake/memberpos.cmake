# memberpos_add_library(<name> SOURCES ... LIBS ...)
#   A static library for one source folder; the include root is src/.
function(memberpos_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  if(ARG_LIBS)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  endif()
endfunction()

# memberpos_add_test(<name> SOURCES ... LIBS ... [LABELS ...])
#   One GoogleTest program; every test case becomes its own ctest entry so
#   ctest -j runs them side by side. Widget tests run on the offscreen platform.
function(memberpos_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} memberpos_testsupport GTest::gtest GTest::gmock)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MEMBERPOS_SOURCE_DIR=${PROJECT_SOURCE_DIR}"
               LABELS "${ARG_LABELS}"
               TIMEOUT 300)
endfunction()
