// Pictures made in memory for tests.
#include "support/test_bitmaps.h"

namespace {

// Builds a BMP in a string: a 54-byte header written field by field with the low byte first, then
// the pixel rows, asking the callback for each colour.
void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string MakeBmp24(int width, int height, const std::function<uint32_t(int x, int y)>& colourAt) {
  // BMP rows take a multiple of four bytes: a width of 5 needs 15 and takes 16, a width of 4 takes
  // exactly 12.
  const int rowBytes = (width * 3 + 3) / 4 * 4;
  const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes * height);
  std::string out = "BM";
  PutLittleEndian(out, 54 + pixelBytes, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 54, 4);
  PutLittleEndian(out, 40, 4);
  PutLittleEndian(out, static_cast<uint32_t>(width), 4);
  PutLittleEndian(out, static_cast<uint32_t>(height), 4);
  PutLittleEndian(out, 1, 2);
  PutLittleEndian(out, 24, 2);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, pixelBytes, 4);
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 2835, 4);
  PutLittleEndian(out, 0, 4);
  PutLittleEndian(out, 0, 4);
  // The positive height in the header means the bottom row is stored first.
  for (int y = height - 1; y >= 0; --y) {
    std::string row;
    for (int x = 0; x < width; ++x) {
      const uint32_t c = colourAt(x, y);
      row += static_cast<char>((c >> 16) & 0xFF);  // blue, green, red on disk
      row += static_cast<char>((c >> 8) & 0xFF);
      row += static_cast<char>(c & 0xFF);
    }
    row.resize(static_cast<std::size_t>(rowBytes), '\0');
    out += row;
  }
  return out;
}
