// The screen procedures, each with its own frame loop, called in order by the shell.
#pragma once

#include <cstdint>

int RunTitleScreen();        // logo and typed info pages until a left click
int RunIntroScreen(int slot);  // colour bars, athlete, blinking face, scroll text `slot`
void RunMountainRunning();   // contest 1: writes MountainRoundScores
void RunRoadRolling();       // contest 2: writes RollingScore
void RunLongJump();          // contest 3: writes JumpResults
int RunResultsScreen();      // sums OverallScore
int RunHighScoreScreen();    // name entry when qualified, the table until Escape, then saves

extern int32_t IntroBlink;  // 1 while the introduction screen shows the blinking face
