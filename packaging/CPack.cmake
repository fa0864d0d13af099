# Desktop integration and the Debian package. Included from the top-level
# CMakeLists.txt after the programs' own install rules.
include(GNUInstallDirs)

# The menu entries take the programs' names from CMake.
foreach(program tarvel-repair tarvel-check)
  configure_file(${CMAKE_CURRENT_LIST_DIR}/${program}.desktop.in ${PROJECT_BINARY_DIR}/packaging/${program}.desktop @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/packaging/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/Docs.cmake)

# Whoever builds the package for a distribution names themselves here.
set(TARVEL_MAINTAINER "tarvel-repair developers <tarvel-repair@example.org>" CACHE STRING
    "Maintainer of the Debian package, as: Name <mail address>")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "tarvel-repair developers")
set(CPACK_PACKAGE_CONTACT "${TARVEL_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "Restores lost item UNOs of an IMAGE file from a backup IMAGE file or from
the attribute table other.dbf, and rebuilds a lost STRUCT outline. Each
repair writes a new file beside its input and never changes the input.
Comes with a window (tarvel-repair), a window that tells which repair the
data need and carries it out on request (tarvel-check) and a command-line
program (tarvel-repair-cli).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The GTK platform theme gives the window the native look and file dialog on
# GTK desktops; Qt picks the desktop's own theme by itself.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "qt6-gtk-platformtheme")

# Qt's Russian texts for its file dialog and context menus; the libraries
# come from dpkg-shlibdeps, which adds them to this list.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
find_program(TARVEL_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(TARVEL_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  # Without dpkg-shlibdeps, the Qt 6 run-time packages of Debian 12.
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS
    ", libqt6widgets6 (>= 6.4), libqt6gui6 (>= 6.4), libqt6core6 (>= 6.4), libstdc++6, libc6")
endif()

include(CPack)
