# Puts the page together: TEMPLATE with its "<!-- modules -->" line replaced
# by the modules in MODULES, each in a script element, "<!-- script -->" by
# the page's own SCRIPTS, in order, each in one too, "<!-- worker -->" by
# the script of a run's worker (WORKER), @SAMPLE@ and @VERSION@ by the sample text (with CR LF line ends,
# as a Windows editor saves it) and the version, and @STUDENT@ by the
# declaration of the Student record as it stands in RECORD_SOURCE (memlayout's
# source), escaped for HTML, @SCORES@ by the sample scores as that source
# writes them, and @LAYOUTS@ by each build's record (LAYOUTS, the stated
# target's first); written to OUTPUT.
#   cmake -DTEMPLATE=... -DSCRIPTS=a.js;b.js -DWORKER=w.js -DSAMPLE=... -DVERSION=... -DMODULES=a.js;b.js
#         -DRECORD_SOURCE=... -DLAYOUTS=a.json;b.json -DOUTPUT=... -P assemble.cmake
cmake_minimum_required(VERSION 3.25)

# A script element's text ends at the first "</script", which no text in it
# may hold; attributes are the element's own.
function(script_element file attributes out)
  file(READ ${file} text)
  string(REPLACE "</script" "<\\/script" text "${text}")
  set(${out} "<script${attributes}>\n${text}\n</script>" PARENT_SCOPE)
endfunction()

# Replaces the line mark in page with a script element for each file; a
# module's (ids) has the id "module-" and the file's name, which a run's
# worker is made of.
function(put_scripts mark files ids)
  set(elements "")
  foreach(file IN LISTS files)
    set(attributes "")
    if(ids)
      get_filename_component(name ${file} NAME_WE)
      set(attributes " id=\"module-${name}\"")
    endif()
    script_element(${file} "${attributes}" element)
    string(APPEND elements "${element}\n")
  endforeach()
  string(REPLACE "${mark}" "${elements}" page "${page}")
  set(page "${page}" PARENT_SCOPE)
endfunction()

file(READ ${TEMPLATE} page)
put_scripts("<!-- modules -->" "${MODULES}" TRUE)
put_scripts("<!-- script -->" "${SCRIPTS}" FALSE)
# The script of a run's worker (run-worker.js), which the page never runs
# itself: text for the worker made of it.
script_element(${WORKER} " type=\"text/plain\" id=\"run-worker\"" element)
string(REPLACE "<!-- worker -->" "${element}" page "${page}")

file(READ ${SAMPLE} sample)
string(REPLACE "\n" "\\r\\n" sample "${sample}")
string(REPLACE "@SAMPLE@" "${sample}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")

# Each build's record, as its memlayout-layout wrote it into LAYOUTS' files,
# named for the build, in the order given.
set(layouts "")
foreach(file IN LISTS LAYOUTS)
  get_filename_component(build ${file} NAME_WE)
  file(READ ${file} layout)
  string(REPLACE "</script" "<\\/script" layout "${layout}")
  string(APPEND layouts "{\"id\": \"${build}\", \"layout\": ${layout}},\n")
endforeach()
string(REPLACE "@LAYOUTS@" "${layouts}" page "${page}")

file(READ ${RECORD_SOURCE} source)
string(REGEX MATCH "struct Student {[^}]*};" record "${source}")
if(record STREQUAL "")
  message(FATAL_ERROR "no declaration of struct Student in ${RECORD_SOURCE}")
endif()
string(REPLACE "&" "&amp;" record "${record}")
string(REPLACE "<" "&lt;" record "${record}")
string(REPLACE ">" "&gt;" record "${record}")
string(REPLACE "@STUDENT@" "${record}" page "${page}")

# The average_score of each sample record as the source writes it (the
# fourth argument of each fill_student call), which the report never
# prints, as a JSON list of strings for the map's words on each score.
string(REGEX MATCHALL "fill_student\\([A-Za-z_0-9]+, \"[^\"]*\",[^;{)]*\\)" calls "${source}")
set(scores "")
foreach(call IN LISTS calls)
  string(REGEX REPLACE "^fill_student\\([^,]*,[^,]*,[^,]*, *([^,]*),.*$" "\\1" score "${call}")
  if(NOT score MATCHES "^[-+0-9.eE]+f?$")
    message(FATAL_ERROR "a fill_student call in ${RECORD_SOURCE} without a number as its score: ${call}")
  endif()
  list(APPEND scores "\"${score}\"")
endforeach()
if(scores STREQUAL "")
  message(FATAL_ERROR "no fill_student call in ${RECORD_SOURCE}")
endif()
list(JOIN scores ", " scores)
string(REPLACE "@SCORES@" "${scores}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
