# The program's icon: a .ico made at build time from the pictures drawn for
# it (forms/), in the program's resources as PROGRAM_ICON (src/win32/ProgramIcon.h)
# and beside it for the installer.
find_program(PYTHON3 python3 REQUIRED)
set(PROGRAM_ICON_FILE ${CMAKE_BINARY_DIR}/dlina-stroki.ico)
set(icon_pictures ${PROJECT_SOURCE_DIR}/forms/icon-16.xpm ${PROJECT_SOURCE_DIR}/forms/icon-24.xpm
                  ${PROJECT_SOURCE_DIR}/forms/icon.xpm)
set(icon_tool ${PROJECT_SOURCE_DIR}/packaging/windows/make_ico.py)
add_custom_command(OUTPUT ${PROGRAM_ICON_FILE}
    COMMAND ${PYTHON3} ${icon_tool} ${PROGRAM_ICON_FILE} 16,24,32,48,64 ${icon_pictures}
    DEPENDS ${icon_tool} ${icon_pictures}
    COMMENT "Making the program's icon")
add_custom_target(windows_icon ALL DEPENDS ${PROGRAM_ICON_FILE})

enable_language(RC)
# Adds the icon to the resources of a program target.
function(add_program_icon target)
    target_sources(${target} PRIVATE ${WIN32_SOURCE_DIR}/ProgramIcon.rc)
    set_source_files_properties(${WIN32_SOURCE_DIR}/ProgramIcon.rc PROPERTIES OBJECT_DEPENDS ${PROGRAM_ICON_FILE})
    target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR} ${WIN32_SOURCE_DIR})
    add_dependencies(${target} windows_icon)
endfunction()
if(TARGET dlina-stroki)
    add_program_icon(dlina-stroki)
endif()
