# Cross-compiling for 64-bit Windows with Debian's mingw-w64, the POSIX-threads variant (its
# C++ runtime has std::thread). Used for SDL2, SDL2_mixer, GoogleTest and the game alike.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(ZUB_MINGW_TRIPLE x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${ZUB_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZUB_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${ZUB_MINGW_TRIPLE}-windres)
set(CMAKE_ASM_COMPILER ${ZUB_MINGW_TRIPLE}-gcc-posix)

# Libraries and headers come from the cross sysroot and from the prefixes the build passes in
# CMAKE_PREFIX_PATH (SDL's own build); programs (python3, wine) from the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${ZUB_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)
