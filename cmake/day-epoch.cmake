# byteview_day_epoch(<out> <day>): the seconds from 1970-01-01 to midnight
# UTC of day, a date written YYYY-MM-DD in the proleptic Gregorian calendar
# (1970-01-01 or later); counted from the days in whole 400-year eras, with
# March as the year's first month so that a leap day ends its year.
function(byteview_day_epoch out day)
  if(NOT day MATCHES "^([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])$")
    message(FATAL_ERROR "not a day written YYYY-MM-DD: ${day}")
  endif()
  set(y ${CMAKE_MATCH_1})
  # Leading zeros off, so that math() never reads 08 or 09 as octal.
  math(EXPR m "1${CMAKE_MATCH_2} - 100")
  math(EXPR d "1${CMAKE_MATCH_3} - 100")
  if(m LESS_EQUAL 2)
    math(EXPR y "${y} - 1")
  endif()
  math(EXPR era "${y} / 400")
  math(EXPR yoe "${y} - ${era} * 400")
  math(EXPR mp "(${m} + 9) % 12")
  math(EXPR doy "(153 * ${mp} + 2) / 5 + ${d} - 1")
  math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
  math(EXPR epoch "(${era} * 146097 + ${doe} - 719468) * 86400")
  set(${out} ${epoch} PARENT_SCOPE)
endfunction()

# byteview_package_time_error(<out> <seconds>): "" where seconds, a time given
# as SOURCE_DATE_EPOCH, is one that every package holds as it is, else the
# one-line reason. A zip's DOS time runs from 1980-01-01 to 2107-12-31 in
# steps of 2 seconds, and Info-ZIP rounds an odd second up, so the last odd
# second of 2107 would be 2108; a ustar header (the .tar.gz, the .deb's
# archives) and touch hold every time in that range.
set(BYTEVIEW_FIRST_PACKAGE_TIME 315532800) # 1980-01-01 00:00:00 UTC
set(BYTEVIEW_LAST_PACKAGE_TIME 4354819198) # 2107-12-31 23:59:58 UTC
function(byteview_package_time_error out seconds)
  set(reason "")
  string(LENGTH "${seconds}" digits)
  # Ten digits at most before comparing, so that no number is too large to
  # compare; and no leading zero, which a shell's arithmetic reads as octal.
  if(NOT seconds MATCHES "^[1-9][0-9]*$" OR digits GREATER 10 OR seconds LESS BYTEVIEW_FIRST_PACKAGE_TIME
     OR seconds GREATER BYTEVIEW_LAST_PACKAGE_TIME)
    set(reason "SOURCE_DATE_EPOCH must be a whole number of seconds, without leading zeros, from "
               "${BYTEVIEW_FIRST_PACKAGE_TIME} (1980-01-01 00:00:00 UTC) to "
               "${BYTEVIEW_LAST_PACKAGE_TIME} (2107-12-31 23:59:58 UTC), the times a zip, a tar "
               "archive and touch all hold: ${seconds}")
    string(JOIN "" reason ${reason})
  endif()
  set(${out} "${reason}" PARENT_SCOPE)
endfunction()
