# The code that runs as the program's window is shown, gathered at the start
# of a file's code (why, and how the hot objects were found: the
# *_first_code.ld.in templates). The scripts are linker scripts for GNU ld,
# the linker GCC and Clang use here by default.
#
# The program's own objects are named here by their source files, each
# link's sources all sorted into the hot ones (placed first, in this order)
# and the cold ones (left where the linker puts them). The script's lines are
# made from them when the build is configured, with the object paths the
# build gives them; configuring stops when a source named here is not in the
# link or a source of the link is named in neither list, so a new or renamed
# file is sorted in, never left out unnoticed.

set(program_first_code.ld_hot
  host/runtime/terminate_report.cpp
  host/startup/main.cpp
  host/startup/standard_output.cpp
  host/exec/elf_check.cpp
  host/exec/exec_library.cpp
  host/gate.cpp
  host/exec/registry.cpp
  host/exec/signals.cpp
  host/dos/command_line.cpp
  host/dos/command_runner.cpp
  host/dos/dos_library.cpp
  host/dos/failures.cpp
  host/dos/tool_watch.cpp
  src/platform/exec.cpp
  src/ui/gadget_rules.cpp
  src/app/main.cpp
  src/launch/options.cpp
  src/platform/startup.cpp
  src/ui/toolkit/toolkit.cpp
  src/ui/window.cpp
  src/launch/window_observer.cpp
)
set(program_first_code.ld_cold
  host/report.cpp
  host/dos/child_process.cpp
  host/dos/console_client.cpp
  host/dos/end_signals.cpp
  host/dos/leftovers.cpp
  host/dos/line_console.cpp
  host/dos/line_record.cpp
  host/dos/program_search.cpp
  host/dos/terminal.cpp
  host/text/utf8.cpp
  src/app/version.cpp
  src/launch/compose.cpp
  src/platform/dos.cpp
  src/ui/layout.cpp
)

set(fltk_part_first_code.ld_hot
  host/console/console_handler_library.cpp
  host/intuisup/gadgets.cpp
  host/intuisup/intuisup_library.cpp
  host/intuisup/labels.cpp
  host/intuisup/messages.cpp
  host/intuisup/paste.cpp
  host/intuisup/screen.cpp
  host/intuisup/text_widget.cpp
  host/intuisup/widgets.cpp
  host/intuisup/window.cpp
  host/runtime/terminate_report.cpp
  host/fltk/activation.cpp
  host/fltk/fltk_internals.cpp
  host/fltk/placement.cpp
  host/fltk/display.cpp
  host/fltk/program_icon.cpp
  host/fltk/toolkit_options.cpp
  host/fltk/bevels.cpp
  host/fltk/display_look.cpp
  host/fltk/scale.cpp
  host/fltk/drop_reader.cpp
  host/fltk/selection_reader.cpp
  host/console/output_bytes.cpp
  host/text/utf8.cpp
)
set(fltk_part_first_code.ld_cold
  host/report.cpp
  host/console/cell_fonts.cpp
  host/console/console_input_method.cpp
  host/console/console_keys.cpp
  host/console/console_menu.cpp
  host/console/console_view.cpp
  host/console/console_window.cpp
  host/console/save_file.cpp
  host/console/terminal_library.cpp
  host/console/terminal_screen.cpp
  host/intuisup/field_intake.cpp
  host/intuisup/latin1.cpp
)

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
      string(APPEND problems "\n  ${source}: named in cmake/CodeOrder.cmake, not linked into ${target}")
    endif()
  endforeach()
  foreach(source IN LISTS linked_sources)
    if(NOT source IN_LIST ${list}_hot AND NOT source IN_LIST ${list}_cold)
      string(APPEND problems "\n  ${source}: linked into ${target}, in neither ${list}_hot nor ${list}_cold"
                             " of cmake/CodeOrder.cmake (hot: run while the window is shown)")
    endif()
  endforeach()
  if(problems)
    message(FATAL_ERROR "The code order of ${target} does not match its link:${problems}")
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
