# What `cmake --install` lays out.
# runtime: the programs, the UI engine library and an empty firmware folder side by side in one private
#          folder (the programs look for both beside their own executable), links to the programs in bin,
#          the desktop entry and the serial port rule.
# development: the protocol library and the serial link with their headers, as the CMake package talvex.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(VELKAR_INSTALL_APPDIR "lib/velkar-updater" CACHE STRING
    "Folder, relative to the prefix, of the programs, the UI engine library and the firmware folder")
set(VELKAR_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/talvex" CACHE STRING
    "Folder, relative to the prefix, of the CMake package talvex")

foreach(program velkar_updater_cli velkar_updater velkar_fwinfo velkar_devsim velkar_mkimage)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${VELKAR_INSTALL_APPDIR} COMPONENT runtime)
    list(APPEND velkar_installed_programs ${program})
  endif()
endforeach()
if(TARGET sciter-gtk)
  install(TARGETS sciter-gtk LIBRARY DESTINATION ${VELKAR_INSTALL_APPDIR} COMPONENT runtime NAMELINK_SKIP)
endif()
install(DIRECTORY DESTINATION ${VELKAR_INSTALL_APPDIR}/firmware COMPONENT runtime)

# Symbolic links keep the firmware folder working: the programs resolve their real path.
file(RELATIVE_PATH velkar_bin_to_app /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${VELKAR_INSTALL_APPDIR})
foreach(program IN LISTS velkar_installed_programs)
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    message(STATUS \"Linking: \${link}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${velkar_bin_to_app}/${program}\" \"\${link}\" SYMBOLIC)"
    COMPONENT runtime)
endforeach()

if(TARGET velkar_updater)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/velkar-updater.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT runtime)
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/60-velkar-updater.rules
        DESTINATION lib/udev/rules.d COMPONENT runtime)

# The package talvex: talvex::talvex and talvex::sp.
if(TARGET talvex AND TARGET talvex_sp)
  set_target_properties(talvex_sp PROPERTIES EXPORT_NAME sp)
  install(TARGETS talvex talvex_sp EXPORT talvexTargets
          ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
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
endif()
