// The scripted player of the whole-game tests: its frame-by-frame input for each pair of hands.
#include "support/scripted_player.h"

#include "game/clicks.h"
#include "platform/test_hooks.h"
#include "screens/road_track.h"
#include "shell/shell.h"
#include "support/virtual_pad.h"

std::vector<uint32_t> OverallScoreArea() {
  std::vector<uint32_t> pixels;
  for (int y = 398; y < 427; ++y) {
    for (int x = 130; x < 130 + 13 * 25; ++x) pixels.push_back(ReadScreenPixel(x, y));
  }
  return pixels;
}

void ScriptedPlayer::operator()(long) {
  if (Shell.sequenceStep != step) {
    // A screen that ends on the button being down leaves it down: a keyboard or pad player
    // lets go of it as the next screen comes.
    if (hands != Hands::Mouse) Button(false);
    step = Shell.sequenceStep;
    stepFrame = 0;
  }
  ++stepFrame;
  if (escapeAtStep == step && stepFrame == escapeAfter) InjectKey(KeyEscape, true);
  if (quitAtStep == step && stepFrame == quitAfter) quit();
  if (skipContests && step != escapeAtStep && step != quitAtStep && (step == 3 || step == 5 || step == 7)) {
    if (stepFrame == 60) InjectKey(KeyF12, true);
    if (stepFrame == 62) InjectKey(KeyF12, false);
  }
  switch (step) {
    case 3:  // mountain run: as fast as the game counts
      Swing(stepFrame % 2 == 0 ? 1 : -1, false);
      ClickEvery(40);
      break;
    case 7:  // long jump: a steadier run-up, one shake every six frames
      Swing(stepFrame % 6 == 0 ? 1 : stepFrame % 6 == 3 ? -1 : 0, true);
      ClickEvery(40);
      break;
    case 5:  // road roll
      Drive();
      ClickEvery(40);
      break;
    case 10:  // name entry, then the table
      if (hands == Hands::Pad) {
        PickName();
      } else {
        TypeName();
      }
      break;
    case 9:  // results: the overall score is on screen by the fifth frame
      if (stepFrame == 5) overallShown = OverallScoreArea();
      ClickEvery(20);
      break;
    default:  // title, introductions
      ClickEvery(20);
      break;
  }
}

void ScriptedPlayer::Button(bool down) {
  switch (hands) {
    case Hands::Mouse:
      InjectMouseButton(1, down);
      break;
    case Hands::Keyboard:
      InjectKey(step % 2 == 0 || step == 9 ? KeyReturn : KeySpace, down);
      break;
    case Hands::Pad:
      SetPadButton(pad, step == 1 || step == 9 ? PadButton::Start : PadButton::South, down);
      break;
  }
}

void ScriptedPlayer::ClickEvery(long period) {
  if (stepFrame % period == period / 2) Button(true);
  if (stepFrame % period == period / 2 + 1) Button(false);
}

void ScriptedPlayer::Swing(int direction, bool shoulders) {
  switch (hands) {
    case Hands::Mouse:
      if (direction != 0) InjectMouseMotion(30 * direction);
      break;
    case Hands::Keyboard:
      InjectKey(KeyArrowRight, direction > 0);
      InjectKey(KeyArrowLeft, direction < 0);
      break;
    case Hands::Pad:
      if (shoulders) {
        SetPadButton(pad, PadButton::RightShoulder, direction > 0);
        SetPadButton(pad, PadButton::LeftShoulder, direction < 0);
      } else {
        SetPadStick(pad, 32767 * direction, 0);
      }
      break;
  }
}

void ScriptedPlayer::Drive() {
  // Ease off in bends and when drifting wide; steer back towards the centre.
  const bool wide = Roller.lateral > 40 || Roller.lateral < -40;
  const bool wantUp = !wide;
  const bool left = Roller.lateral > 8;
  const bool right = Roller.lateral < -8;
  if (hands == Hands::Pad) {
    // Start starts; the d-pad speeds up and the stick steers.
    if (stepFrame == 3) SetPadButton(pad, PadButton::Start, true);
    if (stepFrame == 5) SetPadButton(pad, PadButton::Start, false);
    SetPadButton(pad, PadButton::Up, wantUp);
    SetPadStick(pad, left ? -32768 : right ? 32767 : 0, 0);
    return;
  }
  if (stepFrame == 3) InjectKey(KeySpace, true);
  if (stepFrame == 5) InjectKey(KeySpace, false);
  if (wantUp != upHeld) InjectKey(KeyArrowUp, wantUp);
  upHeld = wantUp;
  InjectKey(KeyArrowLeft, left);
  InjectKey(KeyArrowRight, right);
}

void ScriptedPlayer::PickName() {
  if (stepFrame == 1) {
    padPresses.clear();
    char letter = 'A';
    for (const char wanted : name) {
      const int up = (wanted - letter + 26) % 26;
      const PadButton way = up <= 13 ? PadButton::Up : PadButton::Down;
      for (int i = 0; i < (up <= 13 ? up : 26 - up); ++i) padPresses.push_back(way);
      padPresses.push_back(PadButton::South);
      letter = wanted;
    }
    padPresses.push_back(PadButton::Start);
  }
  const long first = 10;
  const long index = (stepFrame - first) / 4;
  if (stepFrame >= first && index < static_cast<long>(padPresses.size())) {
    const long phase = (stepFrame - first) % 4;
    if (phase == 0) SetPadButton(pad, padPresses[index], true);
    if (phase == 2) SetPadButton(pad, padPresses[index], false);
  }
  const long done = first + 4 * static_cast<long>(padPresses.size());
  if (stepFrame == done + 60) SetPadButton(pad, PadButton::East, true);
}

void ScriptedPlayer::TypeName() {
  const long first = 10;
  const long index = (stepFrame - first) / 2;
  if (stepFrame >= first && index < static_cast<long>(name.size())) {
    const int key = name[index] - 'A' + 'a';
    InjectKey(key, (stepFrame - first) % 2 == 0);
  }
  const long done = first + 2 * static_cast<long>(name.size()) + 4;
  if (stepFrame == done) InjectKey(KeyReturn, true);
  if (stepFrame == done + 2) InjectKey(KeyReturn, false);
  if (stepFrame == done + 60) {
    InjectKey(KeyEscape, true);
    leftTableAt = stepFrame;
  }
}
