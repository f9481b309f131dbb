# The built-in trading calendars: every CODE.txt here is compiled into the
# program, and one registry source lists them, so that a new market is one
# data file. Each file's "calendar:" line must name its own code, and its
# "order:" line places it in the lists the program shows. Appends the
# generated source to the list named by out.
function(horavant_calendar_sources out)
  set(dir ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
  file(GLOB files CONFIGURE_DEPENDS ${dir}/*.txt)
  set(source ${CMAKE_CURRENT_BINARY_DIR}/calendar_registry.cpp)
  add_custom_command(OUTPUT ${source}
    COMMAND ${CMAKE_COMMAND} -DDIR=${dir} -DOUTPUT=${source} -P ${dir}/embed.cmake
    DEPENDS ${files} ${dir}/embed.cmake
    VERBATIM)
  set(${out} ${${out}} ${source} PARENT_SCOPE)
endfunction()
