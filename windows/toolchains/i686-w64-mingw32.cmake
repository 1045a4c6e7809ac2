# Cross build for 32-bit Windows with Debian's mingw-w64 compilers.
set(WINDOWS_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
