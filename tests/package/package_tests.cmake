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

# Windows: the zip unpacked under Wine, its resources read back, the program started and its
# dialog measured at two DPIs. The zip is packed first from the built tree, as `make package`
# does. The installer likewise (below).
if(ORVANE_PORT STREQUAL "win32" AND TARGET orvane)
  set(zip ${ORVANE_PACKAGE_DIR}/orvane-${PROJECT_VERSION}-win32.zip)
  add_test(NAME win32_package_pack
           COMMAND ${CMAKE_CPACK_COMMAND} --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  add_test(NAME win32_package_zip
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/win32_zip_wine.sh ${zip}
                   ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/wineprefix-zip
                   ${CMAKE_BINARY_DIR}/artifacts)
  set_tests_properties(win32_package_pack PROPERTIES FIXTURES_SETUP win32_zip TIMEOUT 300
                                                     RUN_SERIAL TRUE)
  set_tests_properties(win32_package_zip PROPERTIES FIXTURES_REQUIRED win32_zip TIMEOUT 300)

  # The MSI: built as `make package` builds it, with an older version beside it for the
  # upgrade; then its winget manifest, its tables and msiexec under Wine (install, run,
  # upgrade, uninstall). Without wixl the build step fails, loudly, rather than the test
  # going missing.
  add_test(NAME win32_package_msi_build
           COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target orvane_msi
                   orvane_msi_older)
  add_test(NAME win32_package_msi
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/package/win32_msi_wine.sh ${ORVANE_MSI}
                   ${ORVANE_OLDER_MSI} ${PROJECT_VERSION} ${ORVANE_PACKAGE_DIR}/winget
                   ${CMAKE_BINARY_DIR}/wineprefix-msi ${CMAKE_BINARY_DIR}/artifacts)
  set_tests_properties(win32_package_msi_build PROPERTIES FIXTURES_SETUP win32_msi TIMEOUT 300
                                                          RUN_SERIAL TRUE)
  set_tests_properties(win32_package_msi PROPERTIES FIXTURES_REQUIRED win32_msi TIMEOUT 600)
endif()
