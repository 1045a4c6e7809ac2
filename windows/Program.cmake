# The program's target, dlina-stroki: a WIN32 executable of the windows on the
# Win32 API (src/win32/) and the shared units, linking dlina_win32_edit and
# dlina_unicode_entry (wWinMain). Its tests under Wine use WINE_RUN. Once the
# target is here, windows/Icon.cmake gives it the icon and
# packaging/windows/Delivery.cmake packs it into the .zip and the installer;
# until then the tree builds and tests the count and the field alone.
