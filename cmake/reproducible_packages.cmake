# Run by CPack once it has made the packages. It drops the ldconfig scripts CPack wrote for the
# packages named in CPACK_VELKAR_NO_LDCONFIG_PACKAGES. CPack dates the control files, the archive
# members and the compressed streams by the clock; dpkg-deb builds the same package again with
# every date at SOURCE_DATE_EPOCH (by default the time of the latest changelog entry) and the
# files in name order, so that two packings of one build are the same bytes.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(epoch $ENV{SOURCE_DATE_EPOCH})
else()
  set(epoch ${CPACK_VELKAR_DEFAULT_EPOCH})
endif()
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  set(tree ${package}.tree)
  file(REMOVE_RECURSE ${tree})
  execute_process(COMMAND dpkg-deb --raw-extract ${package} ${tree} COMMAND_ERROR_IS_FATAL ANY)
  get_filename_component(name ${package} NAME)
  string(REGEX REPLACE "_.*" "" name "${name}")
  if(name IN_LIST CPACK_VELKAR_NO_LDCONFIG_PACKAGES)
    file(REMOVE ${tree}/DEBIAN/postinst ${tree}/DEBIAN/postrm)
  endif()
  execute_process(COMMAND find ${tree} -exec touch -h -d @${epoch} {} + COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${epoch}
                          dpkg-deb --root-owner-group --build ${tree} ${package}
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE ${tree})
endforeach()
