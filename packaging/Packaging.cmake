# A Debian package through CPack (scripts/package). Its dependencies are read
# from the shared libraries by dpkg-shlibdeps; the CJK font lets the Chinese
# texts show, and xdg-utils opens the output folder and the help page.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME reelsmith)
set(CPACK_PACKAGE_VENDOR "The Reelsmith developers")
set(CPACK_PACKAGE_CONTACT "The Reelsmith developers <reelsmith@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "one-window video converter to H.264/AAC MP4")
set(CPACK_PACKAGE_DESCRIPTION "Reelsmith converts video files to H.264/AAC MP4, letterboxed into the \
chosen frame, from one window or headless through reelsmith-cli.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://github.com/reelsmith/reelsmith")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, xdg-utils, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
