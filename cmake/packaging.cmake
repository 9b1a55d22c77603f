# The Debian packages, one per install component (see install.cmake), for the architecture being
# built (amd64 natively, armhf with the armhf toolchain file):
#   velkar-updater-cli     the terminal program; no GTK or WebKit
#   velkar-updater-gtk     the window program and its UI engine
#   velkar-updater-common  the firmware folder, the update record folder, the serial port rule and
#                          the line's Prometheus rules, which both updaters share (architecture all)
#   velkar-updater-tools   velkar_fwinfo, velkar_mkimage, velkar_devsim
#   libtalvex-dev          the CMake package and pkg-config module talvex
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME velkar)
set(CPACK_PACKAGE_VENDOR Velkar)
set(CPACK_PACKAGE_CONTACT "Velkar firmware updater developers <updater@velkar.invalid>")
# Each package's synopsis is the first line of its own description (package_descriptions.cmake);
# CPack puts a summary of its own in front unless the summary is its default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL ${velkar_installed_components})
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION TRUE)

# The Debian name of the target architecture, from the compiler's multiarch triplet.
execute_process(COMMAND dpkg-architecture -q DEB_HOST_ARCH -t ${CMAKE_LIBRARY_ARCHITECTURE}
                OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE OUTPUT_STRIP_TRAILING_WHITESPACE
                ERROR_QUIET)

foreach(component IN LISTS velkar_installed_components)
  string(TOUPPER ${component} COMPONENT)
  set(CPACK_DEBIAN_${COMPONENT}_PACKAGE_NAME ${VELKAR_PACKAGE_${component}})
  set(CPACK_DEBIAN_${COMPONENT}_DESCRIPTION "${VELKAR_DESCRIPTION_${component}}")
endforeach()

set(velkar_common_depends "velkar-updater-common (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_CLI_PACKAGE_DEPENDS ${velkar_common_depends})
set(CPACK_DEBIAN_GTK_PACKAGE_DEPENDS ${velkar_common_depends})
set(CPACK_DEBIAN_COMMON_PACKAGE_ARCHITECTURE all)
# acl: the firmware folder's default ACL (postinst).
set(CPACK_DEBIAN_COMMON_PACKAGE_DEPENDS acl)
set(CPACK_DEBIAN_COMMON_PACKAGE_RECOMMENDS "udev, logrotate")
set(CPACK_DEBIAN_COMMON_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/postinst
                                              ${PROJECT_SOURCE_DIR}/packaging/postrm
                                              ${PROJECT_SOURCE_DIR}/packaging/conffiles)
set(CPACK_DEBIAN_CLI_PACKAGE_CONTROL_EXTRA ${PROJECT_SOURCE_DIR}/packaging/cli/postinst
                                           ${PROJECT_SOURCE_DIR}/packaging/cli/prerm
                                           ${PROJECT_SOURCE_DIR}/packaging/cli/postrm)
# CPack gives any package with a shared object under /usr/lib maintainer scripts that run
# ldconfig; the UI engine library lives in the programs' private folder, where ldconfig never
# looks, so the packing drops them again (reproducible_packages.cmake).
set(CPACK_VELKAR_NO_LDCONFIG_PACKAGES ${VELKAR_PACKAGE_gtk})
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION electronics)
# The consumers of the CMake package need pkg-config and libudev's headers (talvexConfig.cmake).
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "pkg-config, libudev-dev")

if(NOT CMAKE_CROSSCOMPILING)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_COMMON_PACKAGE_SHLIBDEPS OFF)
  # Headers and a static library: nothing for dpkg-shlibdeps, and looking costs a process a file.
  set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SHLIBDEPS OFF)
else()
  # CPack runs dpkg-shlibdeps for the host's architecture only: the cross-built packages name their
  # Depends here, and tests/package/depends_test.sh checks them with dpkg-shlibdeps run for theirs.
  include(${CMAKE_CURRENT_LIST_DIR}/cross_depends.cmake)
endif()

# Reproducible packing: every date in the packages is SOURCE_DATE_EPOCH, by default the time of the
# latest changelog entry.
set(CPACK_VELKAR_DEFAULT_EPOCH ${VELKAR_CHANGELOG_TIMESTAMP})
# dpkg-deb packs every package again afterwards with its own compression: CPack's first
# packing is only taken apart, so it is left uncompressed.
set(CPACK_DEBIAN_COMPRESSION_TYPE none)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/reproducible_packages.cmake)

include(CPack)
