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
