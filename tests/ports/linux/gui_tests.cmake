# Tests of the Linux port's desktop side: the dialog window and view, the tray shell's
# record translation and popup menus on Qt's offscreen platform, the balloon's notification
# and the UDisks2 mounter on a private bus, documents opened through GIO in a private XDG
# tree, and the end-to-end runs of the program on a private X display
# with an XEmbed tray.
find_package(Qt6 REQUIRED COMPONENTS Test DBus)
add_executable(orvane_linux_gui_tests
  ${CMAKE_CURRENT_LIST_DIR}/balloon_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_loop_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launcher_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/udisks_mounter_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_icon_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/properties_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tray_shell_test.cpp
)
target_include_directories(orvane_linux_gui_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
# The stand-in UDisks2 service that the mounter's tests start on their private bus.
target_compile_definitions(orvane_linux_gui_tests PRIVATE
  ORVANE_FAKE_UDISKS="${CMAKE_CURRENT_LIST_DIR}/fake_udisks.py")
target_link_libraries(orvane_linux_gui_tests PRIVATE orvane_linux_gui Qt6::Test Qt6::DBus
                                             GTest::gtest_main)
include(GoogleTest)
gtest_discover_tests(orvane_linux_gui_tests DISCOVERY_TIMEOUT 30
                     PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen)

find_program(ORVANE_XVFB Xvfb)
find_program(ORVANE_TRAYER trayer)
find_program(ORVANE_XDOTOOL xdotool)
if(ORVANE_XVFB AND ORVANE_TRAYER AND ORVANE_XDOTOOL)
  add_test(NAME linux_tray_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/linux_tray_e2e.sh
                   $<TARGET_FILE:orvane> ${CMAKE_BINARY_DIR}/artifacts)
  # The start: the settings file and autostart entry, the balloon, a damaged or unreachable
  # settings file.
  add_test(NAME linux_start_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/linux_start_e2e.sh
                   $<TARGET_FILE:orvane> ${CMAKE_BINARY_DIR}/artifacts)
  # Each of their waits is bounded; each script takes about 20 to 25 s.
  set_tests_properties(linux_tray_e2e linux_start_e2e
                       PROPERTIES TIMEOUT 90 LABELS e2e RUN_SERIAL TRUE)
endif()
