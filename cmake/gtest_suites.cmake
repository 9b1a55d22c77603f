# velkar_gtest_suites(TARGET PREFIX [PROPERTIES ...]): one ctest case per GoogleTest suite of a
# test program whose cases take a few milliseconds each, where starting a process per case costs
# more than the cases. The suites are listed when ctest starts. A cross build keeps one ctest case
# per test case, so that its test preset can leave out single cases its emulator cannot run.
set(velkar_gtest_suites_adder ${CMAKE_CURRENT_LIST_DIR}/gtest_suites_add.cmake)

# What every test runs with: no metrics file unless the test names one with --metrics, so that no
# test writes to node_exporter's folder of the machine it runs on.
# Kept global as well, for the folders of tests outside tests/ (the packages').
set(velkar_test_environment "VELKAR_METRICS_FILE=")
set_property(GLOBAL PROPERTY velkar_test_environment "${velkar_test_environment}")

# Gives every test added so far in the calling folder the tests' environment: called at the end of
# each folder of tests.
function(velkar_test_folder_environment)
  get_property(environment GLOBAL PROPERTY velkar_test_environment)
  get_property(tests DIRECTORY PROPERTY TESTS)
  if(tests)
    set_property(TEST ${tests} APPEND PROPERTY ENVIRONMENT "${environment}")
  endif()
endfunction()

function(velkar_gtest_suites target prefix)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PROPERTIES")
  list(APPEND arg_PROPERTIES ENVIRONMENT "${velkar_test_environment}")
  if(CMAKE_CROSSCOMPILING)
    gtest_discover_tests(${target} TEST_PREFIX ${prefix} DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES
                         PROPERTIES ${arg_PROPERTIES})
    return()
  endif()
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
"set(velkar_test_program [==[$<TARGET_FILE:${target}>]==])
set(velkar_test_prefix [==[${prefix}]==])
set(velkar_test_properties [==[${arg_PROPERTIES}]==])
include([==[${velkar_gtest_suites_adder}]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()
