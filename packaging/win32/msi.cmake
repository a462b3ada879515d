# The Windows installer: an MSI built by wixl (Debian's msitools) from orvane.wxs, beside the
# zip in build/package/, with the winget manifest that publishes it. Its custom actions are a
# small DLL of our own stored inside the package. A second package of a lower version, built
# the same way, lets the tests check an upgrade in place.
find_program(ORVANE_WIXL wixl)
find_program(ORVANE_MSIBUILD msibuild)
find_program(ORVANE_MSIINFO msiinfo)

add_library(orvane_installer_actions SHARED ${CMAKE_CURRENT_LIST_DIR}/installer_actions.cpp)
target_compile_options(orvane_installer_actions PRIVATE -Wshadow -Wconversion
                       -Wold-style-cast -Wpedantic)
target_compile_definitions(orvane_installer_actions PRIVATE WIN32_LEAN_AND_MEAN UNICODE)
target_link_libraries(orvane_installer_actions PRIVATE msi)
# Plain export names (no @4), and no MinGW runtime DLL the installer would have to find.
target_link_options(orvane_installer_actions PRIVATE -static -Wl,--kill-at)
set_target_properties(orvane_installer_actions PROPERTIES PREFIX "")

set(ORVANE_MSI ${ORVANE_PACKAGE_DIR}/orvane-${PROJECT_VERSION}-win32.msi)
set(ORVANE_OLDER_MSI_VERSION 0.0.1)  # below every release: the package an upgrade replaces
set(ORVANE_OLDER_MSI ${CMAKE_BINARY_DIR}/msi-test/orvane-${ORVANE_OLDER_MSI_VERSION}-win32.msi)
set(ORVANE_WINGET_DIR ${ORVANE_PACKAGE_DIR}/winget)
set(ORVANE_RELEASE_URL "https://orvane.example/download"
    CACHE STRING "Folder address the Windows packages are published under (winget manifest)")

# orvane_msi_rule(OUTPUT VERSION STAGE_FOLDER)
function(orvane_msi_rule output version stage)
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DWIXL=${ORVANE_WIXL} -DMSIBUILD=${ORVANE_MSIBUILD}
            -DSTRIP=${CMAKE_STRIP} -DWXS=${CMAKE_CURRENT_LIST_DIR}/orvane.wxs
            -DSTAGE=${stage} -DOUT=${output} -DVERSION=${version}
            -DPRODUCT_PAGE=${ORVANE_PRODUCT_PAGE}
            "-DFILES=$<TARGET_FILE:orvane>|${CMAKE_BINARY_DIR}/Help.htm|${out}/README.txt|${out}/LICENSE.txt|${ORVANE_ICO}|$<TARGET_FILE:orvane_installer_actions>"
            -P ${CMAKE_CURRENT_LIST_DIR}/build_msi.cmake
    DEPENDS orvane orvane_installer_actions orvane_text_files orvane_icon_file
            ${CMAKE_CURRENT_LIST_DIR}/orvane.wxs ${CMAKE_CURRENT_LIST_DIR}/build_msi.cmake
            ${PROJECT_SOURCE_DIR}/docs/Help.htm
    COMMENT "Building the Windows installer ${output}" VERBATIM)
endfunction()

if(ORVANE_WIXL AND ORVANE_MSIBUILD AND ORVANE_MSIINFO)
  orvane_msi_rule(${ORVANE_MSI} ${PROJECT_VERSION} ${CMAKE_BINARY_DIR}/msi-stage)
  add_custom_command(OUTPUT ${ORVANE_WINGET_DIR}/Orvane.Orvane.installer.yaml
    COMMAND ${CMAKE_COMMAND} -DMSI=${ORVANE_MSI} -DMSIINFO=${ORVANE_MSIINFO}
            -DVERSION=${PROJECT_VERSION} -DOUT=${ORVANE_WINGET_DIR}
            -DURL=${ORVANE_RELEASE_URL}/orvane-${PROJECT_VERSION}-win32.msi
            -DPRODUCT_PAGE=${ORVANE_PRODUCT_PAGE}
            -P ${CMAKE_CURRENT_LIST_DIR}/winget_manifest.cmake
    DEPENDS ${ORVANE_MSI} ${CMAKE_CURRENT_LIST_DIR}/winget_manifest.cmake
    COMMENT "Writing the winget manifest for ${ORVANE_MSI}" VERBATIM)
  add_custom_target(orvane_msi DEPENDS ${ORVANE_WINGET_DIR}/Orvane.Orvane.installer.yaml)

  if(PROJECT_VERSION VERSION_GREATER ORVANE_OLDER_MSI_VERSION)
    orvane_msi_rule(${ORVANE_OLDER_MSI} ${ORVANE_OLDER_MSI_VERSION}
                    ${CMAKE_BINARY_DIR}/msi-stage-older)
    add_custom_target(orvane_msi_older DEPENDS ${ORVANE_OLDER_MSI})
  endif()
else()
  message(STATUS "wixl, msibuild or msiinfo not found: no Windows installer (tools/install-deps.sh)")
endif()
