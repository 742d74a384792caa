# cmake -DCXX=<compiler> -DSOURCE=<source folder> -DWORK=<folder> -P type-name-test.cmake:
# the record's account (memlayout/layout_facts.inc) names the type of a
# Student's average_score as C++ spells it, whichever fundamental type a
# learner may change it to, and stops with its one message, naming itself,
# for a type it cannot name.
cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY ${WORK})
# Compiles a Student whose average_score is of the given type, and runs it;
# ok is set to whether it compiled, errors to what the compiler said, and
# named to the type's name as the account gives it.
function(compile_with type ok errors named)
  string(MAKE_C_IDENTIFIER "${type}" id)
  set(source ${WORK}/score_${id}.cpp)
  file(WRITE ${source} "#include <cstdint>
#include <cstdio>
namespace {
struct Score { float value; };
struct Student {
    char name[17];
    std::uint16_t year_of_admission;
    ${type} average_score;
    unsigned int gender : 1;
    unsigned int completed_courses;
    Student *group_leader;
};
} // namespace
#include \"memlayout/layout_facts.inc\"
int main() { return std::fputs(facts_of_field(2).type, stdout) < 0; }
")
  execute_process(COMMAND ${CXX} -std=c++17 -I${SOURCE} -o ${WORK}/score_${id} ${source}
                  RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET)
  set(${errors} "${said}" PARENT_SCOPE)
  set(${named} "" PARENT_SCOPE)
  if(NOT status EQUAL 0)
    set(${ok} OFF PARENT_SCOPE)
    return()
  endif()
  set(${ok} ON PARENT_SCOPE)
  execute_process(COMMAND ${WORK}/score_${id} RESULT_VARIABLE status OUTPUT_VARIABLE name)
  set(${named} "${name}" PARENT_SCOPE)
endfunction()

foreach(type bool char "signed char" "unsigned char" wchar_t char16_t char32_t short "unsigned short"
             int "unsigned int" long "unsigned long" "long long" "unsigned long long" float double
             "long double" std::nullptr_t)
  # unsigned short is the type of year_of_admission, and named as it is
  # spelled there.
  set(expected "${type}")
  if(type STREQUAL "unsigned short")
    set(expected uint16_t)
  endif()
  compile_with("${type}" ok errors named)
  if(NOT ok)
    message(SEND_ERROR "a ${type} average_score does not compile:\n${errors}")
  elseif(NOT named STREQUAL expected)
    message(SEND_ERROR "a ${type} average_score is named \"${named}\", not \"${expected}\"")
  endif()
endforeach()

compile_with(Score ok errors named)
if(ok)
  message(SEND_ERROR "a Score average_score, a type without a name there, compiles")
elseif(NOT errors MATCHES "memlayout/layout_facts.inc cannot name: add its name to type_name there")
  message(SEND_ERROR "a Score average_score fails without the message that names the file:\n${errors}")
endif()
