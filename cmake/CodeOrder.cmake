# The code that runs as the program's window is shown, gathered at the start
# of a file's code (the lists and why: *_first_code.ld). The lists are
# linker scripts for GNU ld, the linker GCC and Clang use here by default.
function(kestrilon_code_first target list)
  if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$" AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    target_link_options(${target} PRIVATE "-Wl,-T,${PROJECT_SOURCE_DIR}/cmake/${list}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/${list}")
  endif()
endfunction()
