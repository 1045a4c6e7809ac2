# The program's target, dlina-stroki (a WIN32 executable): the windows on the
# Win32 API (src/win32/) and the shared units, linking dlina_win32_edit. Until
# it is here the tree builds the count, the field and their tests alone.
