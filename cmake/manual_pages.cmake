# The manual pages of the five programs: docs/man/PROGRAM.1.in with the version and the updaters'
# shared sections filled in (build/.../man/PROGRAM.1, what man -l reads), then gzipped without a name
# or time stamp (PROGRAM.1.gz, what the packages hold).
set(VELKAR_MAN_DIR ${PROJECT_BINARY_DIR}/man)
set(velkar_man_sources ${PROJECT_SOURCE_DIR}/docs/man)

file(READ ${velkar_man_sources}/updater_sections.man VELKAR_MAN_UPDATER_SECTIONS)
file(READ ${velkar_man_sources}/updater_files.man VELKAR_MAN_UPDATER_FILES)
string(STRIP "${VELKAR_MAN_UPDATER_SECTIONS}" VELKAR_MAN_UPDATER_SECTIONS)
string(STRIP "${VELKAR_MAN_UPDATER_FILES}" VELKAR_MAN_UPDATER_FILES)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${velkar_man_sources}/updater_sections.man ${velkar_man_sources}/updater_files.man)

set(VELKAR_MAN_PAGES)
foreach(program velkar_updater_cli velkar_updater velkar_fwinfo velkar_mkimage velkar_devsim)
  set(page ${VELKAR_MAN_DIR}/${program}.1)
  configure_file(${velkar_man_sources}/${program}.1.in ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz
                     COMMAND gzip -9n --stdout ${page} > ${page}.gz
                     DEPENDS ${page}
                     COMMENT "Compressing the manual page ${program}.1")
  list(APPEND VELKAR_MAN_PAGES ${page})
  list(APPEND velkar_compressed_pages ${page}.gz)
endforeach()
add_custom_target(velkar_manual_pages ALL DEPENDS ${velkar_compressed_pages})
