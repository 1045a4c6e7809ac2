# The program's windows on the Win32 layer, built as the program builds them
# and driven with window messages under Wine (included by CMakeLists.txt here).
add_executable(tst_win32forms tst_win32forms.cpp Checks.h WindowDriver.cpp WindowDriver.h)
target_link_libraries(tst_win32forms PRIVATE dlina_win32_units)
add_program_icon(tst_win32forms)
set_target_properties(tst_win32forms PROPERTIES CROSSCOMPILING_EMULATOR "${WINE_RUN};wine")
add_test(NAME windows_forms COMMAND tst_win32forms)
set_tests_properties(windows_forms PROPERTIES TIMEOUT 120)

# The program as a user meets it: real X input (xdotool) into its windows
# under Wine, the length read back from the label by a small helper.
add_executable(window_text window_text.cpp)
target_link_libraries(window_text PRIVATE dlina_build dlina_unicode_entry gdi32)
add_test(NAME windows_user_input
         COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/user-input.sh ${LINUX_BUILD_DIR}/tests/support/with_x_display
                 $<TARGET_FILE:dlina-stroki> $<TARGET_FILE:window_text>)
set_tests_properties(windows_user_input PROPERTIES TIMEOUT 120)
