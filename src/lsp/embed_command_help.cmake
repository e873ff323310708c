# Writes the table "Commands at a glance" of the MML reference into a C++
# header, so that the language server's help is the reference's own text.
#   cmake -DREFERENCE=docs/mml.md -DOUTPUT=command_help_section.inc -P embed_command_help.cmake
file(READ ${REFERENCE} text)
string(FIND "${text}" "<!-- command-help:start -->" start)
string(FIND "${text}" "<!-- command-help:end -->" end)
if(start EQUAL -1 OR end EQUAL -1 OR end LESS start)
  message(FATAL_ERROR "${REFERENCE}: the markers of the command table are missing")
endif()
math(EXPR length "${end} - ${start}")
string(SUBSTRING "${text}" ${start} ${length} section)
set(content "// Made by embed_command_help.cmake from the MML reference: do not edit.\n#pragma once\n#include <string_view>\ninline constexpr std::string_view CommandHelpSection = R\"zarvodoc(${section})zarvodoc\";\n")
# Written only when it changed, so that an edit elsewhere in the reference
# rebuilds nothing.
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
  if(old STREQUAL content)
    return()
  endif()
endif()
file(WRITE ${OUTPUT} "${content}")
