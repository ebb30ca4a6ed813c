// Module loader: reads an Extended Module through the file callbacks into a Song.
#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

#include "music/song.h"

const Sample EmptySample;
const Instrument EmptyInstrument;

const Sample* InstrumentSample(const Instrument& instrument, int slot) {
  if (slot < 0 || slot >= instrument.sampleCount || slot >= MaxSamplesPerInstrument) return &EmptySample;
  return &instrument.samples[slot];
}

namespace {

constexpr char Signature[] = "Extended Module: ";
constexpr int SignatureLength = 17;
constexpr int MaxPatterns = 256;
constexpr int MaxRows = 256;
constexpr int MaxInstruments = 128;
constexpr int MaxChannels = 32;
// No single sample may exceed this many values, and all of a song's samples together may not
// exceed the total: the file's own size bounds what it can deliver, but a sample reader does not.
constexpr uint32_t MaxSampleLength = 1u << 24;
constexpr uint64_t MaxTotalSampleValues = 64u << 20;
constexpr int ReadBlockBytes = 1 << 16;

// Every read goes through this; fields are zeroed first, so a short read leaves zeros.
struct ModuleReader {
  const FileCallbacks& callbacks;
  void* handle = nullptr;
  bool ended = false;  // the last read delivered fewer bytes than asked
  uint64_t sampleValues = 0;
};

int Read(ModuleReader& reader, void* destination, int count) {
  if (count <= 0) return 0;
  int delivered = reader.callbacks.read(destination, count, reader.handle);
  delivered = std::clamp(delivered, 0, count);
  if (delivered < count) reader.ended = true;
  return delivered;
}

uint8_t ReadU8(ModuleReader& reader) {
  uint8_t value = 0;
  Read(reader, &value, 1);
  return value;
}

uint16_t ReadU16(ModuleReader& reader) {
  uint8_t bytes[2] = {};
  Read(reader, bytes, 2);
  return static_cast<uint16_t>(bytes[0] | bytes[1] << 8);
}

uint32_t ReadU32(ModuleReader& reader) {
  uint8_t bytes[4] = {};
  Read(reader, bytes, 4);
  return static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
         static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

void SeekTo(ModuleReader& reader, int64_t position) {
  reader.callbacks.seek(reader.handle, static_cast<int>(std::clamp<int64_t>(position, 0, INT_MAX)), 0);
  reader.ended = false;
}

void Skip(ModuleReader& reader, uint64_t count) {
  while (count > 0) {
    int piece = static_cast<int>(std::min<uint64_t>(count, INT_MAX));
    reader.callbacks.seek(reader.handle, piece, 1);
    count -= static_cast<uint64_t>(piece);
  }
}

void ReadEnvelopePoints(ModuleReader& reader, Envelope& envelope) {
  for (EnvelopePoint& point : envelope.points) {
    point.x = ReadU16(reader);
    // Values above 64 would overflow the 16.16 envelope slope; no real instrument has them.
    point.y = std::min<uint16_t>(ReadU16(reader), 64);
  }
}

// Point counts past the table and sustain or loop points past the count are turned off, so
// the envelope never indexes beyond its points. An envelope needs `fewest` points to stay on:
// a volume envelope of one point is a constant level that a key off does not cut.
void LimitEnvelope(Envelope& envelope, int fewest) {
  envelope.count = std::min<uint8_t>(envelope.count, MaxEnvelopePoints);
  if (envelope.count < fewest) envelope.type = 0;
  if (envelope.sustain >= envelope.count) envelope.type &= static_cast<uint8_t>(~EnvelopeSustain);
  if (envelope.loopStart >= envelope.count || envelope.loopEnd >= envelope.count) {
    envelope.type &= static_cast<uint8_t>(~EnvelopeLoop);
  }
}

// False for a pattern longer than any tracker writes.
bool ReadPattern(ModuleReader& reader, Pattern& pattern, int channelCount) {
  ReadU32(reader);  // header length: taken as 9 bytes whatever it says
  ReadU8(reader);   // packing type
  int rows = ReadU16(reader);
  int packedSize = ReadU16(reader);
  if (rows > MaxRows) return false;
  pattern.rowCount = rows;
  pattern.cells.assign(static_cast<std::size_t>(rows) * channelCount, PatternCell{});
  if (packedSize == 0) return true;
  for (PatternCell& cell : pattern.cells) {
    if (reader.ended) break;  // the rest of the file is gone; the remaining cells stay empty
    uint8_t first = ReadU8(reader);
    if (first & 0x80) {
      if (first & 0x01) cell.note = ReadU8(reader);
      if (first & 0x02) cell.instrument = ReadU8(reader);
      if (first & 0x04) cell.volume = ReadU8(reader);
      if (first & 0x08) cell.effect = ReadU8(reader);
      if (first & 0x10) cell.parameter = ReadU8(reader);
    } else {
      cell.note = first;
      cell.instrument = ReadU8(reader);
      cell.volume = ReadU8(reader);
      cell.effect = ReadU8(reader);
      cell.parameter = ReadU8(reader);
    }
    if (cell.note == 97) {
      cell.note = KeyOffNote;
    } else if (cell.note > 97 && cell.note != KeyOffNote) {
      cell.note = 0;  // beyond B-7 there is no key-map entry; treat as no note
    }
    if (cell.instrument > 128) cell.instrument = 0;
  }
  return true;
}

void ReadSampleHeader(ModuleReader& reader, Sample& sample) {
  uint32_t length = ReadU32(reader);
  uint32_t loopStart = ReadU32(reader);
  uint32_t loopLength = ReadU32(reader);
  sample.volume = std::min<uint8_t>(ReadU8(reader), 64);
  sample.finetune = static_cast<int8_t>(ReadU8(reader));
  uint8_t type = ReadU8(reader);
  sample.panning = ReadU8(reader);
  sample.relativeNote = static_cast<int8_t>(ReadU8(reader));
  uint8_t skipped[23];
  Read(reader, skipped, sizeof skipped);

  if (type & 2) {
    sample.loopMode = LoopMode::PingPong;
  } else if (type & 1) {
    sample.loopMode = LoopMode::Forward;
  } else {
    sample.loopMode = LoopMode::None;
  }
  sample.bits = (type & 0x10) ? 16 : 8;
  if (sample.bits == 16) {
    length /= 2;
    loopStart /= 2;
    loopLength /= 2;
  }
  // The loop is settled by LimitLoop once the data, and so the length kept, has been read.
  sample.length = length;
  sample.loopStart = loopStart;
  sample.loopLength = loopLength;
}

// Keeps the loop inside the sample, so loop start + loop length never passes the length.
void LimitLoop(Sample& sample) {
  if (sample.loopMode != LoopMode::None) {
    sample.loopStart = std::min(sample.loopStart, sample.length);
    sample.loopLength = std::min(sample.loopLength, sample.length - sample.loopStart);
    if (sample.loopLength == 0) sample.loopMode = LoopMode::None;
  }
  if (sample.loopMode == LoopMode::None) {
    sample.loopStart = 0;
    sample.loopLength = sample.length;
  }
}

// Reads up to `length` delta-coded values of `bits` bits from the file and adds them up into
// `data`, a block at a time; returns the number of values the file delivered. The length is only
// reserved, so memory is used as the file delivers values: a length the file cannot hold never
// becomes memory in use, and no copy of the raw bytes is kept beside the sample.
uint32_t ReadDeltaValues(ModuleReader& reader, std::vector<int16_t>& data, uint32_t length, int bits) {
  const int bytesPerValue = bits / 8;
  data.reserve(static_cast<std::size_t>(length) + SampleGuardValues);
  std::array<uint8_t, ReadBlockBytes> block;
  uint64_t valuesLeft = length;
  uint16_t sum = 0;
  while (valuesLeft > 0 && !reader.ended) {
    const int want = static_cast<int>(std::min<uint64_t>(valuesLeft, ReadBlockBytes / bytesPerValue)) * bytesPerValue;
    const int values = Read(reader, block.data(), want) / bytesPerValue;  // a last odd byte is no value
    const std::size_t at = data.size();
    data.resize(at + static_cast<std::size_t>(values));
    int16_t* out = data.data() + at;
    for (int i = 0; i < values; ++i) {
      const uint16_t delta = bits == 8 ? static_cast<uint16_t>(block[i] << 8)
                                       : static_cast<uint16_t>(block[2 * i] | block[2 * i + 1] << 8);
      sum = static_cast<uint16_t>(sum + delta);
      out[i] = static_cast<int16_t>(sum);
    }
    valuesLeft -= static_cast<uint64_t>(values);
  }
  return static_cast<uint32_t>(data.size());
}

void ReadSampleData(ModuleReader& reader, Sample& sample, int instrumentIndex, int sampleIndex,
                    SampleReader sampleReader) {
  const uint32_t bytesPerValue = sample.bits / 8;
  const uint64_t declaredBytes = static_cast<uint64_t>(sample.length) * bytesPerValue;
  uint64_t budget = MaxTotalSampleValues - std::min(reader.sampleValues, MaxTotalSampleValues);
  uint32_t length = static_cast<uint32_t>(std::min<uint64_t>({sample.length, MaxSampleLength, budget}));
  const uint64_t keptBytes = static_cast<uint64_t>(length) * bytesPerValue;

  sample.data.clear();
  if (sampleReader != nullptr) {
    // The reader gives plain values, as many as asked for.
    std::vector<uint8_t> bytes(keptBytes + 2 * SampleGuardValues, 0);
    if (keptBytes > 0)
      sampleReader(bytes.data(), static_cast<int>(keptBytes), sample.bits, instrumentIndex, sampleIndex);
    Skip(reader, declaredBytes);
    sample.data.resize(length);
    for (uint32_t i = 0; i < length; ++i) {
      sample.data[i] = sample.bits == 8 ? static_cast<int16_t>(bytes[i] << 8)
                                        : static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
  } else {
    // A file that ends early shortens the sample to what it delivered.
    length = ReadDeltaValues(reader, sample.data, length, sample.bits);
    if (declaredBytes > keptBytes && !reader.ended) Skip(reader, declaredBytes - keptBytes);
  }

  sample.length = length;
  reader.sampleValues += length;
  if (length == 0) {
    sample.data = {};
  } else {
    sample.data.resize(static_cast<std::size_t>(length) + SampleGuardValues, 0);
    if (sample.data.capacity() > sample.data.size()) sample.data.shrink_to_fit();  // the file delivered less
  }
  sample.bits = 16;
  LimitLoop(sample);
  if (length == 0) return;
  // The guard value makes the interpolation read the value that follows in playback order.
  // A sample without a loop holds its last value to the end, from where the mixer fades it out.
  int16_t* values = sample.data.data();
  const uint32_t end = sample.loopStart + sample.loopLength;
  if (sample.loopMode == LoopMode::Forward) {
    values[end] = values[sample.loopStart];
  } else {
    values[end] = values[end - 1];
  }
}

// False when the instrument has more than 16 samples.
bool ReadInstrument(ModuleReader& reader, Instrument& instrument, int instrumentIndex, SampleReader sampleReader) {
  const int64_t start = reader.callbacks.tell(reader.handle);
  const uint32_t headerSize = ReadU32(reader);
  const int64_t headerEnd = start + static_cast<int64_t>(headerSize);
  uint8_t nameAndType[23];
  Read(reader, nameAndType, sizeof nameAndType);
  const int sampleCount = ReadU16(reader);
  if (sampleCount > MaxSamplesPerInstrument) return false;
  instrument.sampleCount = sampleCount;
  if (sampleCount == 0) {
    SeekTo(reader, headerEnd);
    return true;
  }
  ReadU32(reader);  // sample header size: taken as 40 bytes whatever it says
  Read(reader, instrument.keyMap.data(), KeyMapSize);
  // The file keeps the two envelopes' fields interleaved: points, counts, sustain and loop
  // points, types.
  Envelope& volume = instrument.volumeEnvelope;
  Envelope& panning = instrument.panningEnvelope;
  ReadEnvelopePoints(reader, volume);
  ReadEnvelopePoints(reader, panning);
  volume.count = ReadU8(reader);
  panning.count = ReadU8(reader);
  volume.sustain = ReadU8(reader);
  volume.loopStart = ReadU8(reader);
  volume.loopEnd = ReadU8(reader);
  panning.sustain = ReadU8(reader);
  panning.loopStart = ReadU8(reader);
  panning.loopEnd = ReadU8(reader);
  volume.type = ReadU8(reader);
  panning.type = ReadU8(reader);
  instrument.vibratoType = ReadU8(reader);
  instrument.vibratoSweep = ReadU8(reader);
  instrument.vibratoDepth = ReadU8(reader);
  instrument.vibratoRate = ReadU8(reader);
  instrument.fadeOut = static_cast<uint16_t>(ReadU16(reader) * 2);
  LimitEnvelope(volume, 1);
  LimitEnvelope(panning, 2);
  SeekTo(reader, headerEnd);
  for (int slot = 0; slot < sampleCount; ++slot) ReadSampleHeader(reader, instrument.samples[slot]);
  for (int slot = 0; slot < sampleCount; ++slot) {
    ReadSampleData(reader, instrument.samples[slot], instrumentIndex, slot, sampleReader);
  }
  return true;
}

// The signature, the header's sizes and counts and the order table. False when they are not
// those of a playable module; `patternCount` and `headerSize` are the file's.
bool ReadHeader(ModuleReader& reader, Song& song, int& patternCount, uint32_t& headerSize) {
  SeekTo(reader, 0);
  char signature[SignatureLength] = {};
  Read(reader, signature, SignatureLength);
  if (std::memcmp(signature, Signature, SignatureLength) != 0) return false;

  SeekTo(reader, 60);
  headerSize = ReadU32(reader);
  song.songLength = ReadU16(reader);
  song.restartPosition = ReadU16(reader);
  song.channelCount = ReadU16(reader);
  patternCount = ReadU16(reader);
  song.instrumentCount = ReadU16(reader);
  song.flags = ReadU16(reader);
  song.defaultSpeed = ReadU16(reader);
  song.defaultTempo = ReadU16(reader);
  Read(reader, song.orderTable.data(), static_cast<int>(song.orderTable.size()));
  if (reader.ended) return false;  // not even a whole module header
  // The player has 32 channel slots and the order table 256 entries: more channels, or more
  // patterns than the order table can name, are not a playable module. (A pattern longer than
  // any tracker writes is turned away later, as ReadPattern reads its header.)
  return song.channelCount <= MaxChannels && patternCount <= MaxPatterns;
}

}  // namespace

bool ReadModuleHeader(const FileCallbacks& callbacks, void* handle) {
  ModuleReader reader{callbacks, handle};
  Song header;
  int patternCount = 0;
  uint32_t headerSize = 0;
  return ReadHeader(reader, header, patternCount, headerSize);
}

bool LoadModule(Song& song, const FileCallbacks& callbacks, void* handle) {
  ModuleReader reader{callbacks, handle};
  int patternCount = 0;
  uint32_t headerSize = 0;
  if (!ReadHeader(reader, song, patternCount, headerSize)) return false;
  song.initialGlobalVolume = 64;
  // The header's speed and tempo as libopenmpt takes them (libxmp refuses a speed above 31 and a
  // tempo above 255 outright): a speed of 0 is the format's default 6, and a tempo above 1000 is
  // 1000. Played as written, a tempo of 65535 would run a tick for every sample of output.
  if (song.defaultSpeed == 0) song.defaultSpeed = 6;
  song.defaultTempo = std::min<uint16_t>(song.defaultTempo, 1000);
  song.songLength = std::min<uint16_t>(song.songLength, 256);
  // Instruments past 128 can never be named by a cell, so they are not loaded.
  song.instrumentCount = std::min<uint16_t>(song.instrumentCount, MaxInstruments);
  SeekTo(reader, 60 + static_cast<int64_t>(headerSize));

  int highest = -1;
  for (int order = 0; order < song.songLength; ++order) highest = std::max<int>(highest, song.orderTable[order]);
  song.patternsUsed = highest + 1;
  song.patternSlotCount = std::max(song.patternsUsed, patternCount);
  song.patterns.assign(song.patternSlotCount, Pattern{});
  for (int index = 0; index < patternCount; ++index) {
    if (!ReadPattern(reader, song.patterns[index], song.channelCount)) return false;
  }
  for (int index = patternCount; index < song.patternsUsed; ++index) {
    song.patterns[index].rowCount = 64;
    song.patterns[index].cells.assign(static_cast<std::size_t>(64) * song.channelCount, PatternCell{});
  }

  song.instruments.assign(song.instrumentCount, Instrument{});
  for (int index = 0; index < song.instrumentCount; ++index) {
    if (!ReadInstrument(reader, song.instruments[index], index, song.sampleReader)) return false;
  }
  return true;
}
