# The program's windows on the Win32 layer, built as the program builds them
# and driven with window messages under Wine (included by CMakeLists.txt here).
add_executable(tst_win32forms tst_win32forms.cpp Checks.h WindowDriver.cpp WindowDriver.h)
target_link_libraries(tst_win32forms PRIVATE dlina_win32_units)
set_target_properties(tst_win32forms PROPERTIES CROSSCOMPILING_EMULATOR "${wine_run}")
add_test(NAME windows_forms COMMAND tst_win32forms)
set_tests_properties(windows_forms PROPERTIES TIMEOUT 300)
