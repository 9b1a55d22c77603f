# Tests of the installed product; they need every install rule, so they come after them.
if(VELKAR_BUILD_TESTS)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/package ${PROJECT_BINARY_DIR}/tests/package)
endif()
