# The version is the project's (project(VERSION) in CMakeLists.txt). The
# program's own constants stay integers and strings of their own in
# src/app/version.h and its tag in version.cpp, as the version report shows
# them; configuring stops when one of them disagrees with the project's.

# What in the texts of version.h and version.cpp disagrees with `version`
# (major.minor.patch), one line each; empty when all agree.
function(kestrilon_version_problems version header source out)
  string(REPLACE "." ";" parts "${version}")
  list(GET parts 0 major)
  list(GET parts 1 minor)
  list(GET parts 2 patch)
  set(problems "")
  foreach(line IN ITEMS "constexpr int VERSION = ${major};" "constexpr int REVISION = ${minor};"
                        "constexpr int BUILD = ${patch};" "constexpr const char* SHORT_VERSION = \"V${version}\";")
    string(FIND "${header}" "${line}" at)
    if(at EQUAL -1)
      string(APPEND problems "\n  src/app/version.h lacks: ${line}")
    endif()
  endforeach()
  string(FIND "${source}" "\"$VER: KestrilonGUI ${version}-" at)
  if(at EQUAL -1)
    string(APPEND problems "\n  src/app/version.cpp's tag does not begin \"$VER: KestrilonGUI ${version}-\"")
  endif()
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()

function(kestrilon_check_version)
  set(header_file ${PROJECT_SOURCE_DIR}/src/app/version.h)
  set(source_file ${PROJECT_SOURCE_DIR}/src/app/version.cpp)
  # A change to either file configures again, and so checks again.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${header_file} ${source_file})
  file(READ ${header_file} header)
  file(READ ${source_file} source)
  kestrilon_version_problems(${PROJECT_VERSION} "${header}" "${source}" problems)
  if(problems)
    message(FATAL_ERROR "The program's version constants disagree with the project's version ${PROJECT_VERSION}:"
                        "${problems}")
  endif()
endfunction()
