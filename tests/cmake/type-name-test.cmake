# cmake -DCXX=<compiler> -DSOURCE=<source folder> -DWORK=<folder> -P type-name-test.cmake:
# the record's account (memlayout/layout_facts.inc) compiles for a Student
# whose average_score is of any fundamental type, as a learner may change
# it, and stops with its one message, naming itself, for a type it cannot
# name.
cmake_minimum_required(VERSION 3.25)

file(MAKE_DIRECTORY ${WORK})
# Compiles a Student whose average_score is of the given type; ok is set to
# whether it compiled, and errors to what the compiler said.
function(compile_with type ok errors)
  string(MAKE_C_IDENTIFIER "${type}" id)
  set(source ${WORK}/score_${id}.cpp)
  file(WRITE ${source} "#include <cstdint>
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
int main() { return facts_of_field(2).type[0] == 0; }
")
  execute_process(COMMAND ${CXX} -std=c++17 -fsyntax-only -I${SOURCE} ${source}
                  RESULT_VARIABLE status ERROR_VARIABLE said OUTPUT_QUIET)
  if(status EQUAL 0)
    set(${ok} ON PARENT_SCOPE)
  else()
    set(${ok} OFF PARENT_SCOPE)
  endif()
  set(${errors} "${said}" PARENT_SCOPE)
endfunction()

foreach(type bool char "signed char" "unsigned char" wchar_t char16_t char32_t short "unsigned short"
             int "unsigned int" long "unsigned long" "long long" "unsigned long long" float double
             "long double" std::nullptr_t)
  compile_with("${type}" ok errors)
  if(NOT ok)
    message(SEND_ERROR "a ${type} average_score does not compile:\n${errors}")
  endif()
endforeach()

compile_with(Score ok errors)
if(ok)
  message(SEND_ERROR "a Score average_score, a type without a name there, compiles")
elseif(NOT errors MATCHES "memlayout/layout_facts.inc cannot name: add its name to type_name there")
  message(SEND_ERROR "a Score average_score fails without the message that names the file:\n${errors}")
endif()
