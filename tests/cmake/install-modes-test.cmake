# cmake -P -DBUILD=<build folder> -DPREFIX=<empty folder>: installs the build
# under umask 077, as a careful administrator's shell has it, and checks
# that every folder made can be read and entered by everyone (0755).
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND sh -c "umask 077 && exec \"$0\" --install \"$1\" --prefix \"$2\""
                        ${CMAKE_COMMAND} ${BUILD} ${PREFIX}
                OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cmake --install ${BUILD} failed: ${failed}")
endif()
execute_process(COMMAND find ${PREFIX} -type d ! -perm 0755 OUTPUT_VARIABLE closed
                RESULT_VARIABLE failed)
if(failed OR NOT closed STREQUAL "")
  message(FATAL_ERROR "folders installed under umask 077 that are not 0755:\n${closed}")
endif()
