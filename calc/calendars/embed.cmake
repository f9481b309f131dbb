# Writes the text of a calendar file as a C++ string constant:
# cmake -DINPUT=file -DOUTPUT=file.cpp -DSYMBOL=name -P embed.cmake
file(READ ${INPUT} content)
if(content MATCHES "\\)calendar\"")
  message(FATAL_ERROR "${INPUT} contains the raw string's end marker")
endif()
file(WRITE ${OUTPUT} "// Made from ${INPUT} by embed.cmake.\n#include <string_view>\nnamespace horavant {\nextern const std::string_view ${SYMBOL};\nconst std::string_view ${SYMBOL} = R\"calendar(${content})calendar\";\n}\n")
