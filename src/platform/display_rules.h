// The display's decisions as plain functions, without SDL: which renderer to draw with, where
// the picture sits in the window and how it is enlarged, and which frames skip their drawing
// so that the game's frame-counting logic keeps real time on a slow machine.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// ---------------------------------------------------------------- renderer choice
enum class RendererKind {
  Software,     // the game draws into its own surface on the CPU, the window gets a scaled copy
  Accelerated,  // SDL's accelerated renderer draws everything
};

// True when an OpenGL renderer name (GL_RENDERER) is a rasteriser running on the CPU, such as
// Mesa's llvmpipe, softpipe or swrast: "accelerated" in name only.
bool IsSoftwareRasteriser(std::string_view glRenderer);

// `requestedDriver` is SDL's render-driver hint (empty when nobody set it); `glRenderer` is
// the renderer name an OpenGL context reports, empty when there is no OpenGL to ask. A driver
// asked for by name is honoured; otherwise the accelerated renderer is used only when it is
// real hardware, since drawing on the CPU ourselves costs far less than a CPU rasteriser.
RendererKind ChooseRenderer(std::string_view requestedDriver, std::string_view glRenderer);

// ---------------------------------------------------------------- crisp scaling
// Where the picture goes in a window: as large as fits with its aspect kept, centred, the
// rest black bars.
struct PictureLayout {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  int wholeFactor = 1;  // the largest whole multiple of the picture that fits (at least 1)
  bool whole = false;   // the picture is exactly wholeFactor times its size: nearest-neighbour only
};
PictureLayout LayOutPicture(int pictureWidth, int pictureHeight, int windowWidth, int windowHeight);

// One window pixel along an axis: the source pixel it shows, and how much (0..256) of the next
// source pixel is mixed in. Enlarging by s >= 1, a window pixel covers 1/s of a source pixel,
// so it lies inside one source pixel (weight 0: a plain copy, as nearest-neighbour gives) or
// straddles one edge, and then mixes the two by the share of its width each covers. Seen from
// the nearest-neighbour picture at the whole factor, only the remaining fraction is smoothed,
// and every edge gets at most one mixed pixel. Below s = 1 each window pixel takes the nearest.
struct ScaleTap {
  int source = 0;
  int nextWeight = 0;
};
std::vector<ScaleTap> ScaleTaps(int sourceLength, int targetLength);

// One source column across a window row: that many plain copies of it, then, when mixWeight is
// not 0, one pixel mixing it with the next column.
struct ColumnRun {
  uint16_t copies = 0;
  uint16_t mixWeight = 0;
};

// Eight window pixels in a row for the vector pass across: the first source column they show,
// each one's source column counted from there (0..7), and the weight of the next column, each
// repeated for the four channels in the order the pass unpacks the pixels.
struct ScalerBlock {
  int32_t source = 0;
  int32_t offsets[8] = {};
  uint16_t weightsLow[16] = {};   // pixels 0, 1, 4, 5
  uint16_t weightsHigh[16] = {};  // pixels 2, 3, 6, 7
};

// A picture being enlarged into a window buffer again and again: the taps of both axes, made
// once for a pair of sizes, and two source rows already enlarged across.
struct CrispScaler {  // NOLINT(bugprone-reserved-identifier): clang-tidy 14 sees the implicit copy loop
  int sourceWidth = 0;
  int sourceHeight = 0;
  int targetWidth = 0;
  int targetHeight = 0;
  std::vector<ScaleTap> columns;
  std::vector<ColumnRun> columnRuns;  // the column taps as runs, one a source column
  // Both passes in vectors of eight, where the processor has them (chosen by PrepareScaler;
  // clear it for the plain passes). The blocks cover the first 8 * blocks.size() window pixels.
  bool vectorPasses = false;
  std::vector<ScalerBlock> blocks;
  std::vector<ScaleTap> rows;
  // Two source rows enlarged across, during one ScaleCrisp: each in its own buffer or in the
  // window row it was enlarged straight into.
  std::vector<uint32_t> enlarged[2];
  int enlargedRow[2] = {-1, -1};                       // which source row each holds, -1 none
  const uint32_t* enlargedAt[2] = {nullptr, nullptr};  // where it lies
};
void PrepareScaler(CrispScaler& scaler, int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);
bool ScalerHasVectorPasses();  // the processor runs the vector passes (AVX2 on x86)

// Enlarges source rows into target rows [firstTargetRow, endTargetRow). Pixels are 0x..RRGGBB;
// the source's top byte is ignored and the target's is 0xFF (opaque); pitches are in pixels.
void ScaleCrisp(CrispScaler& scaler, const uint32_t* source, int sourcePitch, uint32_t* target, int targetPitch,
                int firstTargetRow, int endTargetRow);

// The target rows [first, end) that show source rows [firstSourceRow, endSourceRow).
struct RowSpan {
  int first = 0;
  int end = 0;
};
RowSpan TargetRowsOf(const CrispScaler& scaler, int firstSourceRow, int endSourceRow);

// ---------------------------------------------------------------- frame pacing
// Times are nanoseconds on one steady clock.
constexpr int MaxSkippedFrames = 4;  // frames in a row that may skip drawing and present

// The schedule the game's frames keep: frame n of the schedule should be finished by
// anchor + n * period. A frame that ends more than half a period late (less is scheduling
// noise) lets the next frames run their logic without drawing or presenting until the schedule
// is caught up, at most MaxSkippedFrames in a row; a delay that even that cannot make up moves the schedule instead
// (the game slows rather than freezes). No second ever holds more presents than the rate.
struct FramePacer {
  int64_t period = 0;
  bool started = false;
  int64_t anchor = 0;
  int64_t framesSinceAnchor = 0;
  // When the last `framesPerSecond` presents were issued, a ring. Measured against the present
  // one second back rather than the one before, a late wake-up cannot push every later present
  // a little further behind the schedule.
  std::vector<int64_t> recentPresents;
  std::size_t oldestPresent = 0;
  std::size_t presentsNoted = 0;
  int skippedInARow = 0;
  long skippedFrames = 0;  // totals, for benchmarks
  long scheduleMoves = 0;
};

// Sets the period for `framesPerSecond`, rounded up so that no second holds more frames.
void StartPacing(FramePacer& pacer, int framesPerSecond);
// Forgets the schedule: the next frame's end starts a new one (after a pause, for instance).
void RestartSchedule(FramePacer& pacer);
// The earliest time the next present may be issued: a second after the present that many
// presents back.
int64_t EarliestPresent(const FramePacer& pacer);
void NotePresent(FramePacer& pacer, int64_t now);

struct FrameDecision {
  int64_t waitUntil = 0;  // hold the frame until then (no wait when it is not after `now`)
  bool skipNext = false;  // the next frame runs its logic but neither draws nor presents
};
// Called when a frame has been presented (or skipped) at time `now`. With `vsync` a present that
// waited for a retrace moves the schedule to the display's clock; an early frame waits for its
// deadline either way, so no second ever holds more frames than the rate.
FrameDecision EndFrame(FramePacer& pacer, int64_t now, bool vsync);
