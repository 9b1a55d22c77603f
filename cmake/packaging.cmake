# The Debian package velkar-updater: the runtime part of the installation under /usr, for the
# architecture being built (amd64 natively, armhf with the armhf toolchain file).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkar-updater)
set(CPACK_PACKAGE_VENDOR Velkar)
set(CPACK_PACKAGE_CONTACT "Velkar firmware updater developers <updater@velkar.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Firmware updater for Velkar drones and their devices")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Updates a drone, controller, radio link, tester or monitor plugged in by USB, from the images in\n"
    "/usr/${VELKAR_INSTALL_APPDIR}/firmware: velkar_updater_cli in a terminal, velkar_updater in a\n"
    "window. Comes with velkar_fwinfo to inspect images and velkar_devsim, a simulated device.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Only the runtime: the package talvex is for `cmake --install`.
set(CPACK_COMPONENTS_ALL runtime)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME velkar-updater)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)

# The Debian name of the target architecture, from the compiler's multiarch triplet.
execute_process(COMMAND dpkg-architecture -q DEB_HOST_ARCH -t ${CMAKE_LIBRARY_ARCHITECTURE}
                OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)

# Named by hand rather than by dpkg-shlibdeps, which cannot read the armhf libraries from an amd64 host.
set(velkar_depends "libc6 (>= 2.36)" "libstdc++6 (>= 12)" "libgcc-s1" "libudev1" "libncursesw6"
                   "libgtk-3-0" "libwebkit2gtk-4.1-0")
list(JOIN velkar_depends ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS udev)

set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst
                                       ${PROJECT_SOURCE_DIR}/packaging/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

include(CPack)
