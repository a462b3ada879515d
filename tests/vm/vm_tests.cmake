# The VM test: the Linux drive code on the kernel's real sr/cdrom drivers, in QEMU with two
# emulated CD-ROM drives. The probe runs inside the VM, so it is linked static (the VM has
# no C library); the host side is run_vm_test.sh. Included from tests/ports/linux.
set(ORVANE_VM_CACHE ${PROJECT_SOURCE_DIR}/build/vm-cache
    CACHE PATH "Where the VM test keeps Debian's kernel between runs")

if(TARGET orvane_linux_os)
  set(_vm ${PROJECT_SOURCE_DIR}/tests/vm)
  add_executable(vm_drive_probe
    ${_vm}/vm_drive_probe.cpp
    ${_vm}/host_link.cpp
    ${_vm}/real_drive_rig.cpp
  )
  target_include_directories(vm_drive_probe PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(vm_drive_probe PRIVATE orvane_linux_os orvane_core GTest::gtest_main)
  target_link_options(vm_drive_probe PRIVATE -static)

  add_test(NAME vm_cdrom_driver
           COMMAND bash ${_vm}/run_vm_test.sh $<TARGET_FILE:vm_drive_probe>
                   ${CMAKE_CURRENT_BINARY_DIR}/vm-run ${ORVANE_VM_CACHE})
  set_tests_properties(vm_cdrom_driver PROPERTIES TIMEOUT 300 LABELS vm)
endif()
