# Tests of the installable program: the command line of the built Linux program.
if(ORVANE_PORT STREQUAL "linux")
  add_test(NAME linux_command_line
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/command_line_test.sh
                   $<TARGET_FILE:orvane> ${PROJECT_VERSION})
endif()
