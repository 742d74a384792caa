# Writes CHANGELOG.md (CHANGELOG) as a Debian changelog (OUTPUT): one entry
# for each "## <version> (<yyyy-mm-dd>)" heading, its "- " items as "  * "
# items, signed by MAINTAINER at noon of the heading's day. The first entry must be
# VERSION of DATE, the version and day set in CMakeLists.txt.
#   cmake -DCHANGELOG=... -DOUTPUT=... -DVERSION=... -DDATE=... -DMAINTAINER=... -P debian-changelog.cmake

file(STRINGS ${CHANGELOG} lines)
set(text "")
set(entry_open OFF)
set(first ON)
macro(close_entry)
  if(entry_open)
    string(APPEND text "\n -- ${MAINTAINER}  ${signed}\n\n")
  endif()
endmacro()
foreach(line IN LISTS lines)
  if(line MATCHES "^## ([^ ]+) \\(([0-9]+-[0-9]+-[0-9]+)\\)$")
    set(version ${CMAKE_MATCH_1})
    set(day ${CMAKE_MATCH_2})
    if(first AND NOT (version STREQUAL VERSION AND day STREQUAL DATE))
      message(FATAL_ERROR "CHANGELOG.md's first entry is ${version} of ${day}; "
                          "CMakeLists.txt says ${VERSION} of ${DATE}")
    endif()
    set(first OFF)
    close_entry()
    # Entries of one day are signed a minute apart, the newest at noon, for
    # every entry must be later than the one below it.
    if(day STREQUAL previous_day)
      math(EXPR same_day_before "${same_day_before} + 1")
    else()
      set(same_day_before 0)
    endif()
    set(previous_day ${day})
    execute_process(COMMAND env LC_ALL=C date -u -R -d "${day} 12:00 UTC ${same_day_before} minutes ago"
                    OUTPUT_VARIABLE signed OUTPUT_STRIP_TRAILING_WHITESPACE
                    COMMAND_ERROR_IS_FATAL ANY)
    string(APPEND text "byteview (${version}) unstable; urgency=medium\n\n")
    set(entry_open ON)
  elseif(line MATCHES "^## ")
    message(FATAL_ERROR "CHANGELOG.md: a heading without its day: ${line}")
  elseif(entry_open AND line MATCHES "^- (.*)$")
    string(APPEND text "  * ${CMAKE_MATCH_1}\n")
  elseif(entry_open AND line MATCHES "^  (.*)$")
    string(APPEND text "    ${CMAKE_MATCH_1}\n")
  endif()
endforeach()
close_entry()
if(first)
  message(FATAL_ERROR "CHANGELOG.md has no entry")
endif()
string(REGEX REPLACE "\n\n$" "\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
