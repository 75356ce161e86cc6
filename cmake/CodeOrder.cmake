# The code that runs as the program's window is shown, gathered at the start
# of a file's code (why, and how the hot objects were found: the
# *_first_code.ld.in templates). The scripts are linker scripts for GNU ld,
# the linker GCC and Clang use here by default.
#
# The program's own objects are named by their source files, each link's
# sources all sorted into the hot ones (placed first, in that order) and the
# cold ones (left where the linker puts them): the lists LIST_hot and
# LIST_cold for the template LIST (cmake/CodeOrderLists.cmake). The
# script's lines are made from them when the build is configured, with the
# object paths the build gives them; configuring stops when a source listed
# is not in the link or a source of the link is in neither list, so a new or
# renamed file is sorted in, never left out unnoticed.

# The project's own targets whose objects `target` links: its own sources,
# the object libraries it names and the static libraries it reaches. Each
# entry is "kind;target": kind "own" for the target itself and object
# libraries (objects by path), "archive" for static libraries (by member).
function(kestrilon_linked_objects target out)
  set(entries "own;${target}")
  set(seen ${target})
  set(pending ${target})
  while(pending)
    list(POP_FRONT pending current)
    get_target_property(linked ${current} LINK_LIBRARIES)
    if(NOT linked)
      continue()
    endif()
    foreach(item IN LISTS linked)
      if(NOT TARGET ${item} OR item IN_LIST seen)
        continue()
      endif()
      get_target_property(imported ${item} IMPORTED)
      get_target_property(type ${item} TYPE)
      if(imported)
        continue()
      endif()
      if(type STREQUAL "OBJECT_LIBRARY" AND current STREQUAL target)
        list(APPEND entries "own;${item}")
      elseif(type STREQUAL "STATIC_LIBRARY")
        list(APPEND entries "archive;${item}")
      else()
        continue()
      endif()
      list(APPEND seen ${item})
      list(APPEND pending ${item})
    endforeach()
  endwhile()
  set(${out} "${entries}" PARENT_SCOPE)
endfunction()

# For each C++ source of `target`: its path in the project, and the pattern
# by which the linker script names its object ("kind" as above).
function(kestrilon_object_patterns target kind sources_out patterns_out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(paths "")
  set(patterns "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${folder} NORMALIZE OUTPUT_VARIABLE absolute)
    file(RELATIVE_PATH in_project ${PROJECT_SOURCE_DIR} ${absolute})
    if(kind STREQUAL "own")
      # The build's object path: the source's path from the target's folder, ".." as "__".
      file(RELATIVE_PATH in_target ${folder} ${absolute})
      string(REPLACE "../" "__/" in_target "${in_target}")
      list(APPEND patterns "*/${target}.dir/${in_target}.o")
    else()
      get_filename_component(name ${source} NAME)
      list(APPEND patterns "*lib${target}.a:${name}.o")
    endif()
    list(APPEND paths ${in_project})
  endforeach()
  set(${sources_out} "${paths}" PARENT_SCOPE)
  set(${patterns_out} "${patterns}" PARENT_SCOPE)
endfunction()

# Makes the linker script `list` for `target` from its template and lists,
# once every target is known; stops the configuration on a source the lists
# and the link disagree on.
function(kestrilon_write_code_order target list script)
  kestrilon_linked_objects(${target} entries)
  set(linked_sources "")
  set(linked_patterns "")
  while(entries)
    list(POP_FRONT entries kind member)
    kestrilon_object_patterns(${member} ${kind} sources patterns)
    list(APPEND linked_sources ${sources})
    list(APPEND linked_patterns ${patterns})
  endwhile()
  set(problems "")
  foreach(source IN LISTS ${list}_hot ${list}_cold)
    if(NOT source IN_LIST linked_sources)
      string(APPEND problems "\n  ${source}: listed, not linked into ${target}")
    endif()
  endforeach()
  foreach(source IN LISTS linked_sources)
    if(NOT source IN_LIST ${list}_hot AND NOT source IN_LIST ${list}_cold)
      string(APPEND problems "\n  ${source}: linked into ${target}, in neither ${list}_hot nor ${list}_cold"
                             " (hot: run while the window is shown)")
    endif()
  endforeach()
  if(problems)
    message(FATAL_ERROR "The code order of ${target} (cmake/CodeOrderLists.cmake) does not match its link:${problems}")
  endif()
  set(lines "")
  foreach(source IN LISTS ${list}_hot)
    # Each place the source is linked from (a file may be in two of the link's targets).
    list(LENGTH linked_sources count)
    math(EXPR last "${count} - 1")
    foreach(index RANGE ${last})
      list(GET linked_sources ${index} linked)
      if(linked STREQUAL source)
        list(GET linked_patterns ${index} pattern)
        string(APPEND lines "    ${pattern}(.text .text.*)\n")
      endif()
    endforeach()
  endforeach()
  string(STRIP "${lines}" KESTRILON_OWN_OBJECTS)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/${list}.in ${script} @ONLY)
endfunction()

function(kestrilon_code_first target list)
  if(CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$" AND CMAKE_SYSTEM_NAME STREQUAL "Linux")
    set(script ${CMAKE_BINARY_DIR}/generated/code_order/${list})
    target_link_options(${target} PRIVATE "-Wl,-T,${script}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${script})
    # Deferred to the end of the top folder, when every target is known; the
    # arguments are written in now, as a deferred call reads variables late.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${PROJECT_SOURCE_DIR}]]
                              CALL kestrilon_write_code_order [[${target}]] [[${list}]] [[${script}]])")
  endif()
endfunction()
