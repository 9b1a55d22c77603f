# Read by ctest as it starts: adds a case per suite that velkar_test_program lists, named
# velkar_test_prefix and the suite, with velkar_test_properties.
execute_process(COMMAND ${velkar_test_program} --gtest_list_tests
                OUTPUT_VARIABLE listing ERROR_VARIABLE listing RESULT_VARIABLE status TIMEOUT 30)
if(NOT status EQUAL 0)
  # Shows the listing's failure as a failed case rather than dropping the program's cases.
  add_test(${velkar_test_prefix}listing ${velkar_test_program} --gtest_list_tests)
  return()
endif()
string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite is a line of its own, "Suite." or "Suite.  # TypeParam = ...", its cases indented.
  if(line MATCHES "^([^ ]+)\\.(  #.*)?$")
    set(name ${velkar_test_prefix}${CMAKE_MATCH_1})
    add_test(${name} ${velkar_test_program} --gtest_filter=${CMAKE_MATCH_1}.*)
    if(velkar_test_properties)
      set_tests_properties(${name} PROPERTIES ${velkar_test_properties})
    endif()
  endif()
endforeach()
