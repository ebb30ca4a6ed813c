// The headless game for tests: the real platform on SDL's dummy drivers, unpaced,
// with a fixed seed, in a scratch directory so scores.dat never touches the tree.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/results.h"

// Brings the game up once per process (later calls only reset the shared state, the input
// script and any quit request). The working directory becomes a fresh scratch directory.
void StartHeadlessGame(uint32_t seed = 1);
// The same, running in the given existing directory instead of a fresh one.
void StartHeadlessGameIn(uint32_t seed, const std::string& directory);
std::string ScratchDirectory();  // where the game runs and scores.dat lives

// What happens in each frame: the callback runs at every flip with the number of
// frames flipped since the script was set (1 at the first flip), after the frame was
// drawn; events it injects arrive in the input of the next frame.
void SetInputScript(std::function<void(long frame)> script);
void ClearInputScript();

// A screen that never finishes would hang the test: after this many frames of one
// script the process ends with a message (default 200000).
void SetFrameLimit(long frames);

// Injects a left click: pressed in one frame's input, released in the next.
void ClickAt(long frame, long now);
// A click injected with ClickAt(f) is pressed in the input of frame f + 1 and released in that of
// f + 2, so the left tracker reads Clicked in frame f + 2, and a screen waiting for a click ends there.
constexpr long ClickEndsIn = 2;

// Clears the input script, pulls out every test pad, lets go of every key and button a script
// or test may have left down, and flips twice so that no frame's input still counts them; the
// device in hand is the mouse again, as before any input.
void ReleaseEverything();

// Frames counted since the current script was set.
long ScriptFrames();

// A whole-frame capture helper: the 0xBBGGRR colour of a back-buffer pixel.
uint32_t PixelAt(int x, int y);

// What each contest left in Results, taken at the first flip after it ended, before any later
// screen ran; a contest not over yet leaves its part 0, and the overall score is never taken.
// Taken afresh for every game StartHeadlessGame starts.
ContestResults ResultsAsTheContestsLeftThem();
// The overall score those results make: the three mountain rounds, the roll and the three jumps
// added up in 64 bits, so no wrapping hides a wrong sum.
int64_t OverallOfContests(const ContestResults& left);
