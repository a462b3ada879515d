# The VM test: the Linux drive code on the kernel's real sr/cdrom drivers, in QEMU with two
# emulated CD-ROM drives, then the drive's eject button under systemd-udevd with our guard.
# The probe and the guard run inside the VM, so they are linked static (the VM has no C
# library of its own for them); the host side is run_vm_test.sh. Included from
# tests/ports/linux.
set(ORVANE_VM_CACHE ${PROJECT_SOURCE_DIR}/build/vm-cache
    CACHE PATH "Where the VM test keeps Debian's kernel and udev between runs")

if(TARGET orvane_linux_os)
  set(_vm ${PROJECT_SOURCE_DIR}/tests/vm)
  add_executable(vm_drive_probe
    ${_vm}/child_probe.cpp
    ${_vm}/eject_button_probe.cpp
    ${_vm}/host_link.cpp
    ${_vm}/hotplug_probe.cpp
    ${_vm}/last_resort_probe.cpp
    ${_vm}/lock_holder.cpp
    ${_vm}/real_drive_rig.cpp
    ${_vm}/udev_log.cpp
    ${_vm}/user_button_probe.cpp
    ${_vm}/user_drive_probe.cpp
    ${_vm}/user_program.cpp
    ${_vm}/vm_drive_probe.cpp
    ${_vm}/vm_probe_main.cpp
  )
  target_include_directories(vm_drive_probe PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(vm_drive_probe PRIVATE orvane_linux_os orvane_core GTest::gtest)
  target_link_options(vm_drive_probe PRIVATE -static)

  add_executable(vm_eject_guard ${PROJECT_SOURCE_DIR}/src/ports/linux/eject_guard/eject_guard_main.cpp)
  target_link_libraries(vm_eject_guard PRIVATE orvane_eject_guard)
  target_link_options(vm_eject_guard PRIVATE -static)

  add_test(NAME vm_cdrom_driver
           COMMAND bash ${_vm}/run_vm_test.sh $<TARGET_FILE:vm_drive_probe>
                   ${CMAKE_CURRENT_BINARY_DIR}/vm-run ${ORVANE_VM_CACHE}
                   $<TARGET_FILE:vm_eject_guard>
                   ${PROJECT_BINARY_DIR}/src/ports/linux/eject_guard/59-orvane-eject-guard.rules)
  set_tests_properties(vm_cdrom_driver PROPERTIES TIMEOUT 480 LABELS vm)
endif()
