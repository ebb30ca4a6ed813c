// Checks every built-in picture, sound effect and tune against the asset catalogue.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/assets.h"
#include "music/output.h"
#include "music/player.h"
#include "platform/platform.h"
#include "screens/tunes.h"
#include "sheet_cuts.h"

namespace {

// ------------------------------------------------------------------ little-endian readers

struct Bytes {
  // A view into the built-in data, which this struct does not own. The tests take a null pointer
  // to mean that the asset is missing.
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// Reads past the end give nullopt, so a truncated file fails a check instead of crashing.
std::optional<std::uint32_t> ReadU(Bytes b, std::size_t at, int width) {
  // Comparing the remaining length instead of at + width avoids wrap-around for a huge offset.
  // With size 10, at 9 and width 2, one byte remains and the read fails.
  if (at > b.size || b.size - at < static_cast<std::size_t>(width)) return std::nullopt;
  std::uint32_t value = 0;
  // Starts at the last byte, the most significant one, so the bytes 28 00 in hex give 0x0028,
  // which is 40.
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | b.data[at + i];
  return value;
}
// A failed read returns a value no two bytes can form, so a comparison with an expected field
// fails without a separate check.
std::uint32_t U16(Bytes b, std::size_t at) {
  return ReadU(b, at, 2).value_or(0xFFFFFFFFu);
}
std::uint32_t U32(Bytes b, std::size_t at) {
  return ReadU(b, at, 4).value_or(0xFFFFFFFFu);
}
// A read past the end becomes -1, which DecodeBmp rejects as a dimension.
std::int32_t I32(Bytes b, std::size_t at) {
  return static_cast<std::int32_t>(U32(b, at));
}
// Gives an empty view when the range does not fit, which cannot equal the non-empty tags the tests
// compare with.
std::string_view Tag(Bytes b, std::size_t at, std::size_t length) {
  if (at > b.size || b.size - at < length) return {};
  return {reinterpret_cast<const char*>(b.data + at), length};
}

Bytes Find(std::string_view name) {
  AssetBytes asset = FindAsset(name);
  return Bytes{asset.data, asset.size};
}

// ------------------------------------------------------------------ pictures

struct Rgb {
  // Defaulted equality compares all three channels exactly, as the key colour checks need.
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};
constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kBlack{0, 0, 0};

// A decoded picture, top row first; `error` says what was wrong when decoding failed.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  std::string error;
  // Does no range check. Callers first make sure that error is empty, and keep x and y within the
  // picture.
  Rgb At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// Takes the pixel offset, size and bit depth from the header, then the palette if there is one,
// then the rows. It does not check the signature or the compression field, which
// HeaderMatchesTheCatalogue does. A missing asset ends as "bad dimensions", because every header
// read fails and the width becomes -1.
Picture DecodeBmp(Bytes b) {
  Picture out;
  const std::uint32_t offset = U32(b, 10);
  const std::int32_t width = I32(b, 18), height = I32(b, 22);
  const std::uint32_t bits = U16(b, 28);
  // Must come before any size arithmetic: it keeps negative numbers out of the unsigned products
  // and bounds the memory that the picture can ask for.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    out.error = "bad dimensions";
    return out;
  }
  std::vector<Rgb> palette;
  if (bits <= 8) {
    std::uint32_t count = U32(b, 46);
    // A count of zero means a full palette in this format, so 4 bits give 16 entries and 8 bits
    // give 256.
    if (count == 0) count = 1u << bits;
    if (count > (1u << bits)) {
      out.error = "palette larger than the bit depth allows";
      return out;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      // The palette follows the 14-byte file header and the 40-byte information header. Each entry
      // takes four bytes, so entry 2 is at 62.
      const std::size_t at = 54 + 4 * i;
      if (at + 4 > offset || at + 4 > b.size) {
        out.error = "palette runs into the pixels or past the end";
        return out;
      }
      // Entries are stored blue, green, red and a spare byte, hence the reversed indexes. The
      // 24-bit pixels below use the same order.
      palette.push_back(Rgb{b.data[at + 2], b.data[at + 1], b.data[at]});
    }
  }
  // Rows are padded to a multiple of four bytes. A picture 203 wide at 8 bits has (1624 + 31) / 32
  // = 51 words, so 204 bytes with one of padding.
  const std::size_t row_bytes = ((static_cast<std::size_t>(width) * bits + 31) / 32) * 4;
  // Checks all the rows at once, so the loops below can index a row without further tests.
  if (offset > b.size || b.size - offset < row_bytes * height) {
    out.error = "pixel rows run past the end of the file";
    return out;
  }
  out.width = width;
  out.height = height;
  out.pixels.resize(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = b.data + offset + row_bytes * (height - 1 - y);  // bottom-up
    for (int x = 0; x < width; ++x) {
      Rgb colour;
      if (bits == 24) {
        colour = Rgb{row[3 * x + 2], row[3 * x + 1], row[3 * x]};
      } else {
        // At 4 bits two pixels share a byte, the left one in the high half: the byte 0x2F gives
        // index 2 for an even x and 15 for the odd x after it. The catalogue lists only depths 4,
        // 8 and 24.
        const unsigned index = bits == 8 ? row[x] : (x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 15);
        if (index >= palette.size()) {
          out.error = "pixel index " + std::to_string(index) + " outside the palette";
          // Drops the half-decoded pixels. The width and height stay set, so only the error text
          // tells that the picture is unusable.
          out.pixels.clear();
          return out;
        }
        colour = palette[index];
      }
      out.pixels[static_cast<std::size_t>(y) * width + x] = colour;
    }
  }
  return out;
}

// Tells which colour the corner check looks for. Entries marked Opaque also use KeyCorners::None,
// so the check returns before it would pick a key for them.
enum class KeyGroup { Opaque, Magenta, Black };
// Where the key colour must (or must not) show: unchecked (full-frame pictures), absent
// (pictures drawn opaque, where a key pixel would show as a pink spot), in the top two
// corners of each frame (figures and scenery standing on the bottom edge) or in all four
// (free-standing sprites).
enum class KeyCorners { None, Absent, Top, All };

// The top-left pixel of a frame. The corner check also uses this type for single points.
struct Frame {
  int x = 0, y = 0;
};

struct PictureEntry {
  std::string_view name;
  int width = 0, height = 0, bits = 0;
  KeyGroup key = KeyGroup::Opaque;
  KeyCorners corners = KeyCorners::None;
  int frame_width = 0, frame_height = 0;  // 0: the whole picture is one frame
  // When this is empty, the corner check tiles the picture with frames of the size above. Sheets
  // whose frames do not form such a grid list them here.
  std::vector<Frame> frames;
};

PictureEntry Pic(std::string_view name, int width, int height, int bits, KeyGroup key, KeyCorners corners,
                 int frame_width = 0, int frame_height = 0, std::vector<Frame> frames = {}) {
  return PictureEntry{name, width, height, bits, key, corners, frame_width, frame_height, std::move(frames)};
}

// Four frames with a step of 16 start at x 0, 16, 32 and 48, all at y 0.
std::vector<Frame> FramesInARow(int count, int step) {
  std::vector<Frame> frames;
  for (int k = 0; k < count; ++k) frames.push_back(Frame{k * step, 0});
  return frames;
}

// An animation sheet, with the frames start-up cuts from it.
PictureEntry Sheet(const SheetCut& cut, int width, int height, int bits) {
  // The positions and frame size come from the same cut description as start-up uses, so a changed
  // cut moves the checked corners with it. Only the sheet's overall size and depth are given by
  // hand.
  std::vector<Frame> frames;
  for (int k = 0; k < cut.frames; ++k) frames.push_back(Frame{FrameX(cut, k), FrameY(cut, k)});
  return PictureEntry{cut.sheet,      width,           height,           bits, KeyGroup::Magenta, KeyCorners::Top,
                      cut.frameWidth, cut.frameHeight, std::move(frames)};
}

// The table is built on the first call and then shared by reference, so the parameterized tests
// and PictureKeys see the same entries whichever asks first.
const std::vector<PictureEntry>& Pictures() {
  using enum KeyGroup;
  using enum KeyCorners;
  // The last three arguments of Pic matter only for pictures made of several frames. The large
  // font gives a cell size and no list, so its 320 x 192 pixels are tiled into 60 cells of 32 x
  // 32, each with all four corners checked.
  static const std::vector<PictureEntry> table = {
      Pic("images/sky_gradient.bmp", 4, 256, 24, Opaque, None),
      Pic("images/dusk_gradient.bmp", 4, 256, 8, Opaque, None),
      Pic("images/star_sheet.bmp", 64, 16, 24, Magenta, All, 16, 16, FramesInARow(4, 16)),
      Pic("images/title_panel.bmp", 411, 425, 8, Magenta, Absent),
      Pic("images/intro_athlete.bmp", 215, 207, 8, Magenta, Top),
      Pic("images/intro_face.bmp", 40, 54, 8, Magenta, Absent),
      Pic("images/intro_caption_keys.bmp", 203, 17, 8, Magenta, Absent),
      Pic("images/intro_caption_pad.bmp", 203, 17, 8, Magenta, Absent),
      Pic("images/rolling_sky.bmp", 320, 154, 8, Magenta, None),
      Pic("images/rolling_hills.bmp", 320, 133, 8, Magenta, Top),
      Pic("images/rolling_city.bmp", 320, 200, 8, Magenta, Top),
      Sheet(RollerCut, 288, 96, 8),
      Pic("images/road_post.bmp", 64, 64, 24, Magenta, Top),
      Pic("images/street.bmp", 1500, 385, 24, Magenta, Top),
      Pic("images/mountain_backdrop.bmp", 643, 403, 24, Magenta, Absent),
      Pic("images/airship.bmp", 185, 72, 24, Magenta, All),
      Pic("images/empty_chair.bmp", 96, 96, 24, Magenta, Top),
      Pic("images/power_bar.bmp", 103, 20, 8, Magenta, None),
      Sheet(RunnerCut, 192, 70, 8),
      Sheet(JumperCut, 451, 95, 8),
      Pic("images/jumper_takeoff.bmp", 74, 95, 8, Magenta, Top),
      Pic("images/jumper_thrown.bmp", 122, 114, 8, Magenta, Top),
      Sheet(FlightCut, 280, 65, 8),
      Sheet(TumbleFlatCut, 750, 260, 8),
      Sheet(TumbleRolledCut, 750, 260, 8),
      Pic("images/font_small.bmp", 320, 48, 4, Magenta, None),
      Pic("images/font_large.bmp", 320, 192, 24, Magenta, All, 32, 32),
      Pic("images/dust_cloud.bmp", 128, 128, 24, Black, All),
      Pic("images/rolling_cloud.bmp", 128, 128, 8, Black, All),
      Pic("images/jump_cloud.bmp", 128, 96, 8, Black, All),
      Pic("images/mirror_ball.bmp", 64, 64, 8, Black, All),
  };
  return table;
}

// Failure messages name the file instead of dumping the record's bytes.
void PrintTo(const PictureEntry& entry, std::ostream* out) {
  *out << entry.name;
}

// GoogleTest accepts only letters, digits and underscores in these names and needs each to be
// unique, so "images/road_post.bmp" becomes "road_post".
std::string PictureLabel(const testing::TestParamInfo<PictureEntry>& info) {
  std::string label(info.param.name.substr(7));  // drop "images/"
  label.resize(label.size() - 4);                // drop ".bmp"
  return label;
}

class PictureTest : public testing::TestWithParam<PictureEntry> {};

TEST_P(PictureTest, HeaderMatchesTheCatalogue) {
  const PictureEntry& entry = GetParam();
  const Bytes b = Find(entry.name);
  // Stops here if the asset is missing, since every field check after it would only repeat the
  // same failure.
  ASSERT_NE(b.data, nullptr) << entry.name << " is not built in";
  EXPECT_EQ(Tag(b, 0, 2), "BM");
  EXPECT_EQ(U32(b, 2), b.size) << "file size field";
  EXPECT_EQ(U32(b, 14), 40u) << "information header size";
  EXPECT_EQ(I32(b, 18), entry.width);
  EXPECT_EQ(I32(b, 22), entry.height) << "positive height: rows stored bottom-up";
  EXPECT_EQ(U16(b, 26), 1u) << "planes";
  EXPECT_EQ(U16(b, 28), static_cast<std::uint32_t>(entry.bits)) << "bits per pixel";
  EXPECT_EQ(U32(b, 30), 0u) << "compression";
  const std::uint32_t used = U32(b, 46);
  if (entry.bits <= 8) {
    EXPECT_LE(used, 1u << entry.bits) << "palette entries";
    // The bound depends on the real number of entries: a 4-bit picture with 0 in the field has 16,
    // so its pixels may not start before 54 + 64 = 118. A gap after the palette is allowed.
    const std::uint32_t entries = used == 0 ? (1u << entry.bits) : used;
    EXPECT_GE(U32(b, 10), 54u + 4u * entries) << "the palette lies between the headers and the pixels";
  } else {
    EXPECT_GE(U32(b, 10), 54u) << "pixels start after the headers";
  }
}

TEST_P(PictureTest, KeyColourSitsWhereTheGameExpectsIt) {
  const PictureEntry& entry = GetParam();
  const Bytes b = Find(entry.name);
  ASSERT_NE(b.data, nullptr) << entry.name << " is not built in";
  const Picture picture = DecodeBmp(b);
  // The corner reads below are unchecked, so the picture must have decoded and have the
  // catalogue's size before any pixel is looked up.
  ASSERT_TRUE(picture.error.empty()) << picture.error;
  ASSERT_EQ(picture.width, entry.width);
  ASSERT_EQ(picture.height, entry.height);
  if (entry.corners == KeyCorners::None) return;
  if (entry.corners == KeyCorners::Absent) {
    // Searches the whole picture, not just its corners, because one key pixel anywhere would be
    // visible.
    const auto key_pixels = std::count(picture.pixels.begin(), picture.pixels.end(), kMagenta);
    EXPECT_EQ(key_pixels, 0) << "drawn opaque, so magenta pixels would show";
    return;
  }
  const Rgb key = entry.key == KeyGroup::Black ? kBlack : kMagenta;
  // A frame size of zero stands for the whole picture, which then gives exactly one frame at (0,
  // 0).
  const int fw = entry.frame_width ? entry.frame_width : entry.width;
  const int fh = entry.frame_height ? entry.frame_height : entry.height;
  std::vector<Frame> frames = entry.frames;
  if (frames.empty()) {
    // Takes only frames that fit completely, so the corner lookups stay inside the picture.
    for (int y = 0; y + fh <= entry.height; y += fh)
      for (int x = 0; x + fw <= entry.width; x += fw) frames.push_back(Frame{x, y});
  }
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const Frame f = frames[k];
    // The far corner is the last pixel inside the frame: a 16-wide frame at x 16 has its corners
    // at 16 and 31, not 32, which belongs to the next frame.
    std::vector<Frame> corners = {{f.x, f.y}, {f.x + fw - 1, f.y}};
    if (entry.corners == KeyCorners::All) {
      corners.push_back({f.x, f.y + fh - 1});
      corners.push_back({f.x + fw - 1, f.y + fh - 1});
    }
    for (const Frame& c : corners) {
      EXPECT_EQ(picture.At(c.x, c.y), key) << "frame " << k << " corner (" << c.x << ", " << c.y << ")";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, PictureTest, testing::ValuesIn(Pictures()), PictureLabel);

// A figure picture that uses the key colour inside its figure would show holes; a
// black-group texture whose soft parts are exactly black would lose them. Both keys must
// also be exact: a near-magenta pixel shows as a pink halo.
TEST(PictureKeys, NoPixelIsANearMissOfItsKey) {
  for (const PictureEntry& entry : Pictures()) {
    // The black group is left out because dark pixels close to black are ordinary there, as the
    // soft parts of a texture.
    if (entry.key != KeyGroup::Magenta) continue;
    const Bytes b = Find(entry.name);
    ASSERT_NE(b.data, nullptr) << entry.name << " is not built in";
    const Picture picture = DecodeBmp(b);
    // A picture that does not decode is already reported by PictureTest, so it is passed over
    // here.
    if (!picture.error.empty()) continue;
    int near_misses = 0;
    for (const Rgb& p : picture.pixels) {
      // Covers red and blue from 235 up with green up to 24. A pixel of 254, 0, 255 counts as a
      // near miss, while 255, 0, 255 is the key itself and is let through.
      const bool pinkish = p.r >= 235 && p.g <= 24 && p.b >= 235;
      if (pinkish && !(p == kMagenta)) ++near_misses;
    }
    EXPECT_EQ(near_misses, 0) << entry.name << " has pixels that are almost, but not exactly, magenta";
  }
}

// ------------------------------------------------------------------ the two font sheets

struct FontEntry {
  std::string_view name;
  // The side of a square glyph cell in pixels. Cell times columns is the sheet width: 16 * 20 and
  // 32 * 10 are both 320.
  int cell = 0;
  int columns = 0;
};

TEST(FontSheets, EveryCodeHasAGlyphAndSpaceIsBlank) {
  constexpr std::array kFonts = {FontEntry{"images/font_small.bmp", 16, 20},
                                 FontEntry{"images/font_large.bmp", 32, 10}};
  for (const FontEntry& font : kFonts) {
    const Picture sheet = DecodeBmp(Find(font.name));
    ASSERT_TRUE(sheet.error.empty()) << font.name << ": " << sheet.error;
    // These are 60 codes, which fill three rows of 20 in the small sheet and six rows of 10 in the
    // large one.
    for (int code = 32; code <= 91; ++code) {
      // Cells run left to right and then down, starting at the space. 'A' has index 33, so it is
      // at (208, 16) in the small sheet and (96, 96) in the large one.
      const int cx = font.cell * ((code - 32) % font.columns), cy = font.cell * ((code - 32) / font.columns);
      int ink = 0;
      for (int y = cy; y < cy + font.cell; ++y)
        for (int x = cx; x < cx + font.cell; ++x) ink += sheet.At(x, y) == kMagenta ? 0 : 1;
      if (code == ' ') {
        EXPECT_EQ(ink, 0) << font.name << ": the space cell must be blank";
      } else {
        // Asks for more pixels than one cell side, so a few stray specks do not pass for a glyph.
        EXPECT_GT(ink, font.cell) << font.name << ": no glyph for '" << static_cast<char>(code) << "'";
      }
    }
  }
}

TEST(FontSheets, SmallCommaCellIsTheSolidCursorBlock) {
  const Picture sheet = DecodeBmp(Find("images/font_small.bmp"));
  ASSERT_TRUE(sheet.error.empty()) << sheet.error;
  // The comma is code 44, so its index is 12 and its cell starts at (192, 0). The pixels tested on
  // either side are therefore 191 and 208.
  const int index = ',' - 32;
  const int cx = 16 * (index % 20), cy = 16 * (index / 20);
  for (int y = cy; y < cy + 16; ++y)
    for (int x = cx; x < cx + 16; ++x)
      ASSERT_NE(sheet.At(x, y), kMagenta) << "hole in the cursor at " << x << ", " << y;
  // Its neighbours are ordinary glyphs with key around them.
  EXPECT_EQ(sheet.At(cx - 1, cy), kMagenta);
  EXPECT_EQ(sheet.At(cx + 16, cy), kMagenta);
}

// Star kinds start at 1 and a kind selects the cell with its number, so cell 0 belongs to no
// placed star.
TEST(StarSheet, FirstCellIsEmpty) {
  const Picture sheet = DecodeBmp(Find("images/star_sheet.bmp"));
  ASSERT_TRUE(sheet.error.empty()) << sheet.error;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(sheet.At(x, y), kMagenta) << "at " << x << ", " << y;
}

// Once the athlete has flown, the long jump writes its distance, score and "CONTEST FINISHED"
// over street x 930..1410, y 270..340 (the street scrolled by about 800, drawn at y 70). The
// street there must be calm: hardly any sharp step from one pixel to the next across a row,
// such as the letters and stripes of advertising boards or bright lane lines would make.
TEST(Street, TheLongJumpsResultTextsStandOnACalmSurface) {
  const Picture street = DecodeBmp(Find("images/street.bmp"));
  ASSERT_TRUE(street.error.empty()) << street.error;
  // The integer weights add up to 1000, so the result stays in 0..255, with white at 255.
  auto luma = [](Rgb c) { return (299 * c.r + 587 * c.g + 114 * c.b) / 1000; };
  int sharp = 0;
  int area = 0;
  for (int y = 270; y < 340; ++y) {
    for (int x = 930; x < 1410; ++x) {
      ++area;
      // The right-hand neighbour reaches x 1410 at most, still inside the 1500-pixel street.
      if (std::abs(luma(street.At(x + 1, y)) - luma(street.At(x, y))) > 24) ++sharp;
    }
  }
  // The area is 70 * 480 = 33600 pixels, so the limit is 168 and at most 167 sharp steps pass.
  EXPECT_LT(sharp, area / 200) << sharp << " sharp steps in " << area << " pixels";
}

// ------------------------------------------------------------------ sound effects

struct SoundEntry {
  std::string_view name;
  int bits = 0;
  std::uint32_t rate = 0;
  // With one channel this is also the frame count. The data size is this times the bytes per
  // sample: slide.wav has 7711 * 2 = 15422.
  std::uint32_t samples = 0;
  // The whole file, headers included. The 8-bit files are 126 bytes longer than their samples and
  // slide.wav is 44, so the data cannot be assumed to start at one fixed place and FindChunk looks
  // for it.
  std::size_t file_length = 0;
};

constexpr std::array kSounds = {
    SoundEntry{"sounds/push.wav", 8, 25400, 4056, 4182},     SoundEntry{"sounds/takeoff.wav", 8, 44100, 32828, 32954},
    SoundEntry{"sounds/tumble.wav", 8, 44100, 28930, 29056}, SoundEntry{"sounds/slide.wav", 16, 22050, 7711, 15466},
    SoundEntry{"sounds/impact.wav", 8, 51300, 47356, 47482},
};

void PrintTo(const SoundEntry& entry, std::ostream* out) {
  *out << entry.name;
}

struct Chunk {
  std::size_t at = 0;  // start of the chunk's body
  std::uint32_t size = 0;
};

// Walks the RIFF chunks; nullopt when `id` is absent or a chunk runs past the end.
std::optional<Chunk> FindChunk(Bytes b, std::string_view id) {
  // Skips the RIFF tag, its size and the WAVE tag, four bytes each.
  std::size_t at = 12;
  while (at + 8 <= b.size) {
    const std::uint32_t size = U32(b, at + 4);
    // The loop condition guarantees that at + 8 is within the file, so the subtraction cannot
    // wrap. Returning here also keeps the caller from reading a body that is cut short.
    if (size > b.size - at - 8) return std::nullopt;
    if (Tag(b, at, 4) == id) return Chunk{at + 8, size};
    // Chunks start on even offsets, so an odd body is followed by a padding byte: a size of 5
    // advances by 8 + 5 + 1 = 14.
    at += 8 + size + (size & 1);
  }
  return std::nullopt;
}

// The samples as -1..1.
std::vector<double> Samples(Bytes b, Chunk data, int bits) {
  std::vector<double> out;
  if (bits == 8) {
    // 8-bit samples are unsigned around 128: 0 becomes -1, 128 becomes 0 and 255 becomes about
    // 0.992.
    for (std::size_t i = 0; i < data.size; ++i) out.push_back((b.data[data.at + i] - 128) / 128.0);
  } else {
    // 16-bit samples are signed, so the cast turns 0xFFFF into -1. The i + 1 test leaves out an
    // odd last byte.
    for (std::size_t i = 0; i + 1 < data.size; i += 2)
      out.push_back(static_cast<std::int16_t>(U16(b, data.at + i)) / 32768.0);
  }
  return out;
}

class SoundTest : public testing::TestWithParam<SoundEntry> {};

TEST_P(SoundTest, FormatMatchesTheCatalogue) {
  const SoundEntry& entry = GetParam();
  const Bytes b = Find(entry.name);
  ASSERT_NE(b.data, nullptr) << entry.name << " is not built in";
  EXPECT_EQ(b.size, entry.file_length);
  EXPECT_EQ(Tag(b, 0, 4), "RIFF");
  EXPECT_EQ(U32(b, 4), b.size - 8) << "RIFF size";
  EXPECT_EQ(Tag(b, 8, 4), "WAVE");
  const auto fmt = FindChunk(b, "fmt ");
  ASSERT_TRUE(fmt.has_value()) << "no fmt chunk";
  // The fields read below end at byte 16 of the chunk, so a shorter one would mix in bytes from
  // whatever follows.
  ASSERT_GE(fmt->size, 16u);
  // Bytes for one sample, and because the sound is mono also for one frame. This makes it the
  // block align value as well as the factor for the byte rate.
  const std::uint32_t block = static_cast<std::uint32_t>(entry.bits / 8);
  EXPECT_EQ(U16(b, fmt->at), 1u) << "PCM";
  EXPECT_EQ(U16(b, fmt->at + 2), 1u) << "mono";
  EXPECT_EQ(U32(b, fmt->at + 4), entry.rate);
  EXPECT_EQ(U32(b, fmt->at + 8), entry.rate * block) << "byte rate";
  EXPECT_EQ(U16(b, fmt->at + 12), block) << "block align";
  EXPECT_EQ(U16(b, fmt->at + 14), static_cast<std::uint32_t>(entry.bits));
  const auto data = FindChunk(b, "data");
  ASSERT_TRUE(data.has_value()) << "no data chunk";
  EXPECT_EQ(data->size, entry.samples * block) << "sample count";
}

// Short and punchy: loud but not clipped, centred, and silent at the end so that a
// repeated or cut-off play does not click.
TEST_P(SoundTest, LevelsAreCentredAndTheEndIsSilent) {
  const SoundEntry& entry = GetParam();
  const Bytes b = Find(entry.name);
  ASSERT_NE(b.data, nullptr);
  const auto data = FindChunk(b, "data");
  ASSERT_TRUE(data.has_value());
  const std::vector<double> x = Samples(b, *data, entry.bits);
  // Beyond checking the count, this makes sure the vector is not empty before the mean and the
  // last sample are taken.
  ASSERT_EQ(x.size(), entry.samples);
  double peak = 0, sum = 0;
  for (double v : x) {
    peak = std::max(peak, std::abs(v));
    sum += v;
  }
  // The floor keeps the logarithm finite for a silent file, which then reads -180 dB and fails as
  // too quiet. The accepted range of -6 to -1 dB is a peak of roughly 0.50 to 0.89.
  const double peak_db = 20.0 * std::log10(std::max(peak, 1e-9));
  EXPECT_GT(peak_db, -6.0) << "too quiet";
  EXPECT_LT(peak_db, -1.0) << "too close to clipping";
  EXPECT_LT(std::abs(sum / x.size()), 0.01) << "DC offset";
  // One quantization step at this depth, the smallest deviation from silence that the format can
  // hold.
  const double lsb = entry.bits == 8 ? 1.0 / 128 : 1.0 / 32768;
  EXPECT_LE(std::abs(x.back()), lsb) << "last sample is not silence";
  // The last hundredth of the sound, such as 40 samples of push.wav's 4056.
  const std::size_t tail = x.size() / 100;
  for (std::size_t i = x.size() - tail; i < x.size(); ++i) {
    ASSERT_LT(std::abs(x[i]), 0.05) << "loud sample " << i << " in the final fade";
  }
}

std::string SoundLabel(const testing::TestParamInfo<SoundEntry>& info) {
  std::string label(info.param.name.substr(7));  // drop "sounds/"
  label.resize(label.size() - 4);
  return label;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, SoundTest, testing::ValuesIn(kSounds), SoundLabel);

// ------------------------------------------------------------------ effects over the music

double Decibels(double level) {
  // Full scale is 0 dB and half of it about -6 dB. The floor makes silence -180 dB instead of
  // minus infinity.
  return 20.0 * std::log10(std::max(level, 1e-9));
}

// A tune as the game plays it: the first minute rendered through the player, its level (the
// RMS of both channels) and its peak, full scale 1.
struct TuneLevel {
  double rms = 0;
  double peak = 0;
};

// The open callback selects which tune is loaded. If loading or preparing fails, the level stays
// at zero, and the caller detects that by requiring an RMS above 0.01.
TuneLevel RenderedLevel(OpenCallback open) {
  SetMusicFileCallbacks(open, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  Song* song = LoadSong("", nullptr);
  TuneLevel level;
  if (song == nullptr || !PrepareOfflineRender(MusicOutput, song)) {
    FreeSong(song);
    return level;
  }
  constexpr int Rate = 44100;
  // Holds one second of interleaved left and right samples and is reused for each of the sixty, so
  // the whole minute is never in memory.
  std::vector<int16_t> second(2 * Rate);
  double sum = 0;
  constexpr int Seconds = 60;
  for (int s = 0; s < Seconds; ++s) {
    RenderOfflineFrames(MusicOutput, second.data(), Rate);
    for (const int16_t v : second) {
      const double x = v / 32768.0;
      sum += x * x;
      level.peak = std::max(level.peak, std::abs(x));
    }
  }
  // The output was prepared on this song, so rendering is ended before the song is freed.
  FinishOfflineRender(MusicOutput);
  FreeSong(song);
  // The sum covers both channels, so it is divided by 2 * 44100 * 60 samples to get the mean
  // square.
  level.rms = std::sqrt(sum / (2.0 * Rate * Seconds));
  return level;
}

// The loudest 50 ms of a sound: the highest RMS over any window of that length.
double LoudestFiftyMs(const std::vector<double>& x, std::uint32_t rate) {
  const std::size_t window = static_cast<std::size_t>(std::lround(0.05 * rate));
  // A sound shorter than the window has no full 50 ms to measure and counts as silent, which makes
  // the caller's loudness check fail.
  if (x.size() < window || window == 0) return 0;
  double sum = 0;
  for (std::size_t i = 0; i < window; ++i) sum += x[i] * x[i];
  double loudest = sum;
  for (std::size_t i = window; i < x.size(); ++i) {
    // Slides the window by one sample: the new square is added and the one leaving is taken away,
    // so each step costs the same whatever the window length.
    sum += x[i] * x[i] - x[i - window] * x[i - window];
    loudest = std::max(loudest, sum);
  }
  // Repeated adding and subtracting can leave a tiny negative sum after rounding, and its square
  // root would not be a number.
  return std::sqrt(std::max(loudest, 0.0) / static_cast<double>(window));
}

// Each effect with the tune of the contest it sounds in.
struct EffectOverTune {
  std::string_view sound;
  // Used only in failure messages. The callback below decides which level the effect is compared
  // with.
  std::string_view tune;
  OpenCallback open;
};

// Every effect, at the volume the game plays it, stands clearly over the music it plays with:
// its loudest 50 ms at least 4 dB over the tune's level. And it never clips: its peak and the
// tune's peak together stay within full scale.
TEST(EffectsOverTheMusic, EveryEffectIsAFewDecibelsOverItsTuneAndTheSumNeverClips) {
  const std::array<EffectOverTune, 6> pairs = {{
      {"sounds/push.wav", "running", OpenRunningModule},
      {"sounds/push.wav", "longjump", OpenLongJumpModule},
      {"sounds/takeoff.wav", "longjump", OpenLongJumpModule},
      {"sounds/tumble.wav", "longjump", OpenLongJumpModule},
      {"sounds/slide.wav", "longjump", OpenLongJumpModule},
      {"sounds/impact.wav", "longjump", OpenLongJumpModule},
  }};
  // Each tune is rendered once and its level reused, since a minute of music per pair would be
  // rendered six times over.
  const TuneLevel running = RenderedLevel(OpenRunningModule);
  const TuneLevel longJump = RenderedLevel(OpenLongJumpModule);
  ASSERT_GT(running.rms, 0.01) << "the running tune did not render";
  ASSERT_GT(longJump.rms, 0.01) << "the long jump tune did not render";
  // Volume 128 counts as a gain of 1, so a volume of 64 would halve the samples.
  const double gain = EffectVolume / 128.0;
  for (const EffectOverTune& pair : pairs) {
    SCOPED_TRACE(std::string(pair.sound) + " over " + std::string(pair.tune));
    // Any callback other than the running tune's gets the long jump level, so a pair with a third
    // tune needs its own level here.
    const TuneLevel& tune = pair.open == OpenRunningModule ? running : longJump;
    // The catalogue entry supplies the bit depth and rate needed to decode and measure the sound.
    const auto entry =
        std::find_if(kSounds.begin(), kSounds.end(), [&](const SoundEntry& e) { return e.name == pair.sound; });
    ASSERT_NE(entry, kSounds.end());
    const Bytes b = Find(pair.sound);
    const auto data = FindChunk(b, "data");
    ASSERT_TRUE(data.has_value());
    const std::vector<double> x = Samples(b, *data, entry->bits);
    double peak = 0;
    for (const double v : x) peak = std::max(peak, std::abs(v));
    // A difference in decibels is a ratio of levels: 4 dB means the effect's loudest window has
    // about 1.58 times the tune's RMS.
    const double over = Decibels(gain * LoudestFiftyMs(x, entry->rate)) - Decibels(tune.rms);
    EXPECT_GE(over, 4.0) << "its loudest 50 ms are only " << over << " dB over the tune's " << Decibels(tune.rms)
                         << " dBFS";
    // Adds the two peaks as if they fell on the same sample, the worst case, so the result does
    // not depend on when the effect starts. The tune's peak covers its first minute.
    EXPECT_LE(gain * peak + tune.peak, 1.0) << "the effect's peak " << Decibels(gain * peak) << " dBFS and the tune's "
                                            << Decibels(tune.peak) << " dBFS clip together";
  }
}

// ------------------------------------------------------------------ tunes

constexpr std::array<std::string_view, 7> kTunes = {"music/title.xm",    "music/intro.xm",    "music/running.xm",
                                                    "music/rolling.xm",  "music/longjump.xm", "music/results.xm",
                                                    "music/nameentry.xm"};

class TuneTest : public testing::TestWithParam<std::string_view> {};

TEST_P(TuneTest, IsAFourChannelExtendedModule) {
  const Bytes b = Find(GetParam());
  ASSERT_NE(b.data, nullptr) << GetParam() << " is not built in";
  EXPECT_EQ(Tag(b, 0, 17), "Extended Module: ");
  // This marker byte follows the 17-byte signature and a 20-byte module name, hence offset 37.
  EXPECT_EQ(ReadU(b, 37, 1).value_or(0), 0x1Au);
  // Stored low byte first, so the file holds 04 01, format version 1.04.
  EXPECT_EQ(U16(b, 58), 0x0104u) << "format version";
  EXPECT_EQ(U16(b, 68), 4u) << "channels";
}

// Makes a valid test name from the path: "music/title.xm" becomes "title".
std::string TuneLabel(const testing::TestParamInfo<std::string_view>& info) {
  std::string label(info.param.substr(6));  // drop "music/"
  label.resize(label.size() - 3);
  return label;
}

INSTANTIATE_TEST_SUITE_P(Catalogue, TuneTest, testing::ValuesIn(kTunes), TuneLabel);

}  // namespace
