# Installing the program as a desktop program; debian/ packages what this installs.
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
install(FILES ${CMAKE_BINARY_DIR}/dlina-stroki.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES debian/copyright ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${doc_dir})
