# Installing the programs with their data and their place on the desktop, and the Debian package of them.
#
#   cmake --install build [--prefix DIR]   bin/ulitsa, bin/ulitsa-cli, share/ulitsa/DataFiles, the desktop
#                                          entry, the application icon and the street file type
#   cd build && cpack -G DEB               ulitsa_<version>_<arch>.deb, installing under /usr
include(GNUInstallDirs)

install(TARGETS ulitsa-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET ulitsa)
  install(TARGETS ulitsa RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES data/desktop/ulitsa.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES data/desktop/ulitsa.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  install(FILES data/desktop/ulitsa-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME ulitsa.xml)
endif()

set(CPACK_PACKAGE_NAME ulitsa)
set(CPACK_PACKAGE_VENDOR "Ulitsa")
set(CPACK_PACKAGE_CONTACT "Ulitsa developers <ulitsa@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Street passports: a plan of a street's road objects and their inventory")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The Debian 12 packages the programs load (the Qt platform and image plugins come with libqt6gui6 and
# libqt6svg6), the fonts that the labels are drawn with and Qt's own translations of the standard dialogs.
set(ULITSA_DEB_DEPENDS libc6 libstdc++6 libgcc-s1 libfreetype6 libfontconfig1 fonts-liberation2 libgdal32)
list(APPEND ULITSA_DEB_DEPENDS libemf2svg1 libwmf-0.2-7)
if(TARGET ulitsa)
  list(APPEND ULITSA_DEB_DEPENDS "libqt6core6 (>= 6.4)" libqt6gui6 libqt6widgets6 libqt6opengl6
       libqt6openglwidgets6 libqt6svg6 libgl1 qt6-translations-l10n)
endif()
list(JOIN ULITSA_DEB_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
include(CPack)
