# The version is the project's (project(VERSION) in CMakeLists.txt). The
# program's own constants stay integers and strings of their own in
# src/app/version.h and its tag in version.cpp, as the version report shows
# them; configuring stops when one of them disagrees with the project's.
# A change to either file configures again, and so checks again.
set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${PROJECT_SOURCE_DIR}/src/app/version.h ${PROJECT_SOURCE_DIR}/src/app/version.cpp)
file(READ ${PROJECT_SOURCE_DIR}/src/app/version.h version_header)
file(READ ${PROJECT_SOURCE_DIR}/src/app/version.cpp version_source)
set(version_expected
  "constexpr int VERSION = ${PROJECT_VERSION_MAJOR};"
  "constexpr int REVISION = ${PROJECT_VERSION_MINOR};"
  "constexpr int BUILD = ${PROJECT_VERSION_PATCH};"
  "constexpr const char* SHORT_VERSION = \"V${PROJECT_VERSION}\";")
set(version_problems "")
foreach(line IN LISTS version_expected)
  string(FIND "${version_header}" "${line}" at)
  if(at EQUAL -1)
    string(APPEND version_problems "\n  src/app/version.h lacks: ${line}")
  endif()
endforeach()
string(FIND "${version_source}" "\"$VER: KestrilonGUI ${PROJECT_VERSION}-" at)
if(at EQUAL -1)
  string(APPEND version_problems "\n  src/app/version.cpp's tag does not begin \"$VER: KestrilonGUI ${PROJECT_VERSION}-\"")
endif()
if(version_problems)
  message(FATAL_ERROR "The program's version constants disagree with the project's version ${PROJECT_VERSION}:"
                      "${version_problems}")
endif()
