# Checks that a build lays the Student record out as the web page shows it:
# runs that build's memlayout-layout (COMMAND, with its launcher) and
# compares what it writes, line ends aside, with the build's file in
# web/layouts/ (EXPECTED). On a difference, says both, and how to take the
# new layout into the page once it is meant.
#   cmake "-DCOMMAND=<launcher>;<memlayout-layout>" -DEXPECTED=<file> -P layout-check.cmake
cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${COMMAND} OUTPUT_VARIABLE got ERROR_VARIABLE errors RESULT_VARIABLE status
                TIMEOUT 120)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${COMMAND} failed (${status}): ${errors}")
endif()
string(REPLACE "\r" "" got "${got}")
file(READ ${EXPECTED} expected)
string(REPLACE "\r" "" expected "${expected}")
if(NOT got STREQUAL expected)
  string(JOIN " " command ${COMMAND})
  message(FATAL_ERROR "This build lays the record out otherwise than ${EXPECTED} says.\n"
                      "It writes:\n${got}\nThe file holds:\n${expected}\n"
                      "Where the change is meant: ${command} > ${EXPECTED}")
endif()
