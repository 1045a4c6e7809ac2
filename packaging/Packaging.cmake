# Installing the program as a desktop program; debian/ packages what this installs.
include(GNUInstallDirs)

# The icon: drawn for 16, 22 and 24 pixels and as the 32 x 32 icon itself; the
# larger sizes are whole multiples of those. Made once here, both for the icon
# theme and for the windows, which load them from the program's resources.
set(ICON_SIZES 16 22 24 32 48 64 128 256) # as src/IconSizes.h has them
set(icon_pictures forms/icon-16.xpm forms/icon-22.xpm forms/icon-24.xpm forms/icon.xpm)
add_executable(make_icons packaging/make_icons.cpp src/IconSizes.cpp)
target_include_directories(make_icons PRIVATE src)
target_link_libraries(make_icons PRIVATE Qt6::Gui dlina_build)
set(icon_files)
foreach(size IN LISTS ICON_SIZES)
    list(APPEND icon_files ${CMAKE_BINARY_DIR}/icons/${size}x${size}/apps/${APPLICATION_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
    COMMAND make_icons ${CMAKE_BINARY_DIR}/icons ${APPLICATION_ID} ${icon_pictures}
    DEPENDS make_icons ${icon_pictures}
    WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
    COMMENT "Making the icon's sizes")
qt_add_resources(dlina_core window_icons PREFIX / BASE ${CMAKE_BINARY_DIR} FILES ${icon_files})
add_custom_target(icons ALL DEPENDS ${icon_files})

# The manual page and the changelog, compressed as Debian keeps them.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/dlina-stroki)
foreach(document packaging/dlina-stroki.1 debian/changelog)
    get_filename_component(name ${document} NAME)
    add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}.gz
        COMMAND gzip -9 -n -c ${CMAKE_SOURCE_DIR}/${document} > ${CMAKE_BINARY_DIR}/${name}.gz
        DEPENDS ${CMAKE_SOURCE_DIR}/${document}
        COMMENT "Compressing ${name}")
endforeach()
add_custom_target(documents ALL DEPENDS ${CMAKE_BINARY_DIR}/dlina-stroki.1.gz ${CMAKE_BINARY_DIR}/changelog.gz)

install(TARGETS dlina-stroki RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES packaging/${APPLICATION_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES packaging/${APPLICATION_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${CMAKE_BINARY_DIR}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES forms/icon.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${APPLICATION_ID}.svg)
install(FILES ${CMAKE_BINARY_DIR}/dlina-stroki.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES debian/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})
