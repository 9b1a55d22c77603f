# Depends of the cross-built packages, named by hand: the packages of the libraries each one's
# programs link, at the versions dpkg-shlibdeps asks for on amd64 (the same Debian release).
# tests/package/depends_test.sh checks them against dpkg-shlibdeps run for the target architecture.
set(velkar_cross_base "libc6 (>= 2.34)" "libgcc-s1 (>= 3.5)" "libstdc++6 (>= 12)")
set(velkar_cross_cli ${velkar_cross_base} "libncursesw6 (>= 6)" "libsystemd0" "libtinfo6 (>= 6)"
                     "libudev1 (>= 183)")
set(velkar_cross_gtk ${velkar_cross_base} "libglib2.0-0 (>= 2.51.0)" "libgtk-3-0 (>= 3.21.4)"
                     "libjavascriptcoregtk-4.1-0" "libsystemd0" "libudev1 (>= 183)"
                     "libwebkit2gtk-4.1-0 (>= 2.39.90)")
set(velkar_cross_tools ${velkar_cross_base})

list(JOIN velkar_cross_cli ", " velkar_cross_cli)
list(JOIN velkar_cross_gtk ", " velkar_cross_gtk)
list(JOIN velkar_cross_tools ", " CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS)
string(APPEND CPACK_DEBIAN_CLI_PACKAGE_DEPENDS ", ${velkar_cross_cli}")
string(APPEND CPACK_DEBIAN_GTK_PACKAGE_DEPENDS ", ${velkar_cross_gtk}")
