# Decides whether the tests are built and says so in one line. Asked for
# (-DKESTRILON_TESTS=ON), a missing test package stops the configuration;
# not asked, the tests are built only when every package they need is there.

# The tools the tests start, besides GoogleTest: the private X server and
# its clients, and the package check's validators. The cross build for the
# home CPU runs only headless tests, with GoogleTest from its sources.
set(kestrilon_test_tools)
if(KESTRILON_HOST AND NOT CMAKE_CROSSCOMPILING)
  set(kestrilon_test_tools Xvfb xauth xdotool xprop openbox strace dpkg-shlibdeps desktop-file-validate appstreamcli man
    file xterm dbus-run-session dbus-send)
endif()

function(kestrilon_missing_test_packages out)
  set(missing)
  if(CMAKE_CROSSCOMPILING)
    if(NOT EXISTS "${KESTRILON_GOOGLETEST_SOURCE}/CMakeLists.txt")
      list(APPEND missing "GoogleTest sources (googletest)")
    endif()
  else()
    find_package(GTest QUIET)
    if(NOT GTest_FOUND)
      list(APPEND missing "GoogleTest (libgtest-dev)")
    endif()
  endif()
  # The benchmark, which the nested checks build: XTest, DAMAGE and Tk.
  if(KESTRILON_HOST AND KESTRILON_NESTED_CHECKS AND NOT CMAKE_CROSSCOMPILING)
    find_package(X11 QUIET)
    if(NOT X11_XTest_FOUND OR NOT X11_Xdamage_FOUND)
      list(APPEND missing "XTest and DAMAGE headers (libxtst-dev, libxdamage-dev)")
    endif()
    list(APPEND kestrilon_test_tools wish)
  endif()
  # An assistive tool's view: pyatspi in Debian's Python, on the bus that
  # at-spi2-core's launcher starts.
  if(KESTRILON_HOST AND NOT CMAKE_CROSSCOMPILING)
    execute_process(COMMAND /usr/bin/python3 -c "import pyatspi" RESULT_VARIABLE pyatspi_missing
                    OUTPUT_QUIET ERROR_QUIET)
    if(NOT pyatspi_missing EQUAL 0)
      list(APPEND missing "pyatspi (python3-pyatspi)")
    endif()
    if(NOT EXISTS /usr/libexec/at-spi-bus-launcher)
      list(APPEND missing "the accessibility bus (at-spi2-core)")
    endif()
  endif()
  foreach(tool IN LISTS kestrilon_test_tools)
    string(MAKE_C_IDENTIFIER "KESTRILON_${tool}_PROGRAM" variable)
    string(TOUPPER "${variable}" variable)
    find_program(${variable} ${tool})
    if(NOT ${variable})
      list(APPEND missing ${tool})
    endif()
  endforeach()
  set(${out} "${missing}" PARENT_SCOPE)
endfunction()

set(KESTRILON_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest sources for cross builds")
kestrilon_missing_test_packages(kestrilon_missing)
list(JOIN kestrilon_missing ", " kestrilon_missing_text)
if(KESTRILON_TESTS STREQUAL "")
  if(kestrilon_missing_text STREQUAL "")
    set(KESTRILON_BUILD_TESTS ON)
    message(STATUS "Tests: built (their packages are installed)")
  else()
    set(KESTRILON_BUILD_TESTS OFF)
    message(STATUS "Tests: not built (missing: ${kestrilon_missing_text}); "
                   "scripts/install-deps --test and -DKESTRILON_TESTS=ON build them")
  endif()
elseif(KESTRILON_TESTS)
  if(NOT kestrilon_missing_text STREQUAL "")
    message(FATAL_ERROR "Tests asked for, but missing: ${kestrilon_missing_text}; run scripts/install-deps --test")
  endif()
  set(KESTRILON_BUILD_TESTS ON)
  message(STATUS "Tests: built (asked for)")
else()
  set(KESTRILON_BUILD_TESTS OFF)
  message(STATUS "Tests: not built (KESTRILON_TESTS=${KESTRILON_TESTS})")
endif()
