# What both Windows toolchains share: the POSIX-thread compilers of WINDOWS_TRIPLE
# (the win32-thread ones lack std::mutex) and a static runtime, so that a
# program is one .exe needing only the system's libraries. A program entered
# by wmain or wWinMain links dlina_unicode_entry (-municode, windows/CMakeLists.txt).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR ${WINDOWS_TRIPLE})
set(CMAKE_C_COMPILER ${WINDOWS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${WINDOWS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${WINDOWS_TRIPLE}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${WINDOWS_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")
