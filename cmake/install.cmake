# What `cmake --install` puts under the prefix: the game and the renderer, a desktop entry and
# AppStream metadata so that desktops and software centres list the game, its icon at the sizes
# the icon theme asks for, and the manual pages. With ZUB_DEBIAN_PACKAGE the layout is a Debian
# game's (the programs in games/, the copyright and changelog under share/doc/zub) and CPack
# builds the .deb from the same install (tools/build_deb.sh).
include(GNUInstallDirs)
option(ZUB_DEBIAN_PACKAGE "Install as the Debian package lays it out, and configure CPack to build it" OFF)

set(ZUB_APP_ID org.zubgame.Zub)  # the AppStream id, and the desktop entry's file name
set(ZUB_MAINTAINER "The Zub developers <developers@zub.invalid>")
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
    WORLD_READ WORLD_EXECUTE)

set(programs_dir ${CMAKE_INSTALL_BINDIR})
if(ZUB_DEBIAN_PACKAGE)
  set(programs_dir games)
endif()
install(TARGETS zub xmrender RUNTIME DESTINATION ${programs_dir})

set(install_gen ${CMAKE_BINARY_DIR}/generated/install)
install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/zub.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications
        RENAME ${ZUB_APP_ID}.desktop)
configure_file(${CMAKE_SOURCE_DIR}/assets/desktop/zub.metainfo.xml.in ${install_gen}/${ZUB_APP_ID}.metainfo.xml @ONLY)
install(FILES ${install_gen}/${ZUB_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 48 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/zub-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zub.png)
endforeach()

# Manual pages, compressed without a name or a time stamp so the same page gives the same bytes.
foreach(page zub.6 xmrender.1)
  configure_file(${CMAKE_SOURCE_DIR}/assets/man/${page}.in ${install_gen}/${page} @ONLY)
  execute_process(COMMAND gzip -9nkf ${install_gen}/${page} COMMAND_ERROR_IS_FATAL ANY)
  string(REGEX REPLACE ".*\\." "" section ${page})
  install(FILES ${install_gen}/${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
endforeach()

if(ZUB_DEBIAN_PACKAGE)
  execute_process(COMMAND date -u -R -d "${ZUB_RELEASE_DATE} 12:00" OUTPUT_VARIABLE ZUB_RELEASE_TIME
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  configure_file(${CMAKE_SOURCE_DIR}/assets/debian/changelog.in ${install_gen}/changelog @ONLY)
  execute_process(COMMAND gzip -9nkf ${install_gen}/changelog COMMAND_ERROR_IS_FATAL ANY)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/debian/copyright ${install_gen}/changelog.gz
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zub)

  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGE_NAME zub)
  set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
  set(CPACK_PACKAGE_CONTACT ${ZUB_MAINTAINER})
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  # Stripped, and without the compiler's notes either, as Debian's own packaging tools leave them.
  set(CPACK_STRIP_FILES ON)
  set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/debian_strip.cmake)
  set(CPACK_ZUB_STRIP ${CMAKE_STRIP})
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
  # The dependencies are the packages of the shared libraries the programs link.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
      "wheelchair sports in the style of an old home-computer demo
A wheelchair athlete goes through three contests: a mountain run driven by
shaking the mouse, a road roll steered with the cursor keys, and a long jump.
The results add up to a score for a persistent high-score table. Big
bitmap-font texts, scroll texts, colour bars and tracker music go with every
screen.
.
The package also holds xmrender, which renders Extended Module files to WAV
through the game's own music player.")
  include(CPack)
endif()
