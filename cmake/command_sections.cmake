# cmake -DPROGRAM=<horavant-cli> -DOUTPUT=<file> -P command_sections.cmake
#
# Writes a help2man include file with a COMMANDS section: the help of each
# command that the program's --help lists under "commands:", as the program
# prints it; and an OUTPUT FORMATS section, the schema of CSV and JSON. The manual page follows the program's help without edits here.
set(ENV{LC_ALL} C)
execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} --help failed: ${status}")
endif()

# Roff text that shows as the lines given: backslashes escaped, and a line
# that begins with a control character made plain text.
function(roff_lines text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

string(REPLACE "\n" ";" lines "${help}")
set(in_commands FALSE)
set(commands)
foreach(line IN LISTS lines)
  if(line STREQUAL "commands:")
    set(in_commands TRUE)
  elseif(line STREQUAL "")
    set(in_commands FALSE)
  elseif(in_commands AND line MATCHES "^  ([a-z][a-z0-9-]*)  ")
    list(APPEND commands ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT commands)
  message(FATAL_ERROR "${PROGRAM} --help lists no commands")
endif()

set(section "[COMMANDS]\n")
foreach(command IN LISTS commands)
  execute_process(COMMAND ${PROGRAM} ${command} --help OUTPUT_VARIABLE text RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${command} --help failed: ${status}")
  endif()
  roff_lines("${text}" text)
  string(APPEND section ".SS ${command}\n.nf\n${text}.fi\n")
endforeach()
# The one schema of CSV and JSON, as the program prints it.
execute_process(COMMAND ${PROGRAM} schema OUTPUT_VARIABLE schema RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} schema failed: ${status}")
endif()
roff_lines("${schema}" schema)
string(APPEND section "[OUTPUT FORMATS]\n"
  "CSV (RFC 4180, a header row, CRLF line ends) and JSON (an array of records, one a line) "
  "hold the same fields, in every locale: numbers as numbers with '.' as the decimal mark, "
  "iso as YYYY\\-MM\\-DDTHH:MM:SS.mmm, date as YYYY\\-MM\\-DD; the regional texts stand only "
  "in the text fields.\n.PP\n.nf\n${schema}.fi\n")
file(WRITE ${OUTPUT} "${section}")
