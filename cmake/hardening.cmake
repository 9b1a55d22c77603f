# Debian's default hardening (what dpkg-buildflags gives with hardening=+all): a stack protector,
# checked string and memory calls, position-independent executables, and relocations made read-only
# and bound at start-up. The checked calls need optimisation, so Debug builds go without them.
option(VELKAR_HARDENING "Build with Debian's default hardening flags" ON)
if(VELKAR_HARDENING)
  include(CheckPIESupported)
  check_pie_supported()
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
