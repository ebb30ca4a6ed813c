// Pitch: note periods in both frequency modes, the frequency of a period, and the instrument's
// automatic vibrato.
#include "music/pitch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "music/mixer.h"

namespace {

// 13.375 x 2^((k - note) / 12) to the nearest whole period: the period-mode table without a
// table. Rounding, not truncating, keeps high notes in tune (C#7 plays at 70877 Hz, not 71229).
int PeriodBase(int k, int note) {
  return static_cast<int>(std::lround(13.375 * std::pow(2.0, (k - note) / 12.0)));
}

int FloorDivide(int numerator, int denominator) {
  int quotient = numerator / denominator;
  if ((numerator % denominator != 0) && ((numerator < 0) != (denominator < 0))) --quotient;
  return quotient;
}

int AutoVibratoShape(int type, int position) {
  switch (type) {
    case 0:
      return static_cast<int>(std::sin(position * 2.0 * std::numbers::pi / 256.0) * 64.0);
    case 1:
      return position < 128 ? 64 : -64;
    case 2:
      return FloorDivide(128 - ((position + 128) % 256), 2);
    case 3:
      return FloorDivide(128 - ((384 - position) % 256), 2);
    default:
      return 0;  // unknown shapes give no vibrato
  }
}

// Highest frequency a voice may get: keeps the step below 256 samples per output frame.
constexpr int MaxFrequency = MixRate * 255;

}  // namespace

int NotePeriod(int note, int finetune, bool linear) {
  if (linear) return 7680 - note * 64 - finetune / 2;
  const int base = PeriodBase(132, note);
  if (finetune < 0 && note != 0) return base + ((base - PeriodBase(133, note)) * -finetune) / -128;
  return base + ((base - PeriodBase(131, note)) * finetune) / -128;
}

double PeriodFrequency(int period, bool linear) {
  double frequency = 0.0;
  if (linear) {
    frequency = 8363.0 * std::exp2((4608.0 - period) / 768.0);
  } else if (period != 0) {
    frequency = 14317056.0 / period;
  }
  if (!(frequency >= 100.0)) return 100.0;
  return std::min(frequency, static_cast<double>(MaxFrequency));
}

void ApplyAutoVibrato(Channel& channel, const Instrument& instrument) {
  int d = AutoVibratoShape(instrument.vibratoType, channel.autoVibratoPosition) * instrument.vibratoDepth;
  if (instrument.vibratoSweep != 0) d = channel.autoVibratoSweep * d / instrument.vibratoSweep;
  channel.periodDelta += FloorDivide(d, 64);
  channel.autoVibratoSweep = std::min<int>(channel.autoVibratoSweep + 1, instrument.vibratoSweep);
  channel.autoVibratoPosition += instrument.vibratoRate;
  if (channel.autoVibratoPosition > 255) channel.autoVibratoPosition -= 256;
  channel.updateFlags |= PitchChanged;
}
