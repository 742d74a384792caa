# One target's proof: for each seed, layout_proof writes COUNT random
# declarations, the target's compiler compiles them (compile-only), and
# layout_proof checks the engine's layouts against the object file. SEEDS
# are the fixed ones; one more, new each run, is drawn here and printed,
# so that a failure on it can be run again. Each seed's translation unit
# also holds the rule table's declarations (RULES).
#
#   cmake -DPROOF=<layout_proof> -DTARGET=<triple> "-DCOMPILER=<command|args>"
#         -DSEEDS=<n;...> -DCOUNT=<n> -DNEW_COUNT=<n> -DRULES=<file> -DWORK=<folder>
#         -P prove.cmake
file(MAKE_DIRECTORY ${WORK})
string(REPLACE "|" ";" COMPILER "${COMPILER}")
string(RANDOM LENGTH 9 ALPHABET 0123456789 new_seed)
string(REGEX REPLACE "^0+" "" new_seed "1${new_seed}")
message(STATUS "${TARGET}: fixed seeds ${SEEDS} (${COUNT} records each), new seed ${new_seed} "
               "(${NEW_COUNT} records)")
set(failed "")
foreach(seed IN LISTS SEEDS new_seed)
  set(count ${COUNT})
  if(seed STREQUAL new_seed)
    set(seed ${new_seed})
    set(count ${NEW_COUNT})
  endif()
  set(source ${WORK}/proof-${seed}.cpp)
  set(object ${WORK}/proof-${seed}.o)
  execute_process(COMMAND ${PROOF} generate ${TARGET} ${seed} ${count} ${RULES} OUTPUT_FILE ${source}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "layout_proof generate ${TARGET} ${seed} ${count} failed")
  endif()
  execute_process(COMMAND ${COMPILER} -std=c++20 -w -c ${source} -o ${object}
                  RESULT_VARIABLE status ERROR_VARIABLE errors)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${TARGET}'s compiler refused the declarations of seed ${seed}:\n${errors}")
  endif()
  execute_process(COMMAND ${PROOF} check ${TARGET} ${seed} ${count} ${object} ${RULES}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    list(APPEND failed ${seed})
    # The first records that differ, each shrunk to the fewest lines that
    # still differ, as rules for tests/layout_rules.txt.
    execute_process(COMMAND ${PROOF} shrink ${TARGET} ${seed} ${count} ${object} "${RULES}" ${WORK}
                            ${COMPILER}
                    OUTPUT_VARIABLE shrunk)
    message(STATUS "Shrunk, to keep in tests/layout_rules.txt with the layout the compiler "
                   "gives (its expect line):\n${shrunk}")
  endif()
endforeach()
if(failed)
  message(FATAL_ERROR "${TARGET}: the engine differs from the compiler on seeds ${failed}; "
                      "run again with layout_proof generate/check ${TARGET} <seed> <count>")
endif()
