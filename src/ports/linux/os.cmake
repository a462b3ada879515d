# The Linux port's OS side: drives, the settings file, the autostart entry, starting
# programs without a shell and the number format. Plain C++ and POSIX, no Qt, so that it
# also links statically into the test program that runs on a real CD-ROM driver in a virtual machine.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BLKID REQUIRED blkid)

add_library(orvane_linux_os STATIC
  ${CMAKE_CURRENT_LIST_DIR}/drives/cdrom_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drives/disk_instance.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drives/drives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drives/held_locks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drives/mount_table.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drives/mounter.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drives/volume_label.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launch/child_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/launch/help_folder.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/atomic_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/desktop_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/ini_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/key_value_text.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/regional.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/settings_store.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/startup_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/settings/xdg_dirs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/utf8.cpp
)
target_include_directories(orvane_linux_os PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(orvane_linux_os PUBLIC orvane_core Threads::Threads)
# Volume labels: libblkid's low-level probe. Linked by name, not by the path of the shared
# library, so that the VM test's static programs get the static one.
target_include_directories(orvane_linux_os PRIVATE ${BLKID_INCLUDE_DIRS})
target_link_directories(orvane_linux_os PUBLIC ${BLKID_LIBRARY_DIRS})
target_link_libraries(orvane_linux_os PUBLIC ${BLKID_LIBRARIES})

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
    ${CMAKE_CURRENT_LIST_DIR}/launch/launcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/drives/udisks_mounter.cpp
  )
  target_link_libraries(orvane_linux_desktop PUBLIC orvane_linux_os Qt6::DBus PkgConfig::GIO)
  orvane_strict_warnings(orvane_linux_desktop)
endif()

# The eject guard is a program of its own (it runs as root under udev), in its own folder.
add_subdirectory(${CMAKE_CURRENT_LIST_DIR}/eject_guard ${CMAKE_CURRENT_BINARY_DIR}/eject_guard)
orvane_strict_warnings(orvane_linux_os)
