# Tests of the Linux port's OS side: disc labels from images made at test time (xorriso,
# mkudffs), what a volume query shows per disc status, drives from a fake sysfs tree, the
# held door locks and their release on the way out, the eject guard's answer, the settings
# file, the autostart entry, Exec lines, programs started without a shell and the number
# format.
add_executable(orvane_linux_os_tests
  ${CMAKE_CURRENT_LIST_DIR}/cdrom_device_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_entry_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drives_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/child_process_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eject_guard_access_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eject_guard_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/held_locks_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_folder_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regional_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_file_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_store_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_entry_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/volume_label_test.cpp
)
target_include_directories(orvane_linux_os_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(orvane_linux_os_tests PRIVATE orvane_linux_os orvane_eject_guard
                                            orvane_sim GTest::gtest_main)
include(GoogleTest)
gtest_discover_tests(orvane_linux_os_tests DISCOVERY_TIMEOUT 30)
