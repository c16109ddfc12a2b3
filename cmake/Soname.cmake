# koyo_soname(<var> <library files...>): the soname recorded in the first of
# the shared library files that exists (what a program linked against it
# would ask the loader for), for the libraries the layers load on first use.
function(koyo_soname var)
  foreach(file IN LISTS ARGN)
    if(EXISTS "${file}")
      get_filename_component(real "${file}" REALPATH)
      execute_process(COMMAND ${CMAKE_OBJDUMP} -p "${real}" OUTPUT_VARIABLE dump ERROR_QUIET)
      if(dump MATCHES "SONAME +([^ \n]+)")
        set(${var} "${CMAKE_MATCH_1}" PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
  message(FATAL_ERROR "no soname found in: ${ARGN}")
endfunction()
