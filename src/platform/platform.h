// The game runtime: display, sprites, 3-D sprites, 2-D drawing, sound effects,
// input, random numbers, files and timing. The only code that knows SDL2.
//
// Conventions: a colour passed as one integer is 0xBBGGRR (the low byte is red).
// Sprite ids and 3-D sprite ids are separate id spaces; id 0 is "none" and every
// operation given id 0 (or an unknown id) does nothing. A failed facility is
// reported once on stderr and the game carries on without it. What only tests use (headless
// options, hooks into the flip, made-up events, readback) is in test_hooks.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files.h"  // files and the score table's place

// ---------------------------------------------------------------- facilities
bool InitPlatform();   // SDL core, events and video; false (said once on stderr) when there is no display
void ClosePlatform();  // releases every sprite, texture, sound, the audio device and the window

// ---------------------------------------------------------------- failures
// Says on stderr what failed, each distinct failure once in a run: "zub: <what> (<the reason
// SDL's last failed call gave>)", or "zub: <what>" when `withReason` is false (a failure that SDL
// had no part in). The game carries on without what failed.
void ReportFailure(std::string_view what, bool withReason = true);

// ---------------------------------------------------------------- display
// A full-screen desktop window, letterboxed; or, not full screen, a window of the largest whole
// multiple of width x height that fits the desktop, as Alt+Return gives.
bool OpenScreen(int width, int height, const char* title, bool fullScreen = true);
void SetFrameRate(int framesPerSecond);   // the flip holds frames to this rate
void SetTextureFiltering(bool bilinear);  // quality of zoomed 3-D sprites
void ClearScreen(uint32_t colour);        // fills the back buffer (0xBBGGRR)
// Presents the back buffer, paces, pumps events into the next frame's input. Pacing keeps a fixed
// schedule of `framesPerSecond` frames a second: never more presents than that, with vsync where
// the display runs at that rate. A frame that finishes late makes the following ones (at most
// four in a row) skip their drawing into the back buffer and their present, never their logic,
// until the schedule is caught up; drawing into sprites still happens in them, and reading the
// back buffer there gives the last frame drawn. While the window has no focus the flip holds
// the game until it comes back. Alt+Return toggles full screen.
void FlipScreen();
// The window or the display went away: nothing drawn reaches the player any more, and the next
// flip records a quit request (see QuitRequested; for the display, SetDisplayLostHandler).
bool WindowLost();

// ---------------------------------------------------------------- sprites
// A sprite takes the default transparent colour in force when it is made (loaded, created or grabbed).
void SetDefaultTransparentColour(int red, int green, int blue);
uint32_t DefaultTransparentColour();  // the one in force (0xBBGGRR); black until set
// id 0: a new id; returns the id, or 0 when the bitmap will not load, which the caller (who knows
// which picture it is) says with ReportFailure while SDL's reason is still the last one.
int LoadSprite(int id, const void* bmp, std::size_t size, bool textureCapable);
int CreateSprite(int id, int width, int height, bool textureCapable);  // a black sprite; returns the id or 0
void FreeSprite(int id);
int SpriteWidth(int id);              // 0 for an unknown id
int SpriteHeight(int id);             // 0 for an unknown id
void SetCurrentBuffer(int spriteId);  // where grabs copy from; 0 = the back buffer
// A copy of a rectangle of the current buffer; id 0: a new id. Returns the id or 0.
int GrabSprite(int id, int x, int y, int width, int height, bool textureCapable);
void DrawSprite(int id, int x, int y, bool keyed);  // opaque, or with the transparent colour keyed out; clipped
uint32_t SpritePixel(int id, int x, int y);         // 0xBBGGRR of a sprite's pixel (0 outside)

// ---------------------------------------------------------------- 3-D sprites
// A textured quad made from a texture-capable sprite; the key colour is fully transparent.
int Create3DSprite(int id, int spriteId);          // id 0: a new id; returns the id or 0
void Size3DSprite(int id, int width, int height);  // drawn size; the quad spans (x, y)..(x + w, y + h), so
                                                   // negative sizes draw it turned half a turn; drops any rotation
void Rotate3DSprite(int id, int degrees);          // absolute angle about the centre, clockwise on screen
void Begin3D();                                    // opens a 3-D block; blocks do not nest
void End3D();
void Draw3DSprite(int id, int x, int y, int alpha);  // alpha 0..255; only inside a 3-D block

// ---------------------------------------------------------------- 2-D drawing
// Into the back buffer (spriteId 0) or into a sprite, whose texture is refreshed at End2D.
void Begin2D(int spriteId);
void End2D();
void SetDrawColour(uint32_t colour);  // current colour for lines
void PlotPixel(int x, int y, uint32_t colour);
void FillBox(int x, int y, int width, int height, uint32_t colour);
void DrawLine(int x, int y, int width, int height);  // from (x, y) towards (x + width, y + height), current colour

// ---------------------------------------------------------------- sound effects
// Opens the one sound device (44100 Hz, 16-bit stereo) for effects and music; call it after
// OpenScreen, since SDL's audio thread reads settings the window's creation writes. Without a
// device it says so once on stderr, returns false, and every sound is silently skipped.
bool OpenSound();
// The volume every effect plays at, of the mixer's 128 (about -5 dB). The effects peak at -3 dBFS
// and are made dense, so at this volume their loudest moments stand some 6 dB over the music
// while an effect's peak and the music's peak together stay under full scale.
constexpr int EffectVolume = 72;
// 8- or 16-bit mono PCM WAV; false without a sound device, and when the sound will not load, which
// the caller says as for a picture.
bool LoadSound(int id, const void* wav, std::size_t size);
void PlaySound(int id);  // from the start, cutting off a play of the same sound still running

// ---------------------------------------------------------------- input, latched once per frame by the flip
// Key codes: printable keys are their lower-case ASCII code ('a'..'z', '0'..'9', ' ');
// the others are the constants below, named Key and the key. The questions about a key are
// named for what they ask (IsKeyDown, WasKeyPressed, WasKeyReleased).
constexpr int KeyEscape = 27;
constexpr int KeySpace = ' ';
constexpr int KeyReturn = 13;
constexpr int KeyBackspace = 8;
constexpr int KeyArrowUp = 0x40000052;
constexpr int KeyArrowDown = 0x40000051;
constexpr int KeyArrowLeft = 0x40000050;
constexpr int KeyArrowRight = 0x4000004F;
constexpr int KeyF12 = 0x40000045;
constexpr int KeyPause = 0x40000048;  // Pause (Break); never play, so it takes no device in hand
constexpr int KeyLeftShift = 0x400000E1;

bool MouseButtonDown(int button);  // 1 left, 2 right; a tap within one frame counts as down
bool IsKeyDown(int key);           // down during the last frame (a tap within one frame counts)
bool WasKeyPressed(int key);       // pressed during the last frame (held from before does not count)
bool WasKeyReleased(int key);      // released during the last frame
std::string TypedCharacters();     // characters of the keys released during the last frame

// The swing a shake is made of, from every device at once: the mouse's horizontal movement
// plus SwingPerPress for every press during the last frame of the Right arrow key, the pad's
// d-pad right and right shoulder, and for every time its left stick crossed past half its
// travel to the right; minus as much for each of their left-hand counterparts. A key or stick
// held down adds nothing after its press, and a right and a left press in one frame cancel,
// as a mouse swing there and back within one frame does.
constexpr int SwingPerPress = 32;
int SwingX();

// The device the player last played with: the one whose key (a modifier alone does not count),
// button or stick was pressed last, or the mouse when it last moved more than MouseInHandMove
// units within one frame, as a shake's swing must; a resting mouse's jitter does not count.
// The Pause key and the pad's Guide button only ever pause, so they take nothing in hand, and a
// P that paused gives the device back (see HoldPaused). The mouse before any input. Read by the
// screens to name that device in their prompts.
enum class InputDevice { Mouse, Keyboard, Pad };
constexpr int MouseInHandMove = 5;
InputDevice DeviceInHand();

// ---------------------------------------------------------------- game controller
// SDL's game controllers, hot-plugged: a pad connected while none plays is taken, and the
// first one connected is the one that plays. The pad's d-pad and left stick (past half its
// travel) hold the arrow keys as IsKeyDown sees them, and its Back button F12. A pad in play
// that is pulled out holds the game at the flip, as a lost focus does, until the pad or any
// other input comes back; the input that brings the player back is no play.
enum class PadButton {
  South,  // A, Cross
  East,   // B, Circle
  West,
  North,
  Back,
  Start,
  Guide,  // the pad's own button in its middle: it only pauses, so it is no play
  LeftShoulder,
  RightShoulder,
  Up,  // the d-pad or the left stick past half its travel
  Down,
  Left,
  Right,
};
constexpr int PadButtonCount = 13;
bool PadButtonDown(PadButton button);     // down during the last frame (a press within one frame counts)
bool PadButtonPressed(PadButton button);  // pressed during the last frame (held from before does not count)
bool PadInPlay();                         // the pad taken has been used since it was connected

// ---------------------------------------------------------------- pause
// Call right after a flip whose input asked for a pause. `drawOver` draws over the frame just
// shown, which is presented again and then stands still: no frame runs and nothing the player
// does is play, while the music plays on and the window is repainted when uncovered, as when
// the focus is lost (which may happen meanwhile, and is held as ever). What is held when the
// pause begins counts only once let go and pressed again. The pause ends when `goesOn`, asked
// after the events of each wait, says so from the input they made, or when a quit is asked for.
// Then the frame's input is empty, anything held counts only once let go and pressed again, and
// the device in hand is the one before the press that paused (a P pressed to pause is no play).
void HoldPaused(const std::function<void()>& drawOver, const std::function<bool()>& goesOn);

// ---------------------------------------------------------------- random numbers, time
void SeedRandom(uint32_t seed);  // start-up seeds it once from the tick count
int RandomInt(int n);            // uniform 0..n inclusive
uint32_t TickCount();            // milliseconds since start
void PauseMs(int milliseconds);  // blocking

// ---------------------------------------------------------------- music output device
// The one mixer device also carries the music ring; see audio_device.h.
struct AudioDevice;
const AudioDevice* PlatformAudioDevice();

// ---------------------------------------------------------------- faults a player must see
// Where a fault already said on stderr is also shown in a message box (Windows, whose players
// see no stderr): the line in a box on the game's window; elsewhere nothing more. Headless runs
// show no box.
void ShowFaultToPlayer(const std::string& line);

// ---------------------------------------------------------------- quitting
// Call first thing in main: from then on, for the rest of the process's life, SIGTERM, SIGINT and
// SIGHUP only ask the game to quit, and the next flip records the request (so a signal during
// start-up ends the game at its first frame). A signal the game was started with ignored (nohup)
// stays ignored; the three are unblocked, so one that came while a parent held them blocked is
// taken at once. Without main's call, InitPlatform catches them until ClosePlatform.
void CatchQuitSignals();
// A quit was asked for: the window was closed or went away, or the process was told to quit
// (SIGTERM, SIGINT, SIGHUP). The flip's event pump records the request and runs nothing; from
// then on it stays asked for, and the flip no longer holds the game for a lost focus or pad.
// Each screen's loop ends when it sees it after a flip.
bool QuitRequested();
// The display connection broke. That is noticed inside a call to the display library, which
// ends the process if the game returns from it, so the game cannot go back to its frame loop:
// the handler runs there, with QuitRequested() true and WindowLost() true, and must end the
// process itself. Nothing else ends the game from inside a frame.
void SetDisplayLostHandler(void (*handler)());
