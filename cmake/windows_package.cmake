# The Windows programs and the zip a player unpacks. zub.exe is a GUI program (no console
# window; tool_io_windows.cpp attaches to the parent's console for --help and --version) with
# the game's icon and version information; xmrender.exe is a console program.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(windows_gen ${CMAKE_BINARY_DIR}/generated/windows)

# The icon from the committed PNGs, by our own tool; the version resource from the project's version.
add_custom_command(OUTPUT ${windows_gen}/zub.ico
                   COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tools/art/windows_icon.py ${windows_gen}/zub.ico
                           ${CMAKE_SOURCE_DIR}/assets/icons/zub-48.png ${CMAKE_SOURCE_DIR}/assets/icons/zub-128.png
                           ${CMAKE_SOURCE_DIR}/assets/icons/zub-256.png
                   DEPENDS ${CMAKE_SOURCE_DIR}/tools/art/windows_icon.py ${CMAKE_SOURCE_DIR}/assets/icons/zub-48.png
                           ${CMAKE_SOURCE_DIR}/assets/icons/zub-128.png ${CMAKE_SOURCE_DIR}/assets/icons/zub-256.png
                   COMMENT "Packing the game's icon for Windows" VERBATIM)
string(SUBSTRING "${ZUB_RELEASE_DATE}" 0 4 ZUB_RELEASE_YEAR)
foreach(program zub xmrender)
  if(program STREQUAL "zub")
    set(ZUB_RC_DESCRIPTION "Zub, an arcade sports game")
    set(ZUB_RC_ICON "1 ICON \"${windows_gen}/zub.ico\"")
  else()
    set(ZUB_RC_DESCRIPTION "Zub's music renderer")
    set(ZUB_RC_ICON "")
  endif()
  set(ZUB_RC_PROGRAM ${program})
  configure_file(${CMAKE_SOURCE_DIR}/cmake/windows_resource.rc.in ${windows_gen}/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${windows_gen}/${program}.rc)
endforeach()
set_source_files_properties(${windows_gen}/zub.rc PROPERTIES OBJECT_DEPENDS ${windows_gen}/zub.ico)
set_target_properties(zub PROPERTIES WIN32_EXECUTABLE ON)

# The zip: the two programs, the two SDL DLLs, the players' README and the licences.
set(ZUB_WINDOWS_ZIP ${CMAKE_BINARY_DIR}/zub-${PROJECT_VERSION}-windows-x86_64.zip)
set(zip_root ${CMAKE_BINARY_DIR}/zip/zub-${PROJECT_VERSION})
configure_file(${CMAKE_SOURCE_DIR}/assets/windows/README.txt.in ${windows_gen}/README.txt @ONLY NEWLINE_STYLE CRLF)
# The game's own terms are those of the Debian package's copyright file.
configure_file(${CMAKE_SOURCE_DIR}/assets/debian/copyright ${windows_gen}/Zub-LICENSE.txt NEWLINE_STYLE CRLF)
add_custom_command(OUTPUT ${ZUB_WINDOWS_ZIP}
                   COMMAND ${CMAKE_COMMAND} -DZIP=${ZUB_WINDOWS_ZIP} -DROOT=${zip_root} -DSTRIP=${CMAKE_STRIP}
                           "-DFILES=$<TARGET_FILE:zub>;$<TARGET_FILE:xmrender>;$<TARGET_FILE:SDL2::SDL2>;$<TARGET_FILE:SDL2_mixer::SDL2_mixer>;${windows_gen}/README.txt"
                           "-DMTIME=${ZUB_RELEASE_DATE} 12:00:00" "-DLICENCES=${windows_gen}/Zub-LICENSE.txt;${ZUB_WINDOWS_DEPS}/licences/SDL2-LICENSE.txt;${ZUB_WINDOWS_DEPS}/licences/SDL2_mixer-LICENSE.txt"
                           -P ${CMAKE_SOURCE_DIR}/cmake/windows_zip.cmake
                   DEPENDS zub xmrender ${windows_gen}/README.txt ${CMAKE_SOURCE_DIR}/cmake/windows_zip.cmake
                           ${windows_gen}/Zub-LICENSE.txt
                   COMMENT "Packing ${ZUB_WINDOWS_ZIP}" VERBATIM)
add_custom_target(windows_zip DEPENDS ${ZUB_WINDOWS_ZIP})
