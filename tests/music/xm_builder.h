// Builds small Extended Module files in memory for the music tests, benchmark and fuzz corpus.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace xm {

// A module is described by plans, records of what the file is to hold, and written by BuildModule.
struct Cell {
  uint8_t note = 0;  // 1..96, 97 key off
  uint8_t instrument = 0;
  uint8_t volume = 0;
  uint8_t effect = 0;
  uint8_t parameter = 0;
};

struct PatternPlan {
  int rows = 64;
  std::vector<Cell> cells;  // rows x channels, row by row; empty = all empty (written with packed size 0)
};

struct SamplePlan {
  std::vector<int16_t> values;  // plain values; 8-bit samples use the low byte range -128..127
  bool sixteenBit = false;
  uint8_t loopType = 0;    // 0 none, 1 forward, 2 ping-pong (type bits)
  uint32_t loopStart = 0;  // in samples
  uint32_t loopLength = 0;
  uint8_t volume = 64;
  int8_t finetune = 0;
  uint8_t panning = 128;
  int8_t relativeNote = 0;
};

struct EnvelopePlan {
  std::vector<std::pair<uint16_t, uint16_t>> points;
  uint8_t type = 0;  // 1 on, 2 sustain, 4 loop
  uint8_t sustain = 0;
  uint8_t loopStart = 0;
  uint8_t loopEnd = 0;
};

struct InstrumentPlan {
  std::vector<SamplePlan> samples;
  std::vector<uint8_t> keyMap;  // 96 entries; empty = all slot 0
  EnvelopePlan volumeEnvelope;
  EnvelopePlan panningEnvelope;
  uint8_t vibratoType = 0, vibratoSweep = 0, vibratoDepth = 0, vibratoRate = 0;
  uint16_t fadeOut = 0;  // as stored in the file
};

struct ModulePlan {
  uint16_t channels = 4;
  uint16_t speed = 6;
  uint16_t tempo = 125;
  uint16_t flags = 1;  // linear frequency mode
  uint16_t restart = 0;
  std::vector<uint8_t> orders = {0};
  std::vector<PatternPlan> patterns = {PatternPlan{}};
  std::vector<InstrumentPlan> instruments;
};

inline void Put8(std::vector<uint8_t>& out, unsigned value) {
  out.push_back(static_cast<uint8_t>(value));
}
inline void Put16(std::vector<uint8_t>& out, unsigned value) {
  Put8(out, value & 0xFF);
  Put8(out, (value >> 8) & 0xFF);
}
inline void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}
inline void PutText(std::vector<uint8_t>& out, const std::string& text, std::size_t size) {
  for (std::size_t i = 0; i < size; ++i) Put8(out, i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

// Packs one cell the way trackers do: five plain bytes when every field is present,
// otherwise a mask byte followed by the present fields.
inline void PackCell(std::vector<uint8_t>& out, const Cell& cell) {
  const uint8_t fields[5] = {cell.note, cell.instrument, cell.volume, cell.effect, cell.parameter};
  uint8_t mask = 0;
  for (int i = 0; i < 5; ++i) {
    if (fields[i] != 0) mask |= static_cast<uint8_t>(1 << i);
  }
  if (mask == 0x1F) {
    for (uint8_t field : fields) Put8(out, field);
    return;
  }
  Put8(out, 0x80 | mask);
  for (int i = 0; i < 5; ++i) {
    if (fields[i] != 0) Put8(out, fields[i]);
  }
}

inline void PutEnvelopePoints(std::vector<uint8_t>& out, const EnvelopePlan& envelope) {
  for (std::size_t i = 0; i < 12; ++i) {
    Put16(out, i < envelope.points.size() ? envelope.points[i].first : 0);
    Put16(out, i < envelope.points.size() ? envelope.points[i].second : 0);
  }
}

inline std::vector<uint8_t> BuildModule(const ModulePlan& plan) {
  std::vector<uint8_t> out;
  PutText(out, "Extended Module: ", 17);
  PutText(out, "test module         ", 20);  // padded with spaces, as the original tracker pads names
  Put8(out, 0x1A);
  // Written as the original tracker writes it: some players apply the format's own rules
  // only to files that name it.
  PutText(out, "FastTracker v2.00   ", 20);
  Put16(out, 0x0104);
  Put32(out, 20 + 256);
  Put16(out, static_cast<unsigned>(plan.orders.size()));
  Put16(out, plan.restart);
  Put16(out, plan.channels);
  Put16(out, static_cast<unsigned>(plan.patterns.size()));
  Put16(out, static_cast<unsigned>(plan.instruments.size()));
  Put16(out, plan.flags);
  Put16(out, plan.speed);
  Put16(out, plan.tempo);
  for (std::size_t i = 0; i < 256; ++i) Put8(out, i < plan.orders.size() ? plan.orders[i] : 0);

  for (const PatternPlan& pattern : plan.patterns) {
    std::vector<uint8_t> packed;
    if (!pattern.cells.empty()) {
      for (std::size_t i = 0; i < static_cast<std::size_t>(pattern.rows) * plan.channels; ++i) {
        PackCell(packed, i < pattern.cells.size() ? pattern.cells[i] : Cell{});
      }
    }
    Put32(out, 9);
    Put8(out, 0);
    Put16(out, static_cast<unsigned>(pattern.rows));
    Put16(out, static_cast<unsigned>(packed.size()));
    out.insert(out.end(), packed.begin(), packed.end());
  }

  for (const InstrumentPlan& instrument : plan.instruments) {
    const bool hasSamples = !instrument.samples.empty();
    Put32(out, hasSamples ? 263 : 29);
    PutText(out, "instrument", 22);
    Put8(out, 0);
    Put16(out, static_cast<unsigned>(instrument.samples.size()));
    if (!hasSamples) continue;
    Put32(out, 40);
    for (std::size_t i = 0; i < 96; ++i) Put8(out, i < instrument.keyMap.size() ? instrument.keyMap[i] : 0);
    PutEnvelopePoints(out, instrument.volumeEnvelope);
    PutEnvelopePoints(out, instrument.panningEnvelope);
    Put8(out, static_cast<unsigned>(instrument.volumeEnvelope.points.size()));
    Put8(out, static_cast<unsigned>(instrument.panningEnvelope.points.size()));
    Put8(out, instrument.volumeEnvelope.sustain);
    Put8(out, instrument.volumeEnvelope.loopStart);
    Put8(out, instrument.volumeEnvelope.loopEnd);
    Put8(out, instrument.panningEnvelope.sustain);
    Put8(out, instrument.panningEnvelope.loopStart);
    Put8(out, instrument.panningEnvelope.loopEnd);
    Put8(out, instrument.volumeEnvelope.type);
    Put8(out, instrument.panningEnvelope.type);
    Put8(out, instrument.vibratoType);
    Put8(out, instrument.vibratoSweep);
    Put8(out, instrument.vibratoDepth);
    Put8(out, instrument.vibratoRate);
    Put16(out, instrument.fadeOut);
    for (int i = 0; i < 22; ++i) Put8(out, 0);
    for (const SamplePlan& sample : instrument.samples) {
      const uint32_t width = sample.sixteenBit ? 2 : 1;
      Put32(out, static_cast<uint32_t>(sample.values.size()) * width);
      Put32(out, sample.loopStart * width);
      Put32(out, sample.loopLength * width);
      Put8(out, sample.volume);
      Put8(out, static_cast<uint8_t>(sample.finetune));
      Put8(out, sample.loopType | (sample.sixteenBit ? 0x10 : 0));
      Put8(out, sample.panning);
      Put8(out, static_cast<uint8_t>(sample.relativeNote));
      Put8(out, 0);
      PutText(out, "sample", 22);
    }
    for (const SamplePlan& sample : instrument.samples) {
      int previous = 0;
      for (int16_t value : sample.values) {
        if (sample.sixteenBit) {
          Put16(out, static_cast<uint16_t>(value - previous));
        } else {
          Put8(out, static_cast<uint8_t>(value - previous));
        }
        previous = value;
      }
    }
  }
  return out;
}

// A cell list for a pattern of `rows` rows of `channels` channels, all empty.
inline std::vector<Cell> EmptyCells(int rows, int channels) {
  return std::vector<Cell>(static_cast<std::size_t>(rows) * channels);
}

}  // namespace xm
