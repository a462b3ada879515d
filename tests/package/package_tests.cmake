# Tests of the installable program. Linux: the Debian package built, installed with apt-get,
# run and removed (as root; skipped otherwise), and the command line of the built program.
if(ORVANE_PORT STREQUAL "linux")
  add_test(NAME linux_package_install
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/deb_install_test.sh
                   ${CMAKE_BINARY_DIR} ${PROJECT_VERSION} ${ORVANE_PACKAGE_DIR})
  # It installs into /usr and runs the program on its own display: alone, and given time
  # for lintian and apt on a loaded machine.
  set_tests_properties(linux_package_install PROPERTIES
                       TIMEOUT 600 RUN_SERIAL TRUE SKIP_RETURN_CODE 77 LABELS package)
  add_test(NAME linux_command_line
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/command_line_test.sh
                   $<TARGET_FILE:orvane> ${PROJECT_VERSION})
endif()

# The README states the version users get; it must move with project().
add_test(NAME readme_states_the_version
         COMMAND grep -q "^Version ${PROJECT_VERSION} " ${PROJECT_SOURCE_DIR}/README.md)

