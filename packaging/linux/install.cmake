# The Linux install: the program in bin, the help page in share/orvane (where the installed
# program looks for it), the desktop entry, the icon theme's pictures drawn by the icon
# tool, the AppStream metainfo, the manual page and the Debian copyright and changelog; and
# CPack's Debian package of all that, its Depends computed by dpkg-shlibdeps.
include(GNUInstallDirs)

set(ORVANE_APP_ID example.orvane.Orvane)
set(ORVANE_HOMEPAGE https://orvane.example/)
set(ORVANE_MAINTAINER "The Orvane developers <maintainers@orvane.example>")
set(out ${CMAKE_CURRENT_BINARY_DIR})

install(TARGETS orvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/Help.htm DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane)

configure_file(${CMAKE_CURRENT_LIST_DIR}/${ORVANE_APP_ID}.desktop.in
               ${out}/${ORVANE_APP_ID}.desktop @ONLY)
install(FILES ${out}/${ORVANE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# Completion of the options and commands in bash, found by bash-completion by the name.
install(FILES ${CMAKE_CURRENT_LIST_DIR}/orvane.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME orvane)
configure_file(${CMAKE_CURRENT_LIST_DIR}/${ORVANE_APP_ID}.metainfo.xml.in
               ${out}/${ORVANE_APP_ID}.metainfo.xml @ONLY)
install(FILES ${out}/${ORVANE_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon theme's sizes, each drawn at its own size rather than scaled from one picture.
set(generated)
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${out}/icons/${size}x${size}/${ORVANE_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out}/icons/${size}x${size}
    COMMAND ${ORVANE_ICON_TOOL} png ${size} ${png}
    DEPENDS ${ORVANE_ICON_TOOL_TARGET}
    COMMENT "Drawing the ${size}x${size} icon")
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  list(APPEND generated ${png})
endforeach()

# Manual page and changelog are compressed as Debian wants them: gzip -9, no name or time
# stamp inside, so the same sources give the same bytes.
execute_process(COMMAND date -u -R -d "${ORVANE_RELEASE_DATE}"
                OUTPUT_VARIABLE ORVANE_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE)
configure_file(${CMAKE_CURRENT_LIST_DIR}/orvane.1.in ${out}/orvane.1 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog.in ${out}/changelog @ONLY)
foreach(name orvane.1 changelog)
  add_custom_command(OUTPUT ${out}/${name}.gz
    COMMAND gzip -9 -n -c ${out}/${name} > ${out}/${name}.gz
    DEPENDS ${out}/${name}
    COMMENT "Compressing ${name}")
  list(APPEND generated ${out}/${name}.gz)
endforeach()
install(FILES ${out}/orvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The copyright file in Debian's machine-readable form, its licence text read from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
string(REGEX REPLACE "^MIT License\n\n[^\n]*\n\n" "" licence "${licence}")
string(REGEX REPLACE "\n\n" "\n.\n" licence "${licence}")
string(REGEX REPLACE "\n$" "" licence "${licence}")
string(REGEX REPLACE "\n" "\n " licence " ${licence}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
file(WRITE ${out}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: Orvane
Source: ${ORVANE_HOMEPAGE}
Comment: The licence is the file LICENSE of the source tree (the MIT licence).

Files: *
Copyright: 2026 The Orvane developers
License: Expat
${licence}
")
install(FILES ${out}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(orvane_desktop_files ALL DEPENDS ${generated})

# ---- The Debian package -------------------------------------------------------------------
# It holds every install() rule of the tree, so a helper installed elsewhere (under
# ${CMAKE_INSTALL_LIBEXECDIR}/orvane, say) goes into the package without a change here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvane)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DIRECTORY ${ORVANE_PACKAGE_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_CONTACT "${ORVANE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "open, close and lock CD/DVD drive trays from the system tray")
set(CPACK_PACKAGE_DESCRIPTION
"Orvane lives in the system tray as a small compact disc. It opens, closes
and locks the trays of the computer's CD and DVD drives, watches the primary
drive for a disc, shows the disc's label and space in a balloon, and can
close an open tray again after a chosen number of seconds.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ORVANE_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt loads its display platform as a plugin, which no library link names: on a Wayland session
# without Xwayland the program needs Qt's wayland platform, a package of its own.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
