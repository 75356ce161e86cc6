# Facts about the build, gathered once at configure time for the version
# report's build-environment block: the toolchain only. Each becomes one line
# of plain ASCII.

function(first_line out)
  execute_process(COMMAND ${ARGN} OUTPUT_VARIABLE text ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR text STREQUAL "")
    set(${out} "not recorded" PARENT_SCOPE)
    return()
  endif()
  string(REGEX REPLACE "\n.*" "" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Keeps a line printable and safe inside a C string literal.
function(clean_line var)
  string(REGEX REPLACE "[^A-Za-z0-9 .,:;()+/@_=-]" "" text "${${var}}")
  string(REGEX REPLACE "  +" " " text "${text}")
  string(STRIP "${text}" text)
  string(SUBSTRING "${text}" 0 66 text)
  set(${var} "${text}" PARENT_SCOPE)
endfunction()

execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-prog-name=as
                OUTPUT_VARIABLE assembler OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(assembler STREQUAL "")
  set(assembler as)
endif()
first_line(KG_ASSEMBLER ${assembler} --version)
if(CMAKE_LINKER)
  first_line(KG_LINKER ${CMAKE_LINKER} --version)
else()
  set(KG_LINKER "the compiler driver's default linker")
endif()
first_line(make_line ${CMAKE_MAKE_PROGRAM} --version)
first_line(git_line git --version)
first_line(strings_line strings --version)
string(REGEX MATCH "[0-9]+\\.[0-9.]+" git_version "${git_line}")
string(REGEX MATCH "[0-9]+\\.[0-9.]+$" binutils_version "${strings_line}")

set(KG_COMPILER "${CMAKE_CXX_COMPILER_ID} C++ ${CMAKE_CXX_COMPILER_VERSION}, C++20, for ${CMAKE_SYSTEM_PROCESSOR}")
set(KG_EDITOR "a plain-text file editor; the sources are plain UTF-8 text")
set(KG_TOOLS "CMake ${CMAKE_VERSION} driving ${make_line}")
# Revisions are git's where the sources are a clone and git is there; an
# archive of them (or a machine without git) has none to name.
execute_process(COMMAND git -C ${PROJECT_SOURCE_DIR} rev-parse --is-inside-work-tree
                OUTPUT_VARIABLE in_clone OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE clone_rc)
if(clone_rc EQUAL 0 AND in_clone STREQUAL "true" AND NOT git_version STREQUAL "")
  set(KG_VERSION_TOOLS "git ${git_version} for revisions, strings (binutils ${binutils_version}) for the tag")
else()
  set(KG_VERSION_TOOLS "strings (binutils ${binutils_version}) for the tag, no revision control")
endif()

# Nothing of the machine that built it: the same commit built with the same
# toolchain gives the same program file on any machine.
set(KG_HARDWARE "not recorded: a build names its toolchain, not its machine")
set(KG_CPU "any processor that runs the toolchain above")
set(KG_STORAGE "any disk controller and drive")
set(KG_DISKS "any hard disks")
set(KG_MORE_DISKS "no further hardware recorded")
set(KG_SYSTEM "none: built for a Linux host, not for AmigaOS")

foreach(line KG_COMPILER KG_ASSEMBLER KG_LINKER KG_EDITOR KG_TOOLS KG_VERSION_TOOLS KG_HARDWARE KG_CPU
             KG_STORAGE KG_DISKS KG_MORE_DISKS KG_SYSTEM)
  clean_line(${line})
endforeach()

configure_file(${CMAKE_CURRENT_LIST_DIR}/build_info.h.in ${CMAKE_BINARY_DIR}/generated/build_info.h @ONLY)
