# The distribution's hardening, as dpkg-buildflags gives it on Debian 12
# (format checks, fortified calls, the strong stack protector, read-only
# relocations) and bind-now beside it. Position-independent executables are
# the compiler's default there. With bind-now the loader resolves every
# symbol of a file as it loads it, also in a library opened with RTLD_LAZY,
# so the relocation tables can be read-only from the start. Applied to the
# program's and the host's targets (cmake/TargetOptions.cmake).
option(KESTRILON_HARDENING
  "The distribution's hardening flags; off for the sanitizer builds, whose checks the fortified calls would bypass" ON)
set(KESTRILON_HARDENING_COMPILE_OPTIONS "")
set(KESTRILON_HARDENING_DEFINITIONS "")
set(KESTRILON_HARDENING_LINK_OPTIONS "")
if(KESTRILON_HARDENING)
  set(KESTRILON_HARDENING_COMPILE_OPTIONS -fstack-protector-strong -Wformat -Werror=format-security)
  # Fortified calls need the optimizer's knowledge of object sizes: without
  # optimization the C library refuses them with a warning.
  set(KESTRILON_HARDENING_DEFINITIONS $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  set(KESTRILON_HARDENING_LINK_OPTIONS -Wl,-z,relro -Wl,-z,now)
endif()
