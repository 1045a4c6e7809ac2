# Installing the program as a desktop program, and its Debian package.
include(GNUInstallDirs)

set(ICON_SIZES 32 64 128 256)
add_executable(make_icons packaging/make_icons.cpp)
target_link_libraries(make_icons PRIVATE Qt6::Gui)
set(icon_files)
foreach(size IN LISTS ICON_SIZES)
    list(APPEND icon_files ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/${APPLICATION_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
    COMMAND make_icons ${CMAKE_SOURCE_DIR}/forms/icon.xpm ${CMAKE_BINARY_DIR}/icons ${APPLICATION_ID} ${ICON_SIZES}
    DEPENDS make_icons ${CMAKE_SOURCE_DIR}/forms/icon.xpm
    COMMENT "Making the icon's sizes for the icon theme")
add_custom_target(icons ALL DEPENDS ${icon_files})

install(TARGETS dlina-stroki RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/${APPLICATION_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${APPLICATION_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dlina-stroki)
set(CPACK_PACKAGE_VENDOR "Корвелин")
set(CPACK_PACKAGE_CONTACT "Корвелин <dlina-stroki@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Counts the characters of a line of text (Длина строки)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# What the libraries do not name: the X11 platform plugin and the window font.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, fonts-liberation2")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
