# The Linux port's OS side: drives, the settings file, the autostart entry, starting
# programs without a shell and the number format. Plain C++ and POSIX, no Qt, so that it
# also links statically into the test program that runs on a real CD-ROM driver in a virtual machine.
find_package(Threads REQUIRED)

add_library(orvane_linux_os STATIC
  ${CMAKE_CURRENT_LIST_DIR}/atomic_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cdrom_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/child_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ini_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mount_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mounter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/regional.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/startup_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
  ${CMAKE_CURRENT_LIST_DIR}/volume_label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/xdg_dirs.cpp
)
target_include_directories(orvane_linux_os PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(orvane_linux_os PUBLIC orvane_core Threads::Threads)

# The desktop's services: UDisks2 over D-Bus, for mounting and unmounting as a desktop user,
# and GIO, for opening documents and folders in their default applications. Separate, so
# that the plain library stays free of Qt and GLib; the port's factory hands its mounter to
# the plain classes.
find_package(Qt6 QUIET COMPONENTS DBus)
find_package(PkgConfig QUIET)
if(PkgConfig_FOUND)
  pkg_check_modules(GIO IMPORTED_TARGET gio-2.0)
endif()
if(TARGET Qt6::DBus AND TARGET PkgConfig::GIO)
  add_library(orvane_linux_desktop STATIC
    ${CMAKE_CURRENT_LIST_DIR}/launcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/udisks_mounter.cpp
  )
  target_link_libraries(orvane_linux_desktop PUBLIC orvane_linux_os Qt6::DBus PkgConfig::GIO)
endif()
