# What `cmake --install` lays out, one component per Debian package (see packaging.cmake).
# cli:         velkar_updater_cli in one private folder (it looks for its firmware folder beside its
#              own executable), a link to it in bin, its manual page, its systemd unit for a
#              console and the unit's system user.
# gtk:         velkar_updater and its UI engine library side by side in the same private folder, a link
#              in bin, the desktop entry, its manual page.
# common:      what both updaters share: the firmware folder beside them, the serial port rule,
#              the update record's rotation and the line's Prometheus rules.
# tools:       velkar_fwinfo, velkar_mkimage and velkar_devsim in bin, their manual pages.
# development: the protocol library and the serial link with their headers, as the CMake package
#              talvex and the pkg-config module talvex.
# Every component also gets its own folder under share/doc (copyright, changelog, description).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VELKAR_INSTALL_APPDIR "lib/velkar-updater" CACHE STRING
    "Folder, relative to the prefix, of the updaters, the UI engine library and the firmware folder")
# Static libraries and their CMake and pkg-config files go to the multiarch folder, so that the
# development package of each architecture holds its own.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(VELKAR_INSTALL_LIBDIR "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
else()
  set(VELKAR_INSTALL_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
endif()
set(VELKAR_INSTALL_CMAKEDIR "${VELKAR_INSTALL_LIBDIR}/cmake/talvex")
# Where a system installation keeps the images: data that users add, so under /var/lib.
set(VELKAR_SYSTEM_FIRMWARE_DIR /var/lib/velkar-updater/firmware)

# The Debian package name of each component.
set(VELKAR_PACKAGE_cli velkar-updater-cli)
set(VELKAR_PACKAGE_gtk velkar-updater-gtk)
set(VELKAR_PACKAGE_common velkar-updater-common)
set(VELKAR_PACKAGE_tools velkar-updater-tools)
set(VELKAR_PACKAGE_development libtalvex-dev)

set(velkar_component_velkar_updater_cli cli)
set(velkar_component_velkar_updater gtk)
set(velkar_component_velkar_fwinfo tools)
set(velkar_component_velkar_mkimage tools)
set(velkar_component_velkar_devsim tools)

# Manual pages, built (version filled in, gzipped) by docs/man.
include(${CMAKE_CURRENT_LIST_DIR}/manual_pages.cmake)

set(velkar_installed_updaters)
set(velkar_installed_components common)
foreach(program velkar_updater_cli velkar_updater velkar_fwinfo velkar_mkimage velkar_devsim)
  if(NOT TARGET ${program})
    continue()
  endif()
  set(component ${velkar_component_${program}})
  list(APPEND velkar_installed_components ${component})
  if(component STREQUAL "tools")
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT tools)
  else()
    install(TARGETS ${program} RUNTIME DESTINATION ${VELKAR_INSTALL_APPDIR} COMPONENT ${component})
    list(APPEND velkar_installed_updaters ${program})
  endif()
  install(FILES ${VELKAR_MAN_DIR}/${program}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
          COMPONENT ${component})
endforeach()
if(TARGET sciter-gtk)
  install(TARGETS sciter-gtk LIBRARY DESTINATION ${VELKAR_INSTALL_APPDIR} COMPONENT gtk NAMELINK_SKIP)
endif()

# Symbolic links keep the firmware folder working: the updaters resolve their real path.
file(RELATIVE_PATH velkar_bin_to_app /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${VELKAR_INSTALL_APPDIR})
foreach(program IN LISTS velkar_installed_updaters)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    message(STATUS \"Linking: \${link}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${velkar_bin_to_app}/${program}\" \"\${link}\" SYMBOLIC)"
    COMPONENT ${velkar_component_${program}})
endforeach()

# The firmware folder beside the updaters. Installed under /usr (the packages), it is a link to the
# folder under /var/lib, which the common package ships (so that removing a package of images
# never removes it) and its postinst makes writable for the dialout group; anywhere else it is a
# plain folder of the installation.
install(CODE "
  set(firmware \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VELKAR_INSTALL_APPDIR}/firmware\")
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    message(STATUS \"Linking: \${firmware}\")
    get_filename_component(app \"\${firmware}\" DIRECTORY)
    file(MAKE_DIRECTORY \"\${app}\")
    file(CREATE_LINK \"${VELKAR_SYSTEM_FIRMWARE_DIR}\" \"\${firmware}\" SYMBOLIC)
    set(shipped \"\$ENV{DESTDIR}${VELKAR_SYSTEM_FIRMWARE_DIR}\")
    message(STATUS \"Installing: \${shipped}\")
    file(MAKE_DIRECTORY \"\${shipped}\")
    file(CHMOD \"\${shipped}\" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
         GROUP_READ GROUP_WRITE GROUP_EXECUTE WORLD_READ WORLD_EXECUTE SETGID)
  else()
    message(STATUS \"Installing: \${firmware}\")
    file(MAKE_DIRECTORY \"\${firmware}\")
  endif()"
  COMPONENT common)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/60-velkar-updater.rules
        DESTINATION lib/udev/rules.d COMPONENT common)
# The alert and recording rules for a line's Prometheus, to copy or point its rule_files at.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/prometheus/velkar-updater-rules.yml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/velkar-updater/prometheus COMPONENT common)

if(TARGET velkar_updater)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/velkar-updater.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gtk)
endif()

# The terminal program on a console at boot: its systemd template unit, disabled until an instance
# is enabled, and the system user it runs as.
if(TARGET velkar_updater_cli)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/cli/velkar-updater-cli@.service
          DESTINATION lib/systemd/system COMPONENT cli)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/cli/velkar-updater-cli.sysusers
          DESTINATION lib/sysusers.d RENAME velkar-updater-cli.conf COMPONENT cli)
endif()

# The update record's rotation. Under /usr (the packages) it goes to the system's /etc, anywhere
# else to the installation's own etc (file(INSTALL) puts DESTDIR in front itself).
install(CODE "
  set(etc \"\${CMAKE_INSTALL_PREFIX}/etc\")
  if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
    set(etc /etc)
  endif()
  file(INSTALL \"${PROJECT_SOURCE_DIR}/packaging/velkar-updater.logrotate\"
       DESTINATION \"\${etc}/logrotate.d\" RENAME velkar-updater)"
  COMPONENT common)

# The package talvex: talvex::talvex and talvex::sp, for CMake and for pkg-config.
if(TARGET talvex AND TARGET talvex_sp)
  list(APPEND velkar_installed_components development)
  set_target_properties(talvex_sp PROPERTIES EXPORT_NAME sp)
  install(TARGETS talvex talvex_sp EXPORT talvexTargets
          ARCHIVE DESTINATION ${VELKAR_INSTALL_LIBDIR} COMPONENT development)
  # A stripped installation (the packages) keeps the static libraries' symbols, not their debug
  # information, as Debian's development packages do.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug --enable-deterministic-archives
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VELKAR_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:talvex>\"
                              \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${VELKAR_INSTALL_LIBDIR}/$<TARGET_FILE_NAME:talvex_sp>\"
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()"
    COMPONENT development)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/talvex/include/ ${PROJECT_SOURCE_DIR}/talvex_sp/include/
          DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development)
  install(EXPORT talvexTargets NAMESPACE talvex:: DESTINATION ${VELKAR_INSTALL_CMAKEDIR}
          COMPONENT development)

  configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/talvexConfig.cmake.in
                                ${PROJECT_BINARY_DIR}/talvexConfig.cmake
                                INSTALL_DESTINATION ${VELKAR_INSTALL_CMAKEDIR})
  write_basic_package_version_file(${PROJECT_BINARY_DIR}/talvexConfigVersion.cmake
                                   VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
  install(FILES ${PROJECT_BINARY_DIR}/talvexConfig.cmake ${PROJECT_BINARY_DIR}/talvexConfigVersion.cmake
          DESTINATION ${VELKAR_INSTALL_CMAKEDIR} COMPONENT development)

  # The prefix is known only when installing: /usr for the package, anything for cmake --install.
  file(READ ${PROJECT_SOURCE_DIR}/packaging/talvex.pc.in velkar_pc_template)
  install(CODE "
    set(PROJECT_VERSION ${PROJECT_VERSION})
    set(VELKAR_PC_LIBDIR \"\${CMAKE_INSTALL_PREFIX}/${VELKAR_INSTALL_LIBDIR}\")
    set(VELKAR_PC_INCLUDEDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_INCLUDEDIR}\")
    set(pc \"\$ENV{DESTDIR}\${VELKAR_PC_LIBDIR}/pkgconfig/talvex.pc\")
    message(STATUS \"Installing: \${pc}\")
    file(CONFIGURE OUTPUT \"\${pc}\" CONTENT [==[${velkar_pc_template}]==] @ONLY)"
    COMPONENT development)
endif()

# Each package's own documentation folder.
list(REMOVE_DUPLICATES velkar_installed_components)
include(${CMAKE_CURRENT_LIST_DIR}/package_docs.cmake)
