// The scripted player of the whole-game tests, on the desktop and in the browser alike: a
// frame-by-frame script of clicks, shakes, driving and a typed name for the mouse, the keyboard
// alone or a pad alone, called at every flip with the events it makes landing in the next
// frame's input. Given the same seed, it plays the same game wherever it runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

// What the scripted player plays with: the mouse (and the keyboard where the game needs keys),
// the keyboard alone, or a pad alone.
enum class Hands { Mouse, Keyboard, Pad };

// Where the results screen shows the overall score: large font, 25-pixel cells, room for
// eleven characters after the first cell; the back buffer's pixels there.
std::vector<uint32_t> OverallScoreArea();

// A player who clicks through the screens, shakes as fast as the game counts, drives with Up
// and steers back towards the road centre, and types a name. On the keyboard alone, Space and
// Return click and the arrows shake; with a pad, South and Start click, the stick and the
// shoulders shake, the d-pad and the stick drive, and the letter picker types.
struct ScriptedPlayer {
  std::string name = "ZUBTESTER";
  Hands hands = Hands::Mouse;
  int pad = 0;           // the pad played with, plugged in before the game starts
  int escapeAtStep = 0;  // press Escape once this step has run escapeAfter frames
  long escapeAfter = 0;
  int quitAtStep = 0;  // or ask to quit once this step has run quitAfter frames
  long quitAfter = 0;
  void (*quit)() = nullptr;
  bool skipContests = false;  // end each contest early with F12 (before the Escape step)
  int step = 0;
  long stepFrame = 0;  // frames flipped since the step began
  bool upHeld = false;
  long leftTableAt = 0;                // the frame of the high-score step in which Escape was pressed on the table
  std::vector<uint32_t> overallShown;  // the results screen's overall score, as shown
  std::vector<PadButton> padPresses;   // the name's presses of the pad's letter picker

  // Frames flipped since Escape was pressed on the table; -1 before.
  long FramesSinceLeavingTheTable() const { return leftTableAt > 0 ? stepFrame - leftTableAt : -1; }

  // The input of the frame just flipped (the script's frame number is not needed).
  void operator()(long);

  // The left button: the mouse's; on the keyboard Return on the introductions and the results
  // and Space elsewhere; on a pad Start on the title and the results and South elsewhere.
  void Button(bool down);
  void ClickEvery(long period);
  // A swing right (1), left (-1) or none: the mouse moves 30; a key or pad button is pressed
  // and the other side let go. The pad swings its stick, or its shoulders when `shoulders`.
  void Swing(int direction, bool shoulders);
  void Drive();
  // The name with the pad's letter picker (from A, the shorter way round for each letter, a
  // press every four frames), Start to end it, then East to leave the table.
  void PickName();
  void TypeName();
};
