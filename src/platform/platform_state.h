// The platform layer's own state (window, back buffer, sprite tables, input frames, sound
// channels) and the operations its files share, under the file that defines each. Only the
// files in src/platform include it; the game sees platform.h alone.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/blend.h"
#include "platform/display_rules.h"
#include "platform/platform.h"
#include "platform/test_hooks.h"

// A picture kept twice: the CPU pixels (the truth, for grabs and 2-D drawing) and a
// texture for drawing, in which the key colour has alpha 0 but keeps its RGB.
struct Sprite {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xFFRRGGBB, rows top to bottom
  uint32_t key = 0;              // transparent colour, 0x00RRGGBB
  bool textureCapable = false;
  SDL_Texture* texture = nullptr;
  // The software renderer's back buffer is drawn into by the platform itself, from the pixels.
  bool stale = false;       // drawn into since the last End2D: draws show the texture made before
  bool keyedReady = false;  // `keyed` is worked out from the pixels and key
  BlendPicture keyed;
};

// A 3-D sprite's texture at one drawn size, enlarged or reduced once by SDL's own linear
// stretch (the one its software renderer uses on every zoomed draw) and kept for the next.
struct ScaledCopy {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB
  BlendPicture blend;
  uint64_t lastUse = 0;
};

// A textured quad. Its pixels are fixed when it is made: keyed texels have alpha 0 and the
// colour of their opaque neighbours, so bilinear filtering shows no key-coloured fringe.
struct Sprite3D {
  int textureWidth = 0;
  int textureHeight = 0;
  std::vector<uint32_t> pixels;  // 0xAARRGGBB
  SDL_Texture* texture = nullptr;
  int width = 0;  // drawn size, negative for a mirrored axis
  int height = 0;
  int angle = 0;  // degrees, clockwise
  // On the software renderer: `pixels` worked out for drawing at the first draw at their own
  // size, and the copies at the other sizes drawn, the least recently drawn dropped first.
  bool blendReady = false;
  BlendPicture blend;
  std::vector<ScaledCopy> scaledCopies;
};

// The input of one frame, gathered from the events polled at a flip.
struct InputFrame {
  int mouseDx = 0;
  int swing = 0;                  // the mouse's movement and the swings of presses, see SwingX
  std::array<bool, 4> buttons{};  // [1] left, [2] right, [3] middle
  std::vector<int> keysDown;      // held at the frame's start or pressed during it
  std::vector<int> keysPressed;   // pressed during it
  std::vector<int> keysReleased;
  std::string typed;
  std::array<bool, PadButtonCount> padDown{};  // held at the frame's start or pressed during it
  std::array<bool, PadButtonCount> padPressed{};
};

// The pad that plays. Each direction is held by the d-pad or the stick, and is down while
// either holds it.
struct PadState {
  SDL_GameController* controller = nullptr;
  SDL_JoystickID id = -1;
  bool inPlay = false;                           // a button or the stick was used since it was taken
  bool lost = false;                             // it was pulled out while in play: the game is held
  std::array<bool, PadButtonCount> buttons{};    // held by the pad's buttons (the d-pad for directions)
  std::array<bool, PadButtonCount> stick{};      // directions held by the left stick
  std::array<bool, PadButtonCount> swallowed{};  // held when play resumed: ignored until let go
};

struct SoundEffect {
  Mix_Chunk* chunk = nullptr;
  int channel = 0;  // each sound owns one mixer channel, so playing it again restarts it
  long plays = 0;   // times PlaySound started it
};

struct FreeSurface {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

// Everything that lives between InitPlatform and ClosePlatform; ClosePlatform assigns a fresh record.
struct PlatformState {
  bool sdlUp = false;
  bool videoUp = false;
  bool mixerOpen = false;

  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  // The back buffer, screenWidth x screenHeight, RGB888. With the software renderer it is a
  // surface of our own that the renderer draws into and the flip enlarges into the window;
  // with an accelerated renderer it is a target texture.
  RendererKind rendererKind = RendererKind::Software;
  std::unique_ptr<SDL_Surface, FreeSurface> frame;
  SDL_Texture* backBuffer = nullptr;
  int screenWidth = 0;
  int screenHeight = 0;
  bool screenOpen = false;
  int framesPerSecond = 60;
  bool bilinear = false;
  long frameCount = 0;
  long presentedFrames = 0;

  // The present. Software: the rows that changed since the last present are enlarged into the
  // window's surface and only they are sent. Accelerated: a fractional scale goes through the
  // picture enlarged to the whole multiple above it.
  PictureLayout layout;
  CrispScaler scaler;
  std::vector<uint32_t> shownFrame;  // software: the back buffer as last presented
  bool windowStale = true;           // the whole window, bars too, must be painted again
  SDL_Texture* enlargedFrame = nullptr;
  int enlargedFactor = 0;

  // Pacing: the schedule, whether the frame being run skips its drawing, and vsync.
  FramePacer pacer;
  bool skipDrawing = false;
  bool vsync = false;  // presents wait for the retrace of a 60 Hz display

  // The window as the player handles it.
  bool fullScreen = true;
  bool focused = true;
  bool swallowReturnUp = false;  // the Return of an Alt+Return is not the game's

  // One readback of the back buffer, valid while nothing has drawn since it was taken.
  std::vector<uint32_t> screenCopy;  // 0x00RRGGBB
  uint64_t drawGeneration = 1;
  uint64_t copyGeneration = 0;

  std::unordered_map<int, Sprite> sprites;
  int foundSpriteIds[2] = {};  // the sprites FindSprite found last, null when they may be gone
  Sprite* foundSprites[2] = {};
  int nextFoundSlot = 0;
  std::unordered_map<int, Sprite3D> sprites3D;
  bool softwareRenderer = false;  // the renderer draws on the CPU
  int nextSpriteId = 10000;       // above every fixed id the game uses
  int nextSprite3DId = 10000;
  uint32_t defaultKey = 0;       // 0x00RRGGBB
  int currentBuffer = 0;         // grab source: 0 the back buffer, else a sprite id
  std::size_t scaledPixels = 0;  // held by every 3-D sprite's scaled copies
  uint64_t drawSerial = 0;       // counts the draws from scaled copies, for dropping the oldest

  // Software: a clear of the whole back buffer not done yet, and the pixel it fills with. It is
  // done before anything reads the back buffer or draws over part of it; a draw over all of it
  // that paints every pixel makes it unnecessary.
  bool clearHeld = false;
  uint32_t heldClearPixel = 0;

  int drawTarget = 0;  // 2-D target: 0 the back buffer, else a sprite id
  uint32_t drawColour = 0;
  bool in3D = false;

  std::unordered_map<int, SoundEffect> sounds;
  int channelsUsed = 0;

  bool quitRequested = false;  // a quit was asked for; it stays asked for

  std::vector<int> heldKeys;
  std::vector<int> swallowedKeys;  // held when play resumed after a lost pad: ignored until released
  std::array<bool, 4> heldButtons{};
  PadState pad;
  InputDevice deviceInHand = InputDevice::Mouse;          // see DeviceInHand
  InputDevice deviceInHandBesidesP = InputDevice::Mouse;  // the same, the last frame's presses of P left out
  InputFrame input;                                       // the last frame's, read by the game
};

// What tests and the shell set; survives ClosePlatform.
struct PlatformHooks {
  PlatformTestOptions options;
  std::function<void(long)> flip;
  void (*displayLost)() = nullptr;
  FrameClock clock;
  std::function<void()> present;
  std::function<void()> paused;
};

extern PlatformState Platform;
extern PlatformHooks Hooks;

// 0xBBGGRR and 0x00RRGGBB are each other's byte swap.
constexpr uint32_t SwapRedBlue(uint32_t colour) {
  return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}

// ---------------------------------------------------------------- lifetime.cpp

// ---------------------------------------------------------------- system_<os>.cpp: what each system does its own way
// The quit signals (SIGTERM, SIGINT and SIGHUP on POSIX; Ctrl+C, Ctrl+Break and a console's
// close, log-off and shut-down on Windows) become a quit request that the event pump takes.
// CatchQuitSignals (platform.h) catches them for the process's life; the platform catches them
// while it is up.
void CatchSignals();
void StopCatchingSignals();  // at ClosePlatform, unless caught for life: the defaults again
bool TakeQuitSignal();       // such a signal came since the last call
// Whether a GPU may be there to accelerate drawing; without one, OpenGL can only be a CPU
// rasteriser and the game does not load it to ask its name.
bool GpuMayBeThere();
// Raises the calling thread to the system's time-critical priority where it allows it.
void RaiseThisThreadToTimeCritical();

// ---------------------------------------------------------------- renderer.cpp
bool PickRenderer(RendererKind& kind);  // by OpenGL's name; false when the video would not restart after asking
bool CreateRenderer(RendererKind kind, int width, int height);  // falls back to software; false when none can be made
bool CreateBackBuffer();                                        // for the open screen, cleared to black
void RebuildTextures();  // after a lost device: back buffer, sprites, 3-D sprites

// ---------------------------------------------------------------- drawing.cpp
// The back buffer's pixels, when the software renderer draws and this frame draws at all: the
// platform then draws into them itself instead of through the renderer. A held clear is done first.
bool BackBufferPixels(PixelTarget& target);
bool DrawsIntoPixels();  // BackBufferPixels would give the pixels
void DoHeldClear();      // before the renderer itself draws into or reads the back buffer
// For a draw that will paint every pixel of the rectangle, when that covers the whole back
// buffer: true, with the pixel of the clear held back until now, which is then dropped. The
// draw takes the place of the clear and the drawing over it.
bool TakeHeldClearUnder(int x, int y, int width, int height, uint32_t& cleared);

// ---------------------------------------------------------------- present.cpp
void Present();         // the back buffer into the window, scaled, without pacing
bool ScreenDrawable();  // the back buffer exists and this frame draws (false in a skipped frame)

// ---------------------------------------------------------------- frame_wait.cpp, web/frame_wait.cpp
// The flip's wait until `time` (the steady clock, in nanoseconds); a time already past returns at
// once on the desktop. In a browser the wait gives the page back to the browser, which draws the
// canvas and runs the events and the sound meanwhile, at least once each call, however late.
void SleepUntil(int64_t time);

// ---------------------------------------------------------------- window.cpp
Uint32 WindowId();  // SDL's id of the game's window; 0 while there is none
// Focus, exposure and size changes, and Alt+Return; true when the game's input must not see the event.
bool HandleDisplayEvent(const SDL_Event& event);
void HoldWhileAway();  // the flip waits here while the focus, or the pad in play, is away (HoldPaused too)

// ---------------------------------------------------------------- window_mode.cpp, web/window_mode.cpp
// The game's window as this system makes it, `width` x `height` the picture's size; sets
// Platform.fullScreen. Null when SDL refuses (the caller reports it).
SDL_Window* CreateGameWindow(const char* title, int width, int height, bool fullScreen);
void ToggleFullScreen();  // Alt+Return: full screen and back, where the game does it itself

// ---------------------------------------------------------------- readback.cpp
void MarkScreenChanged();                     // drawing went into the back buffer
const std::vector<uint32_t>& ScreenPixels();  // the back buffer, read back at most once per change

// ---------------------------------------------------------------- window_loss.cpp, window_loss_<os>.cpp
void WatchForWindowLoss();        // on X: a destroyed window or a lost connection becomes a quit request
bool DisplayLost();               // the display connection is gone: nothing of it may be touched
void ForgetWindowLoss();          // tests: the window is there again after InjectWindowLoss
void NoteWindowGone();            // a request on the window failed: said once, and the next flip quits
[[noreturn]] void LoseDisplay();  // the connection is gone: runs the display-lost handler and ends the process

// ---------------------------------------------------------------- sprites.cpp
Sprite* FindSprite(int id);                                                     // null for an unknown id
SDL_Texture* MakeStaticTexture(const uint32_t* pixels, int width, int height);  // ARGB8888; null on failure
// The pixels changed: the texture goes, made again from the pixels and key at once, or, on the
// software renderer, when the renderer itself first draws the sprite.
void RefreshSpriteTexture(Sprite& sprite);
SDL_Texture* SpriteTexture(Sprite& sprite);  // made now if not yet; null on failure
void MakeSpriteTexture(Sprite& sprite);      // from the pixels and key, as they are
void FreeSprites();                          // every sprite and 3-D sprite with its textures

// ---------------------------------------------------------------- sprites3d.cpp
void Refresh3DTexture(Sprite3D& sprite);         // as RefreshSpriteTexture, for a 3-D sprite
SDL_Texture* Sprite3DTexture(Sprite3D& sprite);  // made now if not yet; null on failure
void DropScaledCopies(Sprite3D& sprite);         // forgets the copies at other sizes

// ---------------------------------------------------------------- input.cpp
void PumpInput();  // polls every pending event into Platform.input
// After a hold for a lost pad: what is held counts only once let go and pressed again; the frame's input is empty.
void SwallowHeldInput();

// ---------------------------------------------------------------- sound.cpp
void ShutDownSound();  // unhooks the music, frees the chunks, closes the mixer

// ---------------------------------------------------------------- music_ring.cpp, web/music_ring.cpp
void CloseMusic();  // the music ring stops playing and is let go; nothing of it is read afterwards

// ---------------------------------------------------------------- library_noise_<os>.cpp, web/library_noise.cpp
void QuietSoundLibrary();  // before SDL tries ALSA: alsa-lib's own messages go nowhere
void SkipAbsentWayland();  // before the video starts: no Wayland attempt without a socket to reach
