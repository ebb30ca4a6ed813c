// What tests and benchmarks use to run the platform headless and unpaced, to hook into the flip,
// to make up the player's and the window's events, and to read back what was drawn and played.
// The game itself never includes it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// ---------------------------------------------------------------- options and hooks
struct PlatformTestOptions {
  bool headless = false;   // dummy video and audio drivers, software renderer
  bool unpaced = false;    // the flip does not wait
  bool fixedSeed = false;  // start-up's seeding keeps `seed`
  uint32_t seed = 1;
};
void SetPlatformTestOptions(const PlatformTestOptions& options);  // before InitPlatform
// Called at every flip after the frame is drawn and before it is presented. Injected
// events land in the input of the next frame; ReadScreenPixel reads the finished frame.
void SetFlipHook(std::function<void(long frame)> hook);
// Frame pacing under a test's control: a clock in nanoseconds and a wait that returns at or
// after a time (a fake one only moves the clock on). Empty members: the steady clock, sleeping.
struct FrameClock {
  std::function<int64_t()> now;
  std::function<void(int64_t)> waitUntil;
};
void SetFrameClock(FrameClock clock);
void SetPresentHook(std::function<void()> hook);  // runs as each present is issued (a test makes it slow)
void SetPauseHook(std::function<void()> hook);    // runs at each wait of a hold: lost focus or pad, a pause

// ---------------------------------------------------------------- events made up
void InjectMouseMotion(int dx);
void InjectMouseButton(int button, bool down);
void InjectKey(int key, bool down, bool shift = false);
void InjectAltKey(int key, bool down);  // a key pressed or released with Alt held
void InjectFocus(bool focused);         // as if the window lost or regained the focus
void InjectQuit();                      // as if the window were closed
void InjectWindowLoss();                // as if the window were destroyed: the next flip asks to quit
void InjectDisplayLoss();               // as if the display connection broke: the display-lost handler runs
void ForgetDeviceInHand();              // the device in hand goes back to the mouse, as before any input
// As if no quit had been asked for and the window were there again after InjectWindowLoss, so
// that a test can play another game in the same process.
void ForgetQuitRequest();

// ---------------------------------------------------------------- readback
int ScreenWidth();           // 640 once the screen is open, 0 before
int ScreenHeight();          // 480 once the screen is open, 0 before
int Sprite3DWidth(int id);   // current drawn width (may be negative); 0 for an unknown id
int Sprite3DHeight(int id);  // current drawn height (may be negative); 0 for an unknown id
int MouseMoveX();            // the mouse's horizontal movement during the last frame (device units, + right)
bool PadConnected();         // a pad is taken
long FrameCount();           // flips so far
long PresentedFrameCount();  // flips whose frame was presented in the window
bool IsFullScreen();         // false after Alt+Return, true after another
uint32_t ReadScreenPixel(int x, int y);        // 0xBBGGRR of the back buffer in 640 x 480 coordinates
uint32_t ReadWindowPixel(int x, int y);        // 0xBBGGRR of what the window shows (software renderer)
bool SaveScreenshot(const std::string& path);  // the back buffer as a BMP file
long SoundPlays(int id);                       // times PlaySound has started sound `id` since it was loaded
// A 3-D sprite's texels as made from its picture, 0xAARRGGBB, keyed texels with alpha 0 and the
// colour of their neighbours; empty for an unknown id.
std::vector<uint32_t> Sprite3DTexels(int id);
bool ReadWholeFile(const std::string& path, std::string& bytes);  // any readable file, whole; false leaves `bytes`
