# Tests of the Linux port's desktop side: udev's drive events, the dialog window and view, the tray shell's
# record translation and popup menus on Qt's offscreen platform, the balloon's notification
# and the UDisks2 mounter on a private bus, documents opened through GIO in a private XDG
# tree, and the end-to-end runs of the program on a private X display
# with an XEmbed tray.
find_package(Qt6 REQUIRED COMPONENTS Test DBus)
add_executable(orvane_linux_gui_tests
  ${CMAKE_CURRENT_LIST_DIR}/balloon_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drive_monitor_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/event_loop_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/fatal_message_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_click_position_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/host_menu_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/item_front_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launcher_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/menu_caption_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/udisks_mounter_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/picture_icon_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/properties_window_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/remote_control_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/tray_shell_test.cpp
)
target_include_directories(orvane_linux_gui_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
# The stand-in UDisks2 service that the mounter's tests start on their private bus.
target_compile_definitions(orvane_linux_gui_tests PRIVATE
  ORVANE_FAKE_UDISKS="${CMAKE_CURRENT_LIST_DIR}/fake_udisks.py"
  # The stand-in notification server that the balloon's tests let their bus start on demand.
  ORVANE_FAKE_NOTIFICATIONS="${CMAKE_CURRENT_LIST_DIR}/fake_notifications.py")
target_link_libraries(orvane_linux_gui_tests PRIVATE orvane_linux_gui Qt6::Test Qt6::DBus
                                             GTest::gtest_main)
# The dialog's keyboard test runs the core's presenter on the simulated machine.
target_link_libraries(orvane_linux_gui_tests PRIVATE orvane_sim)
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
  # The end: a small XSMP session manager asks for a save, then ends the session; signals.
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(ORVANE_SM REQUIRED IMPORTED_TARGET sm ice)
  add_executable(orvane_test_session_manager
                 ${PROJECT_SOURCE_DIR}/tests/e2e/xsmp_session_manager.cpp)
  target_link_libraries(orvane_test_session_manager PRIVATE PkgConfig::ORVANE_SM)
  add_test(NAME linux_ending_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/linux_ending_e2e.sh
                   $<TARGET_FILE:orvane> $<TARGET_FILE:orvane_test_session_manager>
                   ${CMAKE_BINARY_DIR}/artifacts)
  # A second start beside the first, after a crash, and without $XDG_RUNTIME_DIR.
  add_test(NAME linux_one_instance_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/linux_one_instance_e2e.sh
                   $<TARGET_FILE:orvane> ${CMAKE_BINARY_DIR}/artifacts)
  # Commands from other processes: the D-Bus service, a second start's delivery, no copy.
  add_test(NAME linux_commands_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/linux_commands_e2e.sh
                   $<TARGET_FILE:orvane> ${CMAKE_BINARY_DIR}/artifacts)
  # What `make run` runs without a display: screenshots, and the user's folders untouched.
  add_test(NAME linux_run_script_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/linux_run_script_e2e.sh
                   $<TARGET_FILE:orvane>)
  # Each of their waits is bounded; each script takes about 20 to 25 s.
  set_tests_properties(linux_tray_e2e linux_start_e2e linux_ending_e2e linux_one_instance_e2e
                       linux_run_script_e2e linux_commands_e2e
                       PROPERTIES TIMEOUT 90 LABELS e2e RUN_SERIAL TRUE)
endif()

# The program on a StatusNotifierItem desktop: xfce4-panel's systray on a private display and
# session bus, driven through the panel with xdotool.
find_program(ORVANE_XFCE4_PANEL xfce4-panel)
find_program(ORVANE_DBUS_DAEMON dbus-daemon)
if(ORVANE_XVFB AND ORVANE_XDOTOOL AND ORVANE_XFCE4_PANEL AND ORVANE_DBUS_DAEMON)
  add_test(NAME linux_sni_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/linux_sni_e2e.sh
                   $<TARGET_FILE:orvane> ${CMAKE_BINARY_DIR}/artifacts)
  # Its waits are bounded; it takes about 15 to 35 s.
  set_tests_properties(linux_sni_e2e PROPERTIES TIMEOUT 150 LABELS e2e RUN_SERIAL TRUE)
endif()
# The same run on a second host, gtk-sni-tray-standalone's bar.
find_program(ORVANE_GTK_SNI_TRAY gtk-sni-tray-standalone)
find_program(ORVANE_CONVERT convert)
if(ORVANE_XVFB AND ORVANE_XDOTOOL AND ORVANE_GTK_SNI_TRAY AND ORVANE_CONVERT AND ORVANE_DBUS_DAEMON)
  add_test(NAME linux_sni_gtk_tray_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/linux_sni_e2e.sh
                   $<TARGET_FILE:orvane> ${CMAKE_BINARY_DIR}/artifacts)
  set_tests_properties(linux_sni_gtk_tray_e2e PROPERTIES ENVIRONMENT SNI_HOST=gtk-sni-tray
                       TIMEOUT 150 LABELS e2e RUN_SERIAL TRUE)
endif()

# An empty CD drive, sr0, that the Wayland scripts preload into the program where the
# machine has none, so the locked checks run; the scripts find it through FAKE_CD_DRIVE_LIB.
add_library(orvane_fake_cd_drive MODULE ${PROJECT_SOURCE_DIR}/tests/e2e/fake_cd_drive.cpp)
target_link_libraries(orvane_fake_cd_drive PRIVATE ${CMAKE_DL_LIBS})
orvane_strict_warnings(orvane_fake_cd_drive)
set(ORVANE_FAKE_CD_DRIVE FAKE_CD_DRIVE_LIB=$<TARGET_FILE:orvane_fake_cd_drive>)

# The program on a Wayland desktop: headless sway with waybar's tray, mako started by the bus
# on demand, the program on Qt's wayland platform (as an unused uid when run as root: sway
# refuses root).
find_program(ORVANE_SWAY sway)
find_program(ORVANE_WAYBAR waybar)
find_program(ORVANE_MAKO mako)
find_program(ORVANE_GRIM grim)
if(ORVANE_SWAY AND ORVANE_WAYBAR AND ORVANE_MAKO AND ORVANE_GRIM AND ORVANE_DBUS_DAEMON)
  add_test(NAME linux_sway_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/linux_sway_e2e.sh
                   $<TARGET_FILE:orvane> ${CMAKE_BINARY_DIR}/artifacts)
  # Its waits are bounded; it takes about 15 to 25 s.
  set_tests_properties(linux_sway_e2e PROPERTIES ENVIRONMENT "${ORVANE_FAKE_CD_DRIVE}"
                       TIMEOUT 150 LABELS e2e RUN_SERIAL TRUE)
endif()
# The same checks on GNOME Shell (headless, Wayland only) with the AppIndicator extension.
find_program(ORVANE_GNOME_SHELL gnome-shell)
find_program(ORVANE_DCONF dconf)
if(ORVANE_GNOME_SHELL AND ORVANE_DCONF AND ORVANE_DBUS_DAEMON
   AND EXISTS /usr/share/gnome-shell/extensions/ubuntu-appindicators@ubuntu.com)
  add_test(NAME linux_gnome_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/linux_gnome_e2e.sh
                   $<TARGET_FILE:orvane> ${CMAKE_BINARY_DIR}/artifacts)
  # Its waits are bounded; it takes about 20 to 30 s.
  set_tests_properties(linux_gnome_e2e PROPERTIES ENVIRONMENT "${ORVANE_FAKE_CD_DRIVE}"
                       TIMEOUT 150 LABELS e2e RUN_SERIAL TRUE)
endif()
# And on KDE Plasma (headless kwin_wayland, plasmashell's tray).
find_program(ORVANE_KWIN_WAYLAND kwin_wayland)
find_program(ORVANE_PLASMASHELL plasmashell)
if(ORVANE_KWIN_WAYLAND AND ORVANE_PLASMASHELL AND ORVANE_CONVERT AND ORVANE_DBUS_DAEMON)
  add_test(NAME linux_kde_e2e
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/e2e/linux_kde_e2e.sh
                   $<TARGET_FILE:orvane> ${CMAKE_BINARY_DIR}/artifacts)
  # Its waits are bounded; plasmashell takes 5 to 45 s to come up here.
  set_tests_properties(linux_kde_e2e PROPERTIES ENVIRONMENT "${ORVANE_FAKE_CD_DRIVE}"
                       TIMEOUT 200 LABELS e2e RUN_SERIAL TRUE)
endif()
