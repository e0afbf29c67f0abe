# Installation layout and the Debian package (cpack -G DEB).
include(GNUInstallDirs)

set(TAMAREL_ICON_DIR ${CMAKE_BINARY_DIR}/client/generated/icons)
install(FILES ${CMAKE_SOURCE_DIR}/client/platform/linux/tamarel.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(edge 32 64 128 256)
  install(FILES ${TAMAREL_ICON_DIR}/${edge}x${edge}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${edge}x${edge}/apps RENAME tamarel.png)
endforeach()
install(FILES ${TAMAREL_ICON_DIR}/256x256@2x.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/512x512/apps RENAME tamarel.png)

if(APPLE)
  configure_file(${CMAKE_SOURCE_DIR}/client/platform/macos/Info.plist.in ${CMAKE_BINARY_DIR}/Info.plist @ONLY)
  set_target_properties(tamarel PROPERTIES MACOSX_BUNDLE ON
                        MACOSX_BUNDLE_INFO_PLIST ${CMAKE_BINARY_DIR}/Info.plist)
endif()

set(CPACK_PACKAGE_NAME tamarel)
set(CPACK_PACKAGE_VENDOR "Tamarel")
set(CPACK_PACKAGE_CONTACT "Tamarel developers <dev@tamarel.ae>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop ERP for UAE businesses: sales, purchases, inventory, finance, VAT")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION office)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_LICENSE "GPL-3.0-or-later")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
include(CPack)
