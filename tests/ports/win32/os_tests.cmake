# Tests of the Win32 port's OS side, run under Wine: a GoogleTest program (through the
# cross-compiling emulator, in a prefix of its own so its registry scratch work never meets
# other tests), and scripts that give Wine a CD-ROM drive or start the real program.
add_executable(orvane_win32_os_tests
  os_test_main.cpp
  drives_test.cpp
  launcher_test.cpp
  regional_test.cpp
  settings_store_test.cpp
  startup_entry_test.cpp
)
target_link_libraries(orvane_win32_os_tests PRIVATE orvane_win32_os GTest::gtest advapi32)
# RegDeleteTreeA in the tests' scratch-key clean-up needs the Vista-era declarations.
target_compile_definitions(orvane_win32_os_tests PRIVATE _WIN32_WINNT=0x0601)
add_test(NAME win32_os_tests COMMAND orvane_win32_os_tests)
set_tests_properties(win32_os_tests PROPERTIES
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-os" TIMEOUT 300)

add_executable(orvane_win32_drive_probe drive_probe.cpp)
target_link_libraries(orvane_win32_drive_probe PRIVATE orvane_win32_os)

# Scripts, not run through the emulator: they prepare their own prefixes first.
add_test(NAME win32_drives_wine
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/win32_drives_wine.sh
                 $<TARGET_FILE:orvane_win32_drive_probe> ${CMAKE_BINARY_DIR}/wineprefix-drives)
set_tests_properties(win32_drives_wine PROPERTIES TIMEOUT 300)
if(TARGET orvane)
  add_test(NAME win32_first_run_wine
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/win32_first_run_wine.sh
                   $<TARGET_FILE:orvane> ${CMAKE_BINARY_DIR}/wineprefix-first-run)
  set_tests_properties(win32_first_run_wine PROPERTIES TIMEOUT 300)
endif()
