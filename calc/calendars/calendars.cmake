# The built-in trading calendars: each data file here becomes a C++ source
# holding its text. Appends the generated sources to the list named by out.
function(horavant_calendar_sources out)
  set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  set(sources ${${out}})
  foreach(code XNYS XLON XETR XTSE weekdays)
    set(source ${CMAKE_CURRENT_BINARY_DIR}/calendar_${code}.cpp)
    add_custom_command(OUTPUT ${source}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${dir}/${code}.txt -DOUTPUT=${source} -DSYMBOL=kCalendarText_${code}
              -P ${dir}/embed.cmake
      DEPENDS ${dir}/${code}.txt ${dir}/embed.cmake
      VERBATIM)
    list(APPEND sources ${source})
  endforeach()
  set(${out} ${sources} PARENT_SCOPE)
endfunction()
