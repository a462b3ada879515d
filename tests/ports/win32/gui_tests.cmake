# Tests of the Win32 port's window side: a GoogleTest program for the popup menus, the
# dialog's layout, font, events and keyboard, the one-copy mutex, and the hidden window's
# icon callbacks (under Wine on a private X display), and the end-to-end scripts that run
# orvane.exe in a tray on a private X display. The first two share one prefix; the other
# scripts have their own.
add_executable(orvane_win32_gui_tests
  dialog_font_test.cpp
  dialog_layout_test.cpp
  one_instance_test.cpp
  popup_menu_test.cpp
  properties_dialog_test.cpp
  tray_window_test.cpp
)
target_link_libraries(orvane_win32_gui_tests PRIVATE orvane_win32_gui GTest::gtest_main)
# The dialog's keyboard and the tray window's callbacks run the core on the simulated machine.
target_link_libraries(orvane_win32_gui_tests PRIVATE orvane_sim)
# On a private X display: the dialog and hidden-window tests need real windows.
add_test(NAME win32_gui_tests
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/win32_on_display.sh
                 $<TARGET_FILE:orvane_win32_gui_tests> ${CMAKE_BINARY_DIR}/wineprefix-tray)
set_tests_properties(win32_gui_tests PROPERTIES RESOURCE_LOCK wineprefix-tray TIMEOUT 300)

if(TARGET orvane)
  # A script, not a Windows program: run by bash, not through the emulator.
  add_test(NAME win32_tray_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/win32_tray_e2e.sh
                   $<TARGET_FILE:orvane> ${CMAKE_BINARY_DIR}/wineprefix-tray
                   ${CMAKE_BINARY_DIR}/artifacts)
  set_tests_properties(win32_tray_e2e PROPERTIES RESOURCE_LOCK wineprefix-tray TIMEOUT 300)
endif()

# A stand-in for the programs the tray program starts: it records the arguments it got.
add_executable(orvane_win32_arg_probe arg_probe.cpp)

if(TARGET orvane)
  # The tray menu's actions end to end: the Properties dialog and the hide items, the disc
  # information balloon, and the help page and the explorer started with their arguments.
  add_test(NAME win32_menu_actions_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/win32_menu_actions_e2e.sh
                   $<TARGET_FILE:orvane> $<TARGET_FILE:orvane_win32_arg_probe>
                   ${CMAKE_BINARY_DIR}/wineprefix-actions ${CMAKE_BINARY_DIR}/artifacts)
  set_tests_properties(win32_menu_actions_e2e PROPERTIES TIMEOUT 300)
endif()

# Helpers of the scripts below: a library left beside the program under a system library's
# name, and a sender of the messages the system and the shell send the hidden window.
add_library(orvane_win32_planted_library SHARED planted_library.cpp)
set_target_properties(orvane_win32_planted_library PROPERTIES PREFIX "")
target_link_options(orvane_win32_planted_library PRIVATE -static)
add_executable(orvane_win32_window_message window_message.cpp)
target_link_options(orvane_win32_window_message PRIVATE -static)
# A sender of command messages, good and bad, to the hidden window.
add_executable(orvane_win32_copydata_sender copydata_sender.cpp)
target_link_options(orvane_win32_copydata_sender PRIVATE -static)

if(TARGET orvane)
  # No program or library planted beside the program or in the current folder runs, and a
  # second start of the program leaves the first one alone.
  add_test(NAME win32_planted_files_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/win32_planted_files_e2e.sh
                   $<TARGET_FILE:orvane> $<TARGET_FILE:orvane_win32_arg_probe>
                   $<TARGET_FILE:orvane_win32_planted_library>
                   ${CMAKE_BINARY_DIR}/wineprefix-planted ${CMAKE_BINARY_DIR}/artifacts)
  set_tests_properties(win32_planted_files_e2e PROPERTIES TIMEOUT 300)
  # Commands from a second start, strange WM_COPYDATA messages, and starts with no copy.
  add_test(NAME win32_commands_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/win32_commands_e2e.sh
                   $<TARGET_FILE:orvane> $<TARGET_FILE:orvane_win32_copydata_sender>
                   ${CMAKE_BINARY_DIR}/wineprefix-commands ${CMAKE_BINARY_DIR}/artifacts)
  set_tests_properties(win32_commands_e2e PROPERTIES TIMEOUT 300)
  # What the hidden window does with the shell's restart and with WM_CLOSE.
  add_test(NAME win32_shell_messages_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/win32_shell_messages_e2e.sh
                   $<TARGET_FILE:orvane> $<TARGET_FILE:orvane_win32_window_message>
                   ${CMAKE_BINARY_DIR}/wineprefix-shell ${CMAKE_BINARY_DIR}/artifacts)
  set_tests_properties(win32_shell_messages_e2e PROPERTIES TIMEOUT 300)
  # The session's end: the announcement, a refusal and the end itself, with the calls traced.
  add_test(NAME win32_session_end_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/win32_session_end_e2e.sh
                   $<TARGET_FILE:orvane> $<TARGET_FILE:orvane_win32_window_message>
                   ${CMAKE_BINARY_DIR}/wineprefix-session ${CMAKE_BINARY_DIR}/artifacts)
  set_tests_properties(win32_session_end_e2e PROPERTIES TIMEOUT 300)
endif()
