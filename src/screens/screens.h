// The screen procedures, each with its own frame loop, called in order by the shell.
#pragma once

#include <cstdint>

int RunTitleScreen();          // logo and typed info pages until a left click
int RunIntroScreen(int slot);  // colour bars, athlete, blinking face, scroll text `slot`
void RunMountainRunning();     // contest 1: writes MountainRoundScores
void RunRoadRolling();         // contest 2: writes RollingScore
void RunLongJump();            // contest 3: writes JumpResults
int RunResultsScreen();        // sums OverallScore
int RunHighScoreScreen();      // name entry when qualified, the table until Escape, then saves;
                               // 0 when saved, 1 when the save failed (said on stderr)
// For a quit request (window closed or gone, SIGTERM, SIGINT) while the high-score screen runs:
// puts the name typed so far into the table and saves it, as Return and Escape would. Call it
// with the music stopped. 0 when saved or when the screen is not running, 1 when the save failed.
int SaveHighScoresOnQuit();

extern int32_t IntroBlink;  // 1 while the introduction screen shows the blinking face
