# The distribution's hardening, as dpkg-buildflags gives it on Debian 12
# (format checks, fortified calls, the strong stack protector, read-only
# relocations) and bind-now beside it. Position-independent executables are
# the compiler's default there. With bind-now the loader resolves every
# symbol of a file as it loads it, also in a library opened with RTLD_LAZY,
# so the relocation tables can be read-only from the start.
option(KESTRILON_HARDENING
  "The distribution's hardening flags; off for the sanitizer builds, whose checks the fortified calls would bypass" ON)
if(KESTRILON_HARDENING)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  # Fortified calls need the optimizer's knowledge of object sizes: without
  # optimization the C library refuses them with a warning.
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
