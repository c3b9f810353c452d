# Writes the names of the test suites of a GoogleTest binary into LIST_FILE, one a line.
#   cmake -D TEST_EXECUTABLE=<binary> -D LIST_FILE=<file> -P DromListSuites.cmake
# The binary lists its tests as "<suite>." lines (a typed or parameterized suite with a
# "  # ..." comment after it), each followed by its tests indented.
execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
  OUTPUT_VARIABLE listing RESULT_VARIABLE status TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${status}):\n${listing}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    string(APPEND suites "${CMAKE_MATCH_1}\n")
  endif()
endforeach()
if(suites STREQUAL "")
  message(FATAL_ERROR "${TEST_EXECUTABLE} lists no tests")
endif()
file(WRITE "${LIST_FILE}" "${suites}")
