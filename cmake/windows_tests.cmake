# The Windows build's own tests, run from ctest on Linux under Wine. The unit tests are
# discovered and run through tests/build/wine_run.sh (the cross-compiling emulator), which
# keeps a Wine prefix of its own in the build folder and starts Wine's services before the
# first test; the scripts below drive the programs and the zip the same way. The counterparts of
# the POSIX-only file tests are tests/platform/files_windows_test.cpp (the lock, the replace, what
# is refused, stale temporaries, names beyond ASCII) and tests/shell/score_place_windows_test.cpp
# (the table in %APPDATA%).
set(ZUB_LINUX_BUILD "${CMAKE_SOURCE_DIR}/build-tests" CACHE PATH
    "A Linux build with the tests, whose xmrender and test_shell the Windows build must match")
set(wine_environment "ZUB_WINE_PREFIX=${CMAKE_BINARY_DIR}/wine-prefix")
add_test(NAME Windows.XmrenderRendersAsOnLinuxAndRefusesWhatItMust
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/build/windows_xmrender.sh $<TARGET_FILE:xmrender> ${ZUB_LINUX_BUILD}/xmrender
                 ${CMAKE_SOURCE_DIR})
set_tests_properties(Windows.XmrenderRendersAsOnLinuxAndRefusesWhatItMust
                     PROPERTIES LABELS windows TIMEOUT 900 COST 120 ENVIRONMENT "${wine_environment}")
add_test(NAME Windows.TheZipHoldsTheGameAndNeedsNothingBesidesWindows
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/build/windows_zip.sh ${ZUB_WINDOWS_ZIP} ${PROJECT_VERSION})
set_tests_properties(Windows.TheZipHoldsTheGameAndNeedsNothingBesidesWindows PROPERTIES LABELS windows TIMEOUT 120)
add_test(NAME Windows.AWholeGameUnderWineSavesUnderAppDataWithTheMusicHeard
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/build/windows_game.sh ${ZUB_WINDOWS_ZIP} ${PROJECT_VERSION})
set_tests_properties(Windows.AWholeGameUnderWineSavesUnderAppDataWithTheMusicHeard
                     PROPERTIES LABELS windows TIMEOUT 300 COST 60)
add_test(NAME Windows.TheSameGamesGiveTheSameResultsAndSavedBytesAsOnLinux
         COMMAND bash ${CMAKE_SOURCE_DIR}/tests/build/windows_replay.sh ${CMAKE_BINARY_DIR} ${ZUB_LINUX_BUILD})
set_tests_properties(Windows.TheSameGamesGiveTheSameResultsAndSavedBytesAsOnLinux
                     PROPERTIES LABELS windows TIMEOUT 900 COST 100 ENVIRONMENT "${wine_environment}")
