// Scroll texts: numbered slots of long text rows that move right to left and restart at their "x".
#include <cstdint>
#include <limits>

#include "effects/effects.h"
#include "platform/platform.h"

EffectState Effects;

namespace {

constexpr int CellSize = 32;
constexpr int Cells = 27;  // 864 pixels: covers the screen even while the first cell is half off it
constexpr char EndMarker = 'x';

bool ValidSlot(int slot) {
  return slot >= 0 && slot < static_cast<int>(Effects.scrollSlots.size());
}

// The byte at 1-based position p; before the start reads the first byte, past the end reads nothing.
int CharacterAt(const ScrollSlot& slot, int64_t p) {
  if (slot.text.empty()) return -1;
  if (p < 1) p = 1;
  if (p > static_cast<int64_t>(slot.text.size())) return -1;
  return static_cast<unsigned char>(slot.text[static_cast<std::size_t>(p - 1)]);
}

}  // namespace

int SetScrollText(int slot, int speed, std::string_view text) {
  if (!ValidSlot(slot)) return 0;
  ScrollSlot& s = Effects.scrollSlots[slot];
  s.text.assign(text);
  s.speed = static_cast<int16_t>(static_cast<uint16_t>(speed));  // the low 16 bits, as a signed value
  s.offset = 0;
  s.position = 0;
  return 0;
}

int DrawScrollText(int font, int slot, int y) {
  if (!ValidSlot(slot)) return 0;
  ScrollSlot& s = Effects.scrollSlots[slot];

  // A negative speed drifts the offset down for ever; keep it inside the int range.
  const int64_t moved = static_cast<int64_t>(s.offset) + s.speed;
  s.offset =
      moved < std::numeric_limits<int32_t>::min() ? std::numeric_limits<int32_t>::min() : static_cast<int32_t>(moved);
  if (s.offset >= CellSize) {
    // One character per frame at most: any excess over a cell is dropped, not carried.
    s.position += 1;
    s.offset = 0;
    if (CharacterAt(s, s.position) == EndMarker) s.position = 1;
  }

  const bool known = font >= 0 && font < static_cast<int>(GlyphTable.size());
  Begin3D();
  for (int k = 0; k < Cells; ++k) {
    const int code = CharacterAt(s, static_cast<int64_t>(s.position) + k);
    const int glyph = known && code >= 0 && code < 100 ? GlyphTable[font][code] : 0;
    if (glyph == 0) continue;
    Size3DSprite(glyph, CellSize, CellSize);
    Draw3DSprite(glyph, CellSize * k - s.offset, y, 255);
  }
  End3D();
  return 0;
}
