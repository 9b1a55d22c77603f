# /usr/share/doc/PACKAGE of every package: copyright, the Debian changelog (gzipped without name or
# time stamp) and README, the package's description.
include(${CMAKE_CURRENT_LIST_DIR}/package_descriptions.cmake)

set(velkar_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)
execute_process(COMMAND dpkg-parsechangelog -l ${velkar_changelog} -S Version
                OUTPUT_VARIABLE velkar_changelog_version OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
if(NOT velkar_changelog_version STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "packaging/changelog is at ${velkar_changelog_version}, the project at "
                      "${PROJECT_VERSION}: add an entry for this version")
endif()
# The time of the latest entry dates every file of the packages (see cmake/reproducible_packages.cmake).
execute_process(COMMAND dpkg-parsechangelog -l ${velkar_changelog} -S Timestamp
                OUTPUT_VARIABLE VELKAR_CHANGELOG_TIMESTAMP OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${velkar_changelog})

set(velkar_doc_dir ${PROJECT_BINARY_DIR}/doc)
add_custom_command(OUTPUT ${velkar_doc_dir}/changelog.gz
                   COMMAND gzip -9n --stdout ${velkar_changelog} > ${velkar_doc_dir}/changelog.gz
                   DEPENDS ${velkar_changelog}
                   COMMENT "Compressing the Debian changelog")
add_custom_target(velkar_changelog ALL DEPENDS ${velkar_doc_dir}/changelog.gz)

foreach(component IN LISTS velkar_installed_components)
  set(package ${VELKAR_PACKAGE_${component}})
  file(WRITE ${velkar_doc_dir}/${package}/README "${VELKAR_DESCRIPTION_${component}}\n")
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${velkar_doc_dir}/changelog.gz
                ${velkar_doc_dir}/${package}/README
          DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()
