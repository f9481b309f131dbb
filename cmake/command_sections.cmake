# cmake -DPROGRAM=<horavant-cli> -DCONVERTER=<help_to_roff.awk> -DOUTPUT=<file> -P command_sections.cmake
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

# Each command's help as text that fills to the reader's width, a block that
# several commands share written once (tools/help_to_roff.awk).
find_program(AWK awk REQUIRED)
set(seen ${OUTPUT}.seen)
file(WRITE ${seen} "")
set(section "[COMMANDS]\n")
foreach(command IN LISTS commands)
  execute_process(COMMAND ${PROGRAM} ${command} --help OUTPUT_FILE ${OUTPUT}.help RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${command} --help failed: ${status}")
  endif()
  execute_process(COMMAND ${AWK} -v command=${command} -v seen=${seen} -f ${CONVERTER} ${OUTPUT}.help
                  OUTPUT_VARIABLE text COMMAND_ERROR_IS_FATAL ANY)
  string(APPEND section ".SS ${command}\n${text}")
endforeach()
file(REMOVE ${seen} ${OUTPUT}.help)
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
