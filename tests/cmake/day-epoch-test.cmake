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
