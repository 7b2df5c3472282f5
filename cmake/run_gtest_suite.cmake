# Runs a whole GoogleTest executable (through EMULATOR, '|'-separated, when set) as one CTest
# test. Passing needs exit status 0 AND gtest's own "[  PASSED  ] N tests"
# with N > 0 and no "[  FAILED  ]": wine without its 32-bit loader, for one,
# prints nothing and exits 0.
if(NOT PROGRAM)
  message(FATAL_ERROR "run_gtest_suite.cmake: PROGRAM not set")
endif()

string(REPLACE "|" ";" emulator "${EMULATOR}")
execute_process(COMMAND ${emulator} ${PROGRAM} ${ARGS}
                RESULT_VARIABLE status
                OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
message("${output}")

if(NOT status STREQUAL "0")
  message(FATAL_ERROR "test suite exited with status ${status}")
endif()
if(output MATCHES "\\[  FAILED  \\]")
  message(FATAL_ERROR "test suite reported failures")
endif()
if(NOT output MATCHES "\\[  PASSED  \\] ([0-9]+) tests?\\.")
  message(FATAL_ERROR "test suite printed no summary: it did not run")
endif()
if(CMAKE_MATCH_1 EQUAL 0)
  message(FATAL_ERROR "test suite ran no test")
endif()
