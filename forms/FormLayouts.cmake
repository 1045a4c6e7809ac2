# dlina_layouts: the layouts of the program's three windows as tables
# (src/layer/FormLayout.h), made from their Designer files at build time by
# tools/ui_to_layout.py. The one source of the layouts for every window
# layer, included by each build tree (with the layer, if the tree has not
# included it yet).
if(NOT TARGET dlina_layer)
    include(${CMAKE_CURRENT_LIST_DIR}/../src/layer/Layer.cmake)
endif()
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(form_layout_generator ${CMAKE_CURRENT_LIST_DIR}/../tools/ui_to_layout.py)
set(form_layout_dir ${CMAKE_CURRENT_BINARY_DIR}/forms)
set(form_layout_names FormGeneral FormOptions FormAbout)
set(form_layout_sources ${form_layout_dir}/FormLayouts.h)
add_custom_command(OUTPUT ${form_layout_dir}/FormLayouts.h
    COMMAND ${CMAKE_COMMAND} -E make_directory ${form_layout_dir}
    COMMAND Python3::Interpreter ${form_layout_generator} --header ${form_layout_dir}/FormLayouts.h
            ${form_layout_names}
    DEPENDS ${form_layout_generator}
    COMMENT "Declaring the windows' layouts")
foreach(form IN LISTS form_layout_names)
    set(table ${form_layout_dir}/${form}Layout.cpp)
    add_custom_command(OUTPUT ${table}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${form_layout_dir}
        COMMAND Python3::Interpreter ${form_layout_generator} ${CMAKE_CURRENT_LIST_DIR}/${form}.ui ${table}
        DEPENDS ${form_layout_generator} ${CMAKE_CURRENT_LIST_DIR}/${form}.ui
        COMMENT "Making the layout table of ${form}")
    list(APPEND form_layout_sources ${table})
endforeach()

add_library(dlina_layouts STATIC ${form_layout_sources})
target_include_directories(dlina_layouts PUBLIC ${form_layout_dir})
target_link_libraries(dlina_layouts PUBLIC dlina_layer)
