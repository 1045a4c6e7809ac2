# The Windows program delivered as a Windows user expects: a .zip with the
# program, its licence and a short read-me, and an installer made with NSIS
# (installer.nsi), both into WINDOWS_DELIVERY_DIR and named for 32 or 64 bits.
set(WINDOWS_DELIVERY_DIR ${CMAKE_BINARY_DIR} CACHE PATH "Where the .zip and the installer are written")
set(WINDOWS_DELIVERED_TARGET dlina-stroki CACHE STRING "The program target that the .zip and the installer carry")
if(NOT TARGET ${WINDOWS_DELIVERED_TARGET})
    return()
endif()
find_program(MAKENSIS makensis REQUIRED)
if(WINDOWS_TRIPLE MATCHES "^x86_64")
    set(bits 64)
else()
    set(bits 32)
endif()
set(delivery_name dlina-stroki-${PROJECT_VERSION}-win${bits})
set(WINDOWS_ZIP ${WINDOWS_DELIVERY_DIR}/${delivery_name}.zip)
set(WINDOWS_INSTALLER ${WINDOWS_DELIVERY_DIR}/${delivery_name}-setup.exe)

# The texts as Windows' own programs read them: CR LF line ends.
set(texts ${CMAKE_BINARY_DIR}/delivery)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${texts}/LICENSE.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt ${texts}/README.txt @ONLY NEWLINE_STYLE CRLF)

set(program $<TARGET_FILE:${WINDOWS_DELIVERED_TARGET}>)
set(stage ${texts}/${delivery_name})
add_custom_command(OUTPUT ${WINDOWS_ZIP}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${stage}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${stage}
    COMMAND ${CMAKE_COMMAND} -E copy ${program} ${stage}/dlina-stroki.exe
    COMMAND ${CMAKE_COMMAND} -E copy ${texts}/LICENSE.txt ${texts}/README.txt ${stage}
    COMMAND ${CMAKE_COMMAND} -E tar cf ${WINDOWS_ZIP} --format=zip --mtime=2000-01-01 ${delivery_name}
    WORKING_DIRECTORY ${texts}
    DEPENDS ${WINDOWS_DELIVERED_TARGET} ${texts}/LICENSE.txt ${texts}/README.txt
    COMMENT "Packing ${delivery_name}.zip")

set(script ${CMAKE_CURRENT_LIST_DIR}/installer.nsi)
add_custom_command(OUTPUT ${WINDOWS_INSTALLER}
    COMMAND ${MAKENSIS} -V2 -DPROGRAM=${program} -DICON=${PROGRAM_ICON_FILE} -DLICENSE=${texts}/LICENSE.txt
            -DREADME=${texts}/README.txt -DOUTPUT=${WINDOWS_INSTALLER} -DVERSION=${PROJECT_VERSION} -DBITS=${bits}
            ${script}
    DEPENDS ${WINDOWS_DELIVERED_TARGET} ${script} ${PROGRAM_ICON_FILE} ${texts}/LICENSE.txt ${texts}/README.txt
    COMMENT "Making ${delivery_name}-setup.exe")
add_custom_target(windows_delivery ALL DEPENDS ${WINDOWS_ZIP} ${WINDOWS_INSTALLER})

if(BUILD_TESTING OR NOT DEFINED BUILD_TESTING)
    add_test(NAME windows_installer
             COMMAND ${WINE_RUN} ${CMAKE_CURRENT_LIST_DIR}/installer-test.sh ${WINDOWS_INSTALLER} ${program} ${bits})
    set_tests_properties(windows_installer PROPERTIES TIMEOUT 300)
endif()
