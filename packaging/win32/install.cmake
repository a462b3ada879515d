# The Windows program's resources (icon, manifest, version) and its zip archive: orvane.exe,
# Help.htm beside it (where the help command looks), the README and the licence as text.
set(out ${CMAKE_CURRENT_BINARY_DIR})
set(ORVANE_ICO ${out}/orvane.ico)
set(ORVANE_MANIFEST ${out}/orvane.exe.manifest)
set(ORVANE_VERSION_4 ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0)
set(ORVANE_VERSION_COMMAS
    ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)

add_custom_command(OUTPUT ${ORVANE_ICO}
  COMMAND ${ORVANE_ICON_TOOL} ico ${ORVANE_ICO} 16 32 48 256
  DEPENDS ${ORVANE_ICON_TOOL_TARGET}
  COMMENT "Drawing the program's icon")
add_custom_target(orvane_icon_file DEPENDS ${ORVANE_ICO})
configure_file(${CMAKE_CURRENT_LIST_DIR}/orvane.exe.manifest.in ${ORVANE_MANIFEST} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/orvane.rc.in ${out}/orvane.rc @ONLY)

target_sources(orvane PRIVATE ${out}/orvane.rc)
add_dependencies(orvane orvane_icon_file)
set_source_files_properties(${out}/orvane.rc TARGET_DIRECTORY orvane PROPERTIES
                            OBJECT_DEPENDS "${ORVANE_ICO};${ORVANE_MANIFEST}")

foreach(pair "README.md;README.txt" "LICENSE;LICENSE.txt")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${out}/${target}
    COMMAND ${CMAKE_COMMAND} -DIN=${PROJECT_SOURCE_DIR}/${source} -DOUT=${out}/${target}
            -P ${CMAKE_CURRENT_LIST_DIR}/text_file.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/${source} ${CMAKE_CURRENT_LIST_DIR}/text_file.cmake)
  list(APPEND texts ${out}/${target})
endforeach()
add_custom_target(orvane_text_files ALL DEPENDS ${texts})

install(TARGETS orvane RUNTIME DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/docs/Help.htm ${texts} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME orvane-${PROJECT_VERSION}-win32)
set(CPACK_PACKAGE_DIRECTORY ${ORVANE_PACKAGE_DIR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)

# The MSI installer and its winget manifest (`make package`).
include(${CMAKE_CURRENT_LIST_DIR}/msi.cmake)
