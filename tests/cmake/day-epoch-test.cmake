# cmake -P: byteview_day_epoch against GNU date for days that test its
# calendar: the first day it counts from, month ends and starts, leap days
# (2000's too, a century divisible by 400) and the days around them, 2100,
# which is no leap year, and single-digit months and days.
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/day-epoch.cmake)
set(days 1970-01-01 1970-03-01 1999-12-31 2000-02-28 2000-02-29 2000-03-01 2001-01-01
         2023-02-28 2023-03-01 2024-02-29 2024-03-01 2024-12-31 2026-08-09 2026-09-08
         2026-10-31 2100-02-28 2100-03-01 2400-02-29)
foreach(day IN LISTS days)
  byteview_day_epoch(got ${day})
  execute_process(COMMAND date -u -d "${day} 00:00:00" +%s OUTPUT_VARIABLE expected
                  OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "date -u -d ${day} failed")
  endif()
  if(NOT got STREQUAL expected)
    message(SEND_ERROR "${day}: ${got}, where date -u gives ${expected}")
  endif()
endforeach()

# The times a package holds as they are: the first and last of the range,
# and refused, one past either end, a time with more digits than any number
# can be compared with, a negative one, one that is no number, and ones
# with leading zeros, which a shell would read as octal or not at all.
foreach(row "315532800=ok" "4354819198=ok" "1700000001=ok" "0400000000=refused" "0315532800=refused"
            "00000000001700000001=refused" "315532799=refused"
            "4354819199=refused" "253402300800=refused" "32503680000=refused"
            "99999999999999999999999=refused" "-1=refused" "17e8=refused" "=refused")
  string(REGEX MATCH "^([^=]*)=(.*)$" row "${row}")
  set(seconds "${CMAKE_MATCH_1}")
  set(want "${CMAKE_MATCH_2}")
  byteview_package_time_error(reason "${seconds}")
  if((want STREQUAL "ok") EQUAL (reason STREQUAL ""))
    # as wanted
  else()
    message(SEND_ERROR "SOURCE_DATE_EPOCH=${seconds}: '${reason}', where it should be ${want}")
  endif()
  if(reason AND NOT reason MATCHES "^SOURCE_DATE_EPOCH must be a whole number of seconds, without leading zeros, from 315532800 .* to 4354819198 .*: ${seconds}$")
    message(SEND_ERROR "SOURCE_DATE_EPOCH=${seconds}: the reason does not name the range: ${reason}")
  endif()
endforeach()
