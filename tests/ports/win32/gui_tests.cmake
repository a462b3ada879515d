# Tests of the Win32 port's window side: a GoogleTest program for the popup menus and the
# dialog's layout (under Wine, through the cross-compiling emulator), and the end-to-end
# script that runs orvane.exe in a tray on a private X display. Both share one prefix.
add_executable(orvane_win32_gui_tests
  dialog_layout_test.cpp
  popup_menu_test.cpp
)
target_link_libraries(orvane_win32_gui_tests PRIVATE orvane_win32_gui GTest::gtest_main)
add_test(NAME win32_gui_tests COMMAND orvane_win32_gui_tests)
set_tests_properties(win32_gui_tests PROPERTIES
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-tray"
  RESOURCE_LOCK wineprefix-tray TIMEOUT 300)

if(TARGET orvane)
  # A script, not a Windows program: run by bash, not through the emulator.
  add_test(NAME win32_tray_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/win32_tray_e2e.sh
                   $<TARGET_FILE:orvane> ${CMAKE_BINARY_DIR}/wineprefix-tray
                   ${CMAKE_BINARY_DIR}/artifacts)
  set_tests_properties(win32_tray_e2e PROPERTIES RESOURCE_LOCK wineprefix-tray TIMEOUT 300)
endif()
