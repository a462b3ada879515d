# The Linux port's OS side: drives, the settings file, the autostart entry, starting
# programs without a shell and the number format. Plain C++ and POSIX, no Qt, so that it
# also links statically into the test program that runs on a real CD-ROM driver in a virtual machine.
find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(BLKID REQUIRED blkid)

add_library(orvane_linux_os STATIC
  ${CMAKE_CURRENT_LIST_DIR}/atomic_file.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cdrom_device.cpp
  ${CMAKE_CURRENT_LIST_DIR}/child_process.cpp
  ${CMAKE_CURRENT_LIST_DIR}/desktop_entry.cpp
  ${CMAKE_CURRENT_LIST_DIR}/drives.cpp
  ${CMAKE_CURRENT_LIST_DIR}/eject_guard.cpp
  ${CMAKE_CURRENT_LIST_DIR}/held_locks.cpp
  ${CMAKE_CURRENT_LIST_DIR}/help_folder.cpp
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
    ${CMAKE_CURRENT_LIST_DIR}/launcher.cpp
    ${CMAKE_CURRENT_LIST_DIR}/udisks_mounter.cpp
  )
  target_link_libraries(orvane_linux_desktop PUBLIC orvane_linux_os Qt6::DBus PkgConfig::GIO)
endif()

# The eject guard: a helper udev runs for a CD-ROM drive's own eject button, and the rule
# that runs it. Plain C++, no Qt. Installed where the rule names it; the program works the
# same without them, only the button then ejects a locked drive.
include(GNUInstallDirs)
set(ORVANE_UDEV_RULES_DIR lib/udev/rules.d
    CACHE STRING "Where udev rules are installed, relative to the install prefix")
set(ORVANE_EJECT_GUARD ${CMAKE_INSTALL_FULL_LIBEXECDIR}/orvane/orvane-eject-guard)
add_executable(orvane-eject-guard ${CMAKE_CURRENT_LIST_DIR}/eject_guard_main.cpp)
target_link_libraries(orvane-eject-guard PRIVATE orvane_linux_os)
configure_file(${CMAKE_CURRENT_LIST_DIR}/59-orvane-eject-guard.rules.in
               ${CMAKE_CURRENT_BINARY_DIR}/59-orvane-eject-guard.rules @ONLY)
install(TARGETS orvane-eject-guard DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/orvane)
# The installed rule names the helper under the prefix in force at install time (`cmake
# --install --prefix`, the package's /usr), not the one configured for the build tree.
install(CODE "
  set(ORVANE_EJECT_GUARD \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/orvane/orvane-eject-guard\")
  configure_file(\"${CMAKE_CURRENT_LIST_DIR}/59-orvane-eject-guard.rules.in\"
                 \"${CMAKE_CURRENT_BINARY_DIR}/installed/59-orvane-eject-guard.rules\" @ONLY)")
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/installed/59-orvane-eject-guard.rules
        DESTINATION ${ORVANE_UDEV_RULES_DIR})
