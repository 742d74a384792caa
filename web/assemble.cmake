# Puts the page together: TEMPLATE with its "<!-- modules -->" line replaced
# by the modules in MODULES, each in a script element, "<!-- script -->" by
# SCRIPT, and @SAMPLE@ and @VERSION@ by the sample text (with CR LF line ends,
# as a Windows editor saves it) and the version; written to OUTPUT.
#   cmake -DTEMPLATE=... -DSCRIPT=... -DSAMPLE=... -DVERSION=... -DMODULES=a.js;b.js
#         -DOUTPUT=... -P assemble.cmake
cmake_minimum_required(VERSION 3.25)

# A script element's text ends at the first "</script", which no text in it
# may hold.
function(script_element file out)
  file(READ ${file} text)
  string(REPLACE "</script" "<\\/script" text "${text}")
  set(${out} "<script>\n${text}\n</script>" PARENT_SCOPE)
endfunction()

file(READ ${TEMPLATE} page)
set(elements "")
foreach(module IN LISTS MODULES)
  script_element(${module} element)
  string(APPEND elements "${element}\n")
endforeach()
string(REPLACE "<!-- modules -->" "${elements}" page "${page}")
script_element(${SCRIPT} element)
string(REPLACE "<!-- script -->" "${element}" page "${page}")

file(READ ${SAMPLE} sample)
string(REPLACE "\n" "\\r\\n" sample "${sample}")
string(REPLACE "@SAMPLE@" "${sample}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUTPUT} "${page}")
