# The program's target, dlina-stroki (a WIN32 executable): the windows on the
# Win32 API (src/win32/) and the shared units, linking dlina_win32_edit.

# What the windows are written in, and their layouts made from forms/*.ui
# (the layouts' file brings the layer with it).
include(${PROJECT_SOURCE_DIR}/forms/FormLayouts.cmake)

# The window layer on the Win32 API: forms, the standard controls, the
# message loop and modality.
add_library(dlina_win32_forms STATIC
    ${WIN32_SOURCE_DIR}/ControlWindow.cpp ${WIN32_SOURCE_DIR}/ControlWindow.h
    ${WIN32_SOURCE_DIR}/ErrorBox.cpp ${WIN32_SOURCE_DIR}/ErrorBox.h
    ${WIN32_SOURCE_DIR}/FormWindow.cpp ${WIN32_SOURCE_DIR}/FormWindow.h
    ${WIN32_SOURCE_DIR}/Forms.h
    ${WIN32_SOURCE_DIR}/MessageLoop.cpp ${WIN32_SOURCE_DIR}/MessageLoop.h
    ${WIN32_SOURCE_DIR}/Modality.cpp ${WIN32_SOURCE_DIR}/Modality.h
    ${WIN32_SOURCE_DIR}/ShowState.cpp ${WIN32_SOURCE_DIR}/ShowState.h
    ${WIN32_SOURCE_DIR}/StdCtrls.h
    ${WIN32_SOURCE_DIR}/TApplication.cpp ${WIN32_SOURCE_DIR}/TApplication.h
    ${WIN32_SOURCE_DIR}/TButton.cpp
    ${WIN32_SOURCE_DIR}/TControl.cpp
    ${WIN32_SOURCE_DIR}/TEdit.cpp
    ${WIN32_SOURCE_DIR}/TForm.cpp ${WIN32_SOURCE_DIR}/TForm.h
    ${WIN32_SOURCE_DIR}/TFormLoad.cpp
    ${WIN32_SOURCE_DIR}/TGroupBox.cpp
    ${WIN32_SOURCE_DIR}/TLabel.cpp
    ${WIN32_SOURCE_DIR}/TRadioButton.cpp
    ${WIN32_SOURCE_DIR}/WindowColor.cpp ${WIN32_SOURCE_DIR}/WindowColor.h
    ${WIN32_SOURCE_DIR}/WindowFont.cpp ${WIN32_SOURCE_DIR}/WindowFont.h
    ${WIN32_SOURCE_DIR}/WindowFrame.cpp ${WIN32_SOURCE_DIR}/WindowFrame.h
    ${WIN32_SOURCE_DIR}/WindowHandles.h
)
target_include_directories(dlina_win32_forms PUBLIC ${WIN32_SOURCE_DIR})
target_link_libraries(dlina_win32_forms PUBLIC dlina_layer dlina_win32_edit dlina_build gdi32 user32)

# The program's three windows, the same units as on Linux, on the Win32 layer.
add_library(dlina_win32_units STATIC
    ${PROJECT_SOURCE_DIR}/src/ProgramForms.cpp ${PROJECT_SOURCE_DIR}/src/ProgramForms.h
    ${PROJECT_SOURCE_DIR}/src/Unit1.cpp ${PROJECT_SOURCE_DIR}/src/Unit1.h
    ${PROJECT_SOURCE_DIR}/src/Unit2.cpp ${PROJECT_SOURCE_DIR}/src/Unit2.h
    ${PROJECT_SOURCE_DIR}/src/Unit3.cpp ${PROJECT_SOURCE_DIR}/src/Unit3.h
)
target_include_directories(dlina_win32_units PUBLIC ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(dlina_win32_units PUBLIC dlina_win32_forms dlina_count PRIVATE dlina_layouts)

add_executable(dlina-stroki WIN32
    ${PROJECT_SOURCE_DIR}/src/main.cpp
    ${PROJECT_SOURCE_DIR}/src/MemoryTuning.cpp ${PROJECT_SOURCE_DIR}/src/MemoryTuning.h
)
target_link_libraries(dlina-stroki PRIVATE dlina_win32_units)
