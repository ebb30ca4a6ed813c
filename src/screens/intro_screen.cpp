// The introduction screen: colour bars, the thrown-out athlete with his blinking face, and a scroll text.
#include "effects/effects.h"
#include "game/assets.h"
#include "game/clicks.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "screens/tunes.h"

namespace {

constexpr int BlinkFrames = 100;

// The picture asks for the left mouse button along its bottom. For a keyboard or a pad player a
// strip of the same plate asking for their own button covers that caption; the strips are cut
// from the picture at (6, 187), with its own (220, 140) on the screen.
constexpr int CaptionX = 220 + 6;
constexpr int CaptionY = 140 + 187;

void DrawCaptionForDeviceInHand() {
  switch (DeviceInHand()) {
    case InputDevice::Keyboard:
      DrawSprite(Sprites.introCaptionKeys, CaptionX, CaptionY, false);
      break;
    case InputDevice::Pad:
      DrawSprite(Sprites.introCaptionPad, CaptionX, CaptionY, false);
      break;
    case InputDevice::Mouse:
      break;
  }
}

}  // namespace

Outcome RunIntroScreen(int slot) {
  Song* song = PlayScreenTune(TuneModule::Intro);
  Screens.introBlink = 0;
  int32_t frame = 0;
  const Outcome outcome = RunFramesUntilClicked([&] {
    DrawBarsBackdrop();
    DrawSprite(Sprites.introAthlete, 220, 140, true);
    DrawCaptionForDeviceInHand();

    // Hidden for the first 100 frames, then shown for 100 and hidden for 101 in turn.
    frame += 1;
    if (frame > BlinkFrames) {
      if (Screens.introBlink == 1) {
        frame = 0;
        Screens.introBlink = 0;
      } else {
        Screens.introBlink = 1;
        frame = 1;
      }
    }
    if (Screens.introBlink == 1) DrawSprite(Sprites.introFace, 322, 157, false);

    DrawScrollText(LargeFont, slot, 350);
  });
  FreeSong(song);
  return outcome;
}
