# Compile and link options set on each target by the folder it is made in,
# so that each gets what its files need and nothing more:
#
#   src, host    warnings, the folder maps, hardening, position-independent
#                code: what the program and its libraries are built from
#   tests, bench, fuzz
#                warnings: programs that are never installed (the fuzz
#                build's instrumentation comes from scripts/run-fuzzers)
#
# Set once every target is known, on every target of the folder and of the
# folders below it, but not on code from outside the project (the cross
# build's GoogleTest).
include(${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake)

set(KESTRILON_WARNINGS -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align)
# The folders a build ran in stay out of its files (debug information, file
# names), so that two builds of one commit are byte for byte the same. The
# build folder's map comes last: it may lie inside the sources, and the last
# matching map wins.
set(KESTRILON_FOLDER_MAPS "-ffile-prefix-map=${PROJECT_SOURCE_DIR}=." "-ffile-prefix-map=${CMAKE_BINARY_DIR}=build")

# The targets made in `folder` and below it, within the project.
function(kestrilon_folder_targets folder out)
  set(found "")
  get_property(targets DIRECTORY ${folder} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(INTERFACE_LIBRARY|UTILITY)$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(folders DIRECTORY ${folder} PROPERTY SUBDIRECTORIES)
  foreach(below IN LISTS folders)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${below}" NORMALIZE inside)
    if(inside)
      kestrilon_folder_targets(${below} below_targets)
      list(APPEND found ${below_targets})
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# The targets of each folder the build has added (fuzz and bench are optional).
function(kestrilon_set_target_options)
  get_property(added DIRECTORY ${PROJECT_SOURCE_DIR} PROPERTY SUBDIRECTORIES)
  foreach(folder IN ITEMS src host tests bench fuzz)
    if(NOT ${PROJECT_SOURCE_DIR}/${folder} IN_LIST added)
      continue()
    endif()
    kestrilon_folder_targets(${PROJECT_SOURCE_DIR}/${folder} targets)
    foreach(target IN LISTS targets)
      target_compile_options(${target} PRIVATE ${KESTRILON_WARNINGS})
      if(folder MATCHES "^(src|host)$")
        target_compile_options(${target} PRIVATE ${KESTRILON_FOLDER_MAPS} ${KESTRILON_HARDENING_COMPILE_OPTIONS})
        target_compile_definitions(${target} PRIVATE ${KESTRILON_HARDENING_DEFINITIONS})
        target_link_options(${target} PRIVATE ${KESTRILON_HARDENING_LINK_OPTIONS})
        # The toolkit and console live in loadable libraries that share host code.
        set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
      endif()
    endforeach()
  endforeach()
endfunction()

cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kestrilon_set_target_options)
