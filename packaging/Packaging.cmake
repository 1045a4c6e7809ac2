# Installing the program as a desktop program, and its Debian package.
include(GNUInstallDirs)

set(ICON_SIZES 16 22 24 32 48 64 128 256) # as src/IconSizes.h has them
add_executable(make_icons packaging/make_icons.cpp src/IconSizes.cpp)
target_include_directories(make_icons PRIVATE src)
target_link_libraries(make_icons PRIVATE Qt6::Gui dlina_build)
set(icon_files)
foreach(size IN LISTS ICON_SIZES)
    list(APPEND icon_files ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/${APPLICATION_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
    COMMAND make_icons ${CMAKE_SOURCE_DIR}/forms/icon.xpm ${CMAKE_BINARY_DIR}/icons ${APPLICATION_ID}
    DEPENDS make_icons ${CMAKE_SOURCE_DIR}/forms/icon.xpm
    COMMENT "Making the icon's sizes for the icon theme")
add_custom_target(icons ALL DEPENDS ${icon_files})

# The manual page and the changelog, compressed as Debian keeps them.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/dlina-stroki)
foreach(document dlina-stroki.1 changelog)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${document}.gz
        COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/packaging/${document} > ${CMAKE_BINARY_DIR}/${document}.gz
        DEPENDS ${CMAKE_SOURCE_DIR}/packaging/${document}
        COMMENT "Compressing ${document}")
endforeach()
add_custom_target(documents ALL DEPENDS ${CMAKE_BINARY_DIR}/dlina-stroki.1.gz ${CMAKE_BINARY_DIR}/changelog.gz)

install(TARGETS dlina-stroki RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/${APPLICATION_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${APPLICATION_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${CMAKE_BINARY_DIR}/dlina-stroki.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES packaging/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dlina-stroki)
set(CPACK_PACKAGE_VENDOR "The Длина строки developers")
# The address is at the domain the application id names.
set(CPACK_PACKAGE_CONTACT "The Длина строки developers <developers@dlinastroki.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "count the characters of a line of text")
set(CPACK_PACKAGE_DESCRIPTION
    "Длина строки (the length of a line) is a small desktop program with a Russian
user interface. Type or paste a line of text into the field of its main window,
and the label beneath the field shows, at every change, the number of
characters the line holds. A character is what a reader sees as one: a letter
with its accents, an emoji with a skin tone or a flag counts as one.
.
The Options window sets a colour for all the program's windows and a caption
for the main window.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# What the libraries do not name: the window font, the toolkit's Russian texts,
# and the X cursor library that the toolkit loads by name for the desktop's
# cursor theme. Emoji show as empty boxes without their font, and Wayland
# sessions need the toolkit's Wayland platform.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation2, qt6-translations-l10n, libxcursor1")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji, qt6-wayland")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
