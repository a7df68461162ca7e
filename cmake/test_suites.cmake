# One CTest test per GoogleTest suite rather than per test case. Every test process
# starts Qt (fonts, the offscreen platform, the translation table) before its first
# case; per case that start-up cost more than the cases themselves on two cores.
# `ctest -R <Suite>` still selects a suite, and `--gtest_filter` inside the
# executable selects a case.
#
# After each link the executable lists its suites into a small CTest script that
# `ctest` includes, so new suites appear without re-running CMake.
function(tavrune_add_test_suites target)
  cmake_parse_arguments(arg "" "TIMEOUT" "ENVIRONMENT" ${ARGN})
  if(NOT arg_TIMEOUT)
    set(arg_TIMEOUT 120)
  endif()
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND}
      -D "EXECUTABLE=$<TARGET_FILE:${target}>"
      -D "OUTPUT=${list_file}"
      -D "TIMEOUT=${arg_TIMEOUT}"
      -D "ENVIRONMENT=${arg_ENVIRONMENT}"
      -P "${PROJECT_SOURCE_DIR}/cmake/list_test_suites.cmake"
    BYPRODUCTS "${list_file}"
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${list_file}")
endfunction()
