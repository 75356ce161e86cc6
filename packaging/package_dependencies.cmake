# Read by cpack for each package it builds (CPACK_PROJECT_CONFIG_FILE): the
# Debian package's Depends, computed by dpkg-shlibdeps from the binaries it
# holds. CPack's own scan would do the same, but it also adds ldconfig calls
# to postinst and postrm for any shared object one folder below /usr/lib,
# and the program's libraries there are private ones that the loader's
# cache must not list.
# KESTRILON_PACKAGED_BINARIES names the binaries' files in the build tree.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(NOT DPKG_SHLIBDEPS)
  message(FATAL_ERROR "dpkg-shlibdeps (Debian package dpkg-dev) is needed to build the Debian package")
endif()
# dpkg-shlibdeps reads the source package's control file: an empty one will do.
set(work_folder "${CPACK_PACKAGE_DIRECTORY}/_CPack_Packages/package-dependencies")
file(REMOVE_RECURSE "${work_folder}")
file(WRITE "${work_folder}/debian/control" "")
set(arguments "")
foreach(binary IN LISTS KESTRILON_PACKAGED_BINARIES)
  list(APPEND arguments "-e${binary}")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C ${DPKG_SHLIBDEPS} -O ${arguments}
  WORKING_DIRECTORY "${work_folder}"
  OUTPUT_VARIABLE substitutions ERROR_VARIABLE errors RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT substitutions MATCHES "shlibs:Depends=([^\n]+)")
  message(FATAL_ERROR "dpkg-shlibdeps found no dependencies (status ${status}): ${errors}")
endif()
# The console loads libvterm when it first opens, past dpkg-shlibdeps' view.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}, libvterm0 (>= 0.1.4)")
# The accessibility bridge loads libdbus-1 when an assistive tool is on; the
# program runs without it.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libdbus-1-3")
