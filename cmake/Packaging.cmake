# The Debian package: `cpack -G DEB` in a build folder makes
# quillane_<version>_<arch>.deb of everything `cmake --install` puts under
# /usr. The libraries it links are found by dpkg-shlibdeps (Debian
# dpkg-dev); what it needs beside them at run time is declared here.
set(CPACK_PACKAGE_NAME quillane)
set(CPACK_PACKAGE_VENDOR "Quillane developers")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "wallpaper wizard for HDD car-navigation units")
set(CPACK_PACKAGE_DESCRIPTION
  "Quillane turns your own photos into wallpapers for an HDD car-navigation
unit: a user wallpaper behind the audio screen and an opening picture at
start-up, written onto a memory card in the folder layout the unit reads or
into a folder on the PC. The wizard edits and composes pictures and shows
them on a mock-up of the unit's screen; quillane-cli does the same without
windows.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Whoever builds a package names themselves:
# -DQUILLANE_DEBIAN_MAINTAINER="Name <address>".
set(QUILLANE_DEBIAN_MAINTAINER "Quillane developers" CACHE STRING
  "The Debian package's Maintainer field")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUILLANE_DEBIAN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins (the window system), Qt's Japanese texts and the
# Japanese font the wizard draws with.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n, fonts-ipafont-gothic")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

# The licence goes with the program.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quillane)

include(CPack)
