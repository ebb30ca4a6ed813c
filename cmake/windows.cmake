# The Windows build (tools/build_windows.sh cross-compiles it with cmake/mingw-w64-x86_64.cmake):
# SDL2 and SDL2_mixer through their own CMake packages, built from Debian's sources into the
# prefix ZUB_WINDOWS_DEPS, and the C and C++ runtimes linked into every program, so that a
# player needs nothing beside the game but the two SDL DLLs.
set(ZUB_WINDOWS_DEPS "" CACHE PATH "The prefix SDL2 and SDL2_mixer (and GoogleTest) were built into for Windows")
list(APPEND CMAKE_PREFIX_PATH ${ZUB_WINDOWS_DEPS})
find_package(SDL2 CONFIG REQUIRED)
find_package(SDL2_mixer CONFIG REQUIRED)

# The DLLs beside the programs in the build folder, where Windows looks for them first.
file(GLOB sdl_dlls ${ZUB_WINDOWS_DEPS}/bin/*.dll)
file(COPY ${sdl_dlls} DESTINATION ${CMAKE_BINARY_DIR})

# One target for both libraries under the name the Linux build's pkg-config gives them.
# SDL_MAIN_HANDLED: the programs' own main is the entry, not SDL's SDL_main renaming.
add_library(zub_sdl2 INTERFACE)
target_link_libraries(zub_sdl2 INTERFACE SDL2::SDL2 SDL2_mixer::SDL2_mixer)
target_compile_definitions(zub_sdl2 INTERFACE SDL_MAIN_HANDLED)
add_library(PkgConfig::SDL2 ALIAS zub_sdl2)

# Windows 7's API and later; Unicode names throughout (the wide-character calls are spelled out).
add_compile_definitions(_WIN32_WINNT=0x0601 WINVER=0x0601 UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)
# libgcc, libstdc++ and winpthread inside each program: no mingw DLL to ship.
add_link_options(-static)

# Programs built here run on Linux under Wine (ctest, gtest discovery): tests/build/wine_run.sh,
# with a Wine prefix of the build's own.
if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR bash ${CMAKE_SOURCE_DIR}/tests/build/wine_run.sh ${CMAKE_BINARY_DIR}/wine-prefix)
endif()
