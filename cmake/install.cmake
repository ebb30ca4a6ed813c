# What `cmake --install` puts under the prefix: the game and the renderer, a desktop entry
# so the game appears in a desktop's menu, and its icon at the sizes the icon theme asks for.
include(GNUInstallDirs)
install(TARGETS zub xmrender RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/assets/desktop/zub.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
foreach(size 48 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/assets/icons/zub-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME zub.png)
endforeach()
