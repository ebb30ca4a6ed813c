// Tests of note periods, frequencies, voice gains, envelopes, fade-out, auto-vibrato and triggers.
#include <gtest/gtest.h>

#include "music/music_support.h"

namespace {

using namespace music_test;
using EnvelopePitchTest = MusicFixture;

TEST(NotePeriodTest, BothFrequencyModes) {
  struct Case {
    int note;
    int finetune;
    bool linear;
    int period;
    int frequency;
  };
  const Case cases[] = {
      {48, 0, true, 4608, 8363},                                  // C-4 linear
      {48, 0, false, 1712, 8362},                                 // C-4 period mode
      {0, 0, true, 7680, 522},                                    // C-0 linear
      {0, 0, false, 27392, 522},                                  // C-0 period mode
      {60, 0, false, 856, 16725},                                 // an octave up halves the period
      {48, 127, true, 4545, 8852},                                // finetune: 127/2 truncates to 63
      {48, -127, true, 4671, 7900}, {48, 64, false, 1664, 8604},  // half a semitone up, toward 1616
      {48, -64, false, 1762, 8125},                               // half a semitone down, toward 1813
      {0, -128, false, 28930, 494},  // note 0 always uses the next higher semitone's distance
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "note " << c.note << " finetune " << c.finetune << " linear " << c.linear);
    const int period = NotePeriod(c.note, c.finetune, c.linear);
    EXPECT_EQ(period, c.period);
    EXPECT_EQ(PeriodFrequency(period, c.linear), c.frequency);
  }
}

TEST(NotePeriodTest, FrequenciesBelow100HzPlayAt100) {
  EXPECT_EQ(PeriodFrequency(14317056 / 40, false), 100);
  EXPECT_EQ(PeriodFrequency(4608 + 768 * 7, true), 100);  // 8363 / 128 = 65 Hz
  EXPECT_EQ(PeriodFrequency(-50, false), 100);
  EXPECT_LT(PeriodFrequency(-2000000, true), 44100 * 256);  // huge pitches stay below 256 samples per frame
}

// A channel set up by hand on voice 0, with a sample to trigger.
struct VoiceFixture : MusicFixture {
  void SetUp() override {
    MusicFixture::SetUp();
    song.flags = LinearFrequencyFlag;
    song.globalVolume = 64;
    sample.length = 100;
    sample.loopLength = 100;
    sample.data.assign(108, 1000);
    ResetChannelsAndVoices();
  }
  Channel& channel = MusicPlayer.channels[0];
  Song song;
  Sample sample;
};

TEST_F(VoiceFixture, VolumeAndPanningGiveTheGains) {
  struct Case {
    int volume;
    int envelope;
    int fade;
    int global;
    int panning;
    int panningEnvelope;
    int voiceVolume;
    int pan;
    int gain1;
    int gain2;
  };
  const Case cases[] = {
      {64, 64, 65536, 64, 128, 32, 127, 128, 63, 63},
      {64, 64, 65536, 64, 255, 32, 127, 255, 127, 0},  // fully left
      {64, 64, 65536, 64, 0, 32, 127, 0, 0, 127},      // fully right
      {32, 64, 65536, 64, 128, 32, 63, 128, 31, 31},
      {64, 32, 32768, 32, 128, 32, 15, 128, 7, 7},
      {64, 64, 65536, 64, 128, 64, 127, 255, 127, 0},  // 128 + 4 x 32 = 256, limited to 255
      {64, 64, 65536, 64, 128, 0, 127, 0, 0, 127},
      {64, 64, 65536, 64, 255, 64, 127, 255, 127, 0},  // the edges are not moved by the envelope
      {64, 64, 65536, 64, 0, 0, 127, 0, 0, 127},
      {64, 64, 65536, 64, 96, 48, 127, 144, 71, 55},   // (128 - 32) / 32 = 3; 3 x 16 + 96
      {64, 64, 65536, 64, 300, 32, 127, 255, 127, 0},  // panning slid out of range is limited
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " panning " << c.panning << " envelope "
                                    << c.panningEnvelope);
    channel.volume = c.volume;
    channel.volumeEnvelope.output = c.envelope;
    channel.fadeOutLevel = c.fade;
    song.globalVolume = c.global;
    channel.panning = c.panning;
    channel.panningEnvelope.output = c.panningEnvelope;
    channel.updateFlags = VolumeChanged | PanningChanged;
    UpdateVoice(channel, sample, song);
    const Voice& voice = MusicPlayer.voices[channel.voice];
    EXPECT_EQ(voice.volume, c.voiceVolume);
    EXPECT_EQ(voice.panning, c.pan);
    EXPECT_EQ(voice.targetGain1, c.gain1);
    EXPECT_EQ(voice.targetGain2, c.gain2);
  }
}

TEST_F(VoiceFixture, PitchBecomesAThirtyTwoBitFractionStep) {
  channel.period = 4608;
  channel.updateFlags = PitchChanged;
  UpdateVoice(channel, sample, song);
  const Voice& voice = MusicPlayer.voices[0];
  EXPECT_EQ(voice.stepInteger, 0);
  EXPECT_EQ(voice.stepFraction, static_cast<uint32_t>((uint64_t{8363} << 32) / 44100));
  channel.period = 4608 - 768 * 3;  // three octaves up: 66904 Hz
  channel.updateFlags = PitchChanged;
  UpdateVoice(channel, sample, song);
  EXPECT_EQ(voice.stepInteger, 1);
  EXPECT_EQ(voice.stepFraction, static_cast<uint32_t>((uint64_t{66904 - 44100} << 32) / 44100));
  // Period plus delta of 0 computes nothing.
  channel.period = 0;
  channel.periodDelta = 0;
  channel.updateFlags = PitchChanged;
  UpdateVoice(channel, sample, song);
  EXPECT_EQ(voice.stepInteger, 1);
}

TEST_F(VoiceFixture, TriggerReusesASilentVoiceAndMovesASoundingOneToItsTwin) {
  channel.updateFlags = TriggerNote;
  UpdateVoice(channel, sample, song);
  EXPECT_EQ(channel.voice, 0);
  EXPECT_EQ(MusicPlayer.voices[0].sample, &sample);
  MusicPlayer.voices[0].position = 40;
  MusicPlayer.voices[0].targetGain1 = 50;
  MusicPlayer.voices[0].currentGain1 = 50 * 256;
  MusicPlayer.voices[0].startOffset = 30;

  channel.updateFlags = TriggerNote;
  UpdateVoice(channel, sample, song);
  EXPECT_EQ(channel.voice, 32);
  const Voice& old = MusicPlayer.voices[0];
  const Voice& fresh = MusicPlayer.voices[32];
  EXPECT_EQ(old.index, 0);
  EXPECT_EQ(old.sample, &sample);  // keeps playing while it fades
  EXPECT_EQ(old.position, 40u);
  EXPECT_EQ(old.targetGain1, 0);
  EXPECT_EQ(old.volume, 0);
  EXPECT_EQ(fresh.index, 32);
  EXPECT_EQ(fresh.position, 30u);  // the start offset carried over
  EXPECT_EQ(fresh.startOffset, 0u);
  EXPECT_EQ(fresh.targetGain1, 50);
  EXPECT_EQ(fresh.currentGain1, 0);  // ramps in from silence

  MusicPlayer.voices[32].startOffset = 100;  // at the loop end: starts from 0 instead
  channel.updateFlags = TriggerNote;
  UpdateVoice(channel, sample, song);
  EXPECT_EQ(channel.voice, 0);
  EXPECT_EQ(MusicPlayer.voices[0].position, 0u);
}

struct EnvelopeFixture : MusicFixture {
  void SetUp() override {
    MusicFixture::SetUp();
    instrument.volumePoints[0] = {0, 64};
    instrument.volumePoints[1] = {10, 0};
    instrument.volumePointCount = 2;
    instrument.volumeSustain = 0;
    instrument.volumeType = EnvelopeOn | EnvelopeSustain;
    ResetChannelInstrument(channel, sample);
  }
  void Step() {
    StepEnvelope(channel, channel.volumeEnvelope, instrument.volumePoints.data(), instrument.volumePointCount,
                 instrument.volumeType, instrument.volumeSustain, instrument.volumeLoopStart, instrument.volumeLoopEnd,
                 VolumeChanged);
  }
  Channel channel;
  Instrument instrument;
  Sample sample;
};

TEST_F(EnvelopeFixture, SustainHoldsUntilKeyOffThenFallsAndFinishes) {
  for (int tick = 0; tick < 20; ++tick) {
    Step();
    ASSERT_EQ(channel.volumeEnvelope.output, 64) << tick;
  }
  channel.keyOff = 1;
  std::vector<int> outputs;
  for (int tick = 0; tick < 12 && !channel.volumeEnvelope.finished; ++tick) {
    Step();
    outputs.push_back(channel.volumeEnvelope.output);
  }
  // The first step after the key off leaves the sustain point; 10 ticks later it reaches 0.
  EXPECT_EQ(outputs, (std::vector<int>{64, 57, 51, 44, 38, 32, 25, 19, 12, 6, 0}));
  EXPECT_TRUE(channel.volumeEnvelope.finished);
}

TEST_F(EnvelopeFixture, LoopReturnsToItsStartPoint) {
  instrument.volumePoints[0] = {0, 0};
  instrument.volumePoints[1] = {2, 20};
  instrument.volumePoints[2] = {4, 40};
  instrument.volumePoints[3] = {20, 64};
  instrument.volumePointCount = 4;
  instrument.volumeType = EnvelopeOn | EnvelopeLoop;
  instrument.volumeLoopStart = 1;
  instrument.volumeLoopEnd = 2;
  std::vector<int> outputs;
  for (int tick = 0; tick < 10; ++tick) {
    Step();
    outputs.push_back(channel.volumeEnvelope.output);
  }
  EXPECT_EQ(outputs, (std::vector<int>{0, 10, 20, 30, 20, 30, 20, 30, 20, 30}));
  EXPECT_FALSE(channel.volumeEnvelope.finished);
}

TEST_F(EnvelopeFixture, SetEnvelopePositionJumpsIntoASegmentAndFallsOnPastTheSustain) {
  SetEnvelopePosition(channel, instrument, 5);
  EXPECT_EQ(channel.volumeEnvelope.output, 32);
  EXPECT_EQ(channel.volumeEnvelope.nextPoint, 1);
  std::vector<int> outputs;
  for (int tick = 0; tick < 6; ++tick) {
    Step();
    outputs.push_back(channel.volumeEnvelope.output);
  }
  EXPECT_EQ(outputs, (std::vector<int>{25, 19, 12, 6, 0, 0}));
  EXPECT_TRUE(channel.volumeEnvelope.finished);
  SetEnvelopePosition(channel, instrument, 200);
  EXPECT_EQ(channel.volumeEnvelope.output, 0);
  EXPECT_TRUE(channel.volumeEnvelope.finished);
}

TEST_F(EnvelopePitchTest, FadeOutSilencesAReleasedNoteIn128Ticks) {
  xm::ModuleSpec spec = OnePatternModule(200);
  spec.instruments[0].fadeOut = 0x100;
  spec.instruments[0].volumeEnvelope = {{{0, 64}, {100, 64}}, EnvelopeOn | EnvelopeSustain, 0, 0, 0};
  spec.speed = 1;
  CellOf(spec, 0, 0, 0) = {49, 1, 0, 0, 0};
  CellOf(spec, 0, 1, 0) = {97, 0, 0, 0, 0};
  Song& song = Load(spec);
  StartTicking(song);
  RunTicks(song, 1);
  EXPECT_EQ(MusicPlayer.channels[0].fadeOutLevel, 65536);
  RunTicks(song, 126);
  EXPECT_EQ(MusicPlayer.channels[0].fadeOutLevel, 1024);
  EXPECT_GT(MusicPlayer.voices[MusicPlayer.channels[0].voice].volume, 0);
  RunTicks(song, 2);  // 128 ticks after the key off
  EXPECT_EQ(MusicPlayer.channels[0].fadeOutLevel, 0);
  EXPECT_EQ(MusicPlayer.voices[MusicPlayer.channels[0].voice].volume, 0);
}

TEST_F(EnvelopePitchTest, KeyOffWithoutAnEnvelopeCutsAtOnce) {
  xm::ModuleSpec spec = OnePatternModule();
  CellOf(spec, 0, 0, 0) = {49, 1, 0, 0, 0};
  CellOf(spec, 0, 1, 0) = {0, 0, 0, 20, 0};  // effect K
  Song& song = Load(spec);
  StartTicking(song);
  RunTicks(song, 6);
  EXPECT_EQ(MusicPlayer.voices[0].volume, 127);
  RunTicks(song, 1);
  EXPECT_EQ(MusicPlayer.voices[0].volume, 0);
  EXPECT_EQ(MusicPlayer.channels[0].keyOff, 1);
}

TEST(AutoVibratoTest, ShapesSweepAndPositionWrap) {
  struct Case {
    int type;
    int position;
    int expectedDelta;  // depth 64, no sweep: delta = floor(shape)
  };
  const Case cases[] = {
      {0, 64, 64},   {0, 192, -64}, {0, 0, 0}, {1, 10, 64},  {1, 200, -64}, {2, 0, 0},    {2, 1, -1},
      {2, 127, -64}, {2, 128, 64},  {3, 0, 0}, {3, 128, 64}, {3, 129, -64}, {3, 255, -1}, {7, 50, 0},
  };
  for (const Case& c : cases) {
    Instrument instrument;
    instrument.vibratoType = static_cast<uint8_t>(c.type);
    instrument.vibratoDepth = 64;
    Channel channel;
    channel.autoVibratoPosition = c.position;
    ApplyAutoVibrato(channel, instrument);
    EXPECT_EQ(channel.periodDelta, c.expectedDelta) << "type " << c.type << " position " << c.position;
    EXPECT_TRUE(channel.updateFlags & PitchChanged);
  }
  Instrument instrument;
  instrument.vibratoType = 1;
  instrument.vibratoDepth = 8;
  instrument.vibratoSweep = 4;
  instrument.vibratoRate = 100;
  Channel channel;
  std::vector<int> deltas;
  for (int tick = 0; tick < 6; ++tick) {
    channel.periodDelta = 0;
    ApplyAutoVibrato(channel, instrument);
    deltas.push_back(channel.periodDelta);
  }
  // Sweep counter 0,1,2,3,4,4; square positions 0,100,200,44,144,244.
  EXPECT_EQ(deltas, (std::vector<int>{0, 2, -4, 6, -8, -8}));
  EXPECT_EQ(channel.autoVibratoPosition, 88);
}

}  // namespace
