# Each test executable becomes one CTest test per GoogleTest suite, run as one process: the tests of a
# suite share what a process builds once (the city, the painted HUD, the synthesised sounds), so a suite
# of twenty play-scene tests builds the play scene's assets once, not twenty times. The tests named in
# DOWNTOWN_ALONE_TESTS (the ones that open a real GL window) each keep a process of their own, with the
# extra environment given, and are left out of their suite's run.
#
# The list of suites comes from the built executable (--gtest_list_tests, after every link), as CMake's
# own discovery does for single tests; cmake/WriteSuiteTests.cmake writes the add_test lines.
include(${CMAKE_CURRENT_LIST_DIR}/WindowTests.cmake)

function(downtown_suite_tests target)
  cmake_parse_arguments(arg "" "" "ENVIRONMENT;ALONE_ENVIRONMENT" ${ARGN})
  set(out "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  # Lists cross the command line with | between their items.
  string(REPLACE ";" "|" env "${arg_ENVIRONMENT}")
  string(REPLACE ";" "|" alone_env "${arg_ENVIRONMENT}")
  if(arg_ALONE_ENVIRONMENT)
    string(REPLACE ";" "|" more "${arg_ALONE_ENVIRONMENT}")
    string(APPEND alone_env "|${more}")
  endif()
  string(REPLACE ";" "|" alone "${DOWNTOWN_ALONE_TESTS}")
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:${target}> -DOUT=${out} "-DENV=${env}"
                             "-DALONE=${alone}" "-DALONE_ENV=${alone_env}"
                             -P ${PROJECT_SOURCE_DIR}/cmake/WriteSuiteTests.cmake
                     BYPRODUCTS ${out}
                     VERBATIM)
  file(WRITE ${include_file}
       "if(EXISTS \"${out}\")\n  include(\"${out}\")\nelse()\n  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
