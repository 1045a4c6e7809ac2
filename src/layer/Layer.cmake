# dlina_layer: what the program's windows are written in whatever the toolkit
# beneath: texts, colours, events, layouts as data and the binding of a
# window's members and handlers to its layout. No toolkit, no platform.
add_library(dlina_layer STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Events.h
    ${CMAKE_CURRENT_LIST_DIR}/FormBinding.cpp ${CMAKE_CURRENT_LIST_DIR}/FormBinding.h
    ${CMAKE_CURRENT_LIST_DIR}/FormLayout.h
    ${CMAKE_CURRENT_LIST_DIR}/ModalResult.h
    ${CMAKE_CURRENT_LIST_DIR}/String.cpp ${CMAKE_CURRENT_LIST_DIR}/String.h
    ${CMAKE_CURRENT_LIST_DIR}/TColor.h
)
target_include_directories(dlina_layer PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_compile_features(dlina_layer PUBLIC cxx_std_20)
if(TARGET dlina_build)
    target_link_libraries(dlina_layer PUBLIC dlina_build)
endif()
