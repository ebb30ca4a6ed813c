// Tests of note periods, frequencies, voice gains, envelopes, fade-out, auto-vibrato and triggers.
#include <gtest/gtest.h>

#include <cmath>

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
    double frequency;  // exact, not whole hertz
  };
  const Case cases[] = {
      {48, 0, true, 4608, 8363.0},                                       // C-4 linear
      {48, 0, false, 1712, 8362.7664},                                   // C-4 period mode
      {0, 0, true, 7680, 522.6875},                                      // C-0 linear
      {0, 0, false, 27392, 522.6729},                                    // C-0 period mode
      {60, 0, false, 856, 16725.5327},                                   // an octave up halves the period
      {48, 127, true, 4545, 8852.2967},                                  // finetune: 127/2 truncates to 63
      {48, -127, true, 4671, 7900.7484}, {48, 64, false, 1664, 8604.0},  // half a semitone up, toward 1616
      {48, -64, false, 1763, 8120.8486},  // half a semitone down, toward 1816 (1815.6 rounded)
      {0, -128, false, 28929, 494.9032},  // note 0 always uses the next higher semitone's distance
      {85, 0, false, 202, 70876.5149},    // C#7: 201.97 rounds to 202, where truncating gave 201 (71229 Hz)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "note " << c.note << " finetune " << c.finetune << " linear " << c.linear);
    const int period = NotePeriod(c.note, c.finetune, c.linear);
    EXPECT_EQ(period, c.period);
    EXPECT_NEAR(PeriodFrequency(period, c.linear), c.frequency, 0.0001);
  }
}

TEST(NotePeriodTest, FrequenciesBelow100HzPlayAt100) {
  EXPECT_EQ(PeriodFrequency(14317056 / 40, false), 100.0);
  EXPECT_EQ(PeriodFrequency(4608 + 768 * 7, true), 100.0);  // 8363 / 128 = 65 Hz
  EXPECT_EQ(PeriodFrequency(-50, false), 100.0);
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
    sample.data.assign(100 + SampleGuardValues, 1000);
    ResetChannelsAndVoices(channels, voices);
  }
  Channel& channel = channels[0];
  Song song;
  Sample sample;
};

// Gains at full precision: volume x envelope x fade-out x global volume, then a linear pan law
// in 256ths with 0 fully left, 128 the exact centre and 255 nearly fully right.
TEST_F(VoiceFixture, VolumeAndPanningGiveTheGains) {
  struct Case {
    int volume;
    float envelope;
    int fade;
    int global;
    int panning;
    float panningEnvelope;
    float voiceVolume;
    float pan;
    float left;
    float right;
  };
  const Case cases[] = {
      {64, 64, 65536, 64, 128, 32, 1.0f, 128, 0.25f, 0.25f},                  // the centre: a quarter each side
      {64, 64, 65536, 64, 0, 32, 1.0f, 0, 0.5f, 0.0f},                        // fully left
      {64, 64, 65536, 64, 255, 32, 1.0f, 255, 0.5f / 256, 0.5f * 255 / 256},  // right, 1/256 left
      {32, 64, 65536, 64, 128, 32, 0.5f, 128, 0.125f, 0.125f},
      {1, 64, 65536, 64, 0, 32, 1.0f / 64, 0, 0.5f / 64, 0.0f},  // volume 1: 36 dB below 64, not silent
      {2, 64, 65536, 64, 0, 32, 2.0f / 64, 0, 1.0f / 64, 0.0f},
      {64, 32, 32768, 32, 128, 32, 0.125f, 128, 0.03125f, 0.03125f},
      {64, 1.5f, 65536, 64, 0, 32, 1.5f / 64, 0, 0.75f / 64, 0.0f},  // envelope values between whole steps count
      {64, 64, 1, 64, 0, 32, 1.0f / 65536, 0, 0.5f / 65536, 0.0f},   // the last step of a fade-out is heard
      {64, 64, 65536, 64, 128, 64, 1.0f, 255, 0.5f / 256, 0.5f * 255 / 256},  // 128 + 4 x 32 = 256, limited
      {64, 64, 65536, 64, 128, 0, 1.0f, 0, 0.5f, 0.0f},
      {64, 64, 65536, 64, 255, 64, 1.0f, 255, 0.5f / 256, 0.5f * 255 / 256},  // the edges are not moved
      {64, 64, 65536, 64, 0, 0, 1.0f, 0, 0.5f, 0.0f},
      {64, 64, 65536, 64, 96, 48, 1.0f, 144, 0.5f * 112 / 256, 0.5f * 144 / 256},  // (128 - 32) / 32 x 16 + 96
      {64, 64, 65536, 64, 127, 40, 1.0f, 127 + 127.0f / 32 * 8, 0, 0},        // the spread is not cut to whole steps
      {64, 64, 65536, 64, 300, 32, 1.0f, 255, 0.5f / 256, 0.5f * 255 / 256},  // slid out of range is limited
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
    UpdateVoice(voices, channel, sample, song);
    const Voice& voice = voices[channel.voice];
    EXPECT_FLOAT_EQ(voice.volume, c.voiceVolume);
    EXPECT_FLOAT_EQ(voice.panning, c.pan);
    const float left = c.left != 0 || c.right != 0 ? c.left : c.voiceVolume * 0.5f * (256 - c.pan) / 256;
    const float right = c.left != 0 || c.right != 0 ? c.right : c.voiceVolume * 0.5f * c.pan / 256;
    EXPECT_FLOAT_EQ(voice.targetGainLeft, left);
    EXPECT_FLOAT_EQ(voice.targetGainRight, right);
  }
}

TEST_F(VoiceFixture, PitchBecomesAThirtyTwoBitFractionStep) {
  channel.period = 4608;
  channel.updateFlags = PitchChanged;
  UpdateVoice(voices, channel, sample, song);
  const Voice& voice = voices[0];
  EXPECT_EQ(voice.stepInteger, 0);
  EXPECT_EQ(voice.stepFraction, static_cast<uint32_t>(std::llround(8363.0 / 44100 * 4294967296.0)));
  channel.period = 4608 - 768 * 3;  // three octaves up: 66904 Hz
  channel.updateFlags = PitchChanged;
  UpdateVoice(voices, channel, sample, song);
  EXPECT_EQ(voice.stepInteger, 1);
  EXPECT_EQ(voice.stepFraction, static_cast<uint32_t>(std::llround((66904.0 - 44100) / 44100 * 4294967296.0)));
  // The step comes from the exact frequency: E-4 plays at 10536.72 Hz, not 10536.
  channel.period = 4608 - 4 * 64;
  channel.updateFlags = PitchChanged;
  UpdateVoice(voices, channel, sample, song);
  const double exact = 8363.0 * std::exp2(4.0 / 12.0);
  EXPECT_EQ(voice.stepInteger, 0);
  EXPECT_EQ(voice.stepFraction, static_cast<uint32_t>(std::llround(exact / 44100 * 4294967296.0)));
  // Period plus delta of 0 computes nothing.
  const uint32_t before = voice.stepFraction;
  channel.period = 0;
  channel.periodDelta = 0;
  channel.updateFlags = PitchChanged;
  UpdateVoice(voices, channel, sample, song);
  EXPECT_EQ(voice.stepInteger, 0);
  EXPECT_EQ(voice.stepFraction, before);
}

TEST_F(VoiceFixture, TriggerReusesASilentVoiceAndMovesASoundingOneToItsTwin) {
  channel.updateFlags = TriggerNote;
  UpdateVoice(voices, channel, sample, song);
  EXPECT_EQ(channel.voice, 0);
  EXPECT_EQ(voices[0].sample, &sample);
  voices[0].position = 40;
  voices[0].currentGainLeft = 0.2f;
  channel.startOffset = 30;  // effect 9 placed the next note

  channel.volume = 64;
  channel.volumeEnvelope.output = 64;
  channel.fadeOutLevel = 65536;
  channel.panning = 128;
  channel.panningEnvelope.output = 32;
  channel.updateFlags = TriggerNote;
  UpdateVoice(voices, channel, sample, song);
  EXPECT_EQ(channel.voice, 32);
  const Voice& old = voices[0];
  const Voice& fresh = voices[32];
  EXPECT_EQ(old.index, 0);
  EXPECT_EQ(old.sample, &sample);  // keeps playing while it fades
  EXPECT_EQ(old.position, 40u);
  EXPECT_EQ(old.targetGainLeft, 0.0f);
  EXPECT_EQ(old.volume, 0.0f);
  EXPECT_EQ(old.currentGainLeft, 0.2f);  // ramps down from where it was
  EXPECT_EQ(fresh.index, 32);
  EXPECT_EQ(fresh.position, 30u);  // the new note starts at the channel's offset
  EXPECT_EQ(channel.startOffset, 0u);
  EXPECT_EQ(fresh.targetGainLeft, 0.25f);
  EXPECT_EQ(fresh.currentGainLeft, 0.0f);  // ramps in from silence

  channel.startOffset = 100;  // at the loop end: starts from 0 instead
  channel.updateFlags = TriggerNote;
  UpdateVoice(voices, channel, sample, song);
  EXPECT_EQ(channel.voice, 0);
  EXPECT_EQ(voices[0].position, 0u);

  // A voice whose one-shot sample has ended but whose fade-out tail still sounds counts as
  // sounding: the new note goes to the twin and the tail plays on.
  Voice& fading = voices[0];
  fading.sample = nullptr;
  fading.tailFramesLeft = 50;
  channel.updateFlags = TriggerNote;
  UpdateVoice(voices, channel, sample, song);
  EXPECT_EQ(channel.voice, 32);
  EXPECT_EQ(voices[0].tailFramesLeft, 50);
  EXPECT_EQ(voices[32].tailFramesLeft, 0);
}

// A new note in a silent voice, and a rewind by effect 9, start the voice from a clean state,
// whatever its last note left: no fraction of a sample, forwards, and gains that ramp in
// from silence.
TEST_F(VoiceFixture, ATriggerOrARewindStartsTheVoiceClean) {
  Voice& voice = voices[0];
  const auto leaveJunk = [&voice](const Sample* sample) {
    voice.sample = sample;
    voice.position = 77;
    voice.positionFraction = 123456;
    voice.direction = VoiceBackward;
    voice.currentGainLeft = 0.3f;
    voice.currentGainRight = 0.3f;
    voice.rampFramesLeft = 50;
  };
  channel.volume = 64;
  channel.volumeEnvelope.output = 64;
  channel.fadeOutLevel = 65536;
  channel.panningEnvelope.output = 32;

  leaveJunk(nullptr);  // a finished note: the voice is reused
  channel.updateFlags = TriggerNote;
  UpdateVoice(voices, channel, sample, song);
  ASSERT_EQ(channel.voice, 0);
  EXPECT_EQ(voice.sample, &sample);
  EXPECT_EQ(voice.position, 0u);
  EXPECT_EQ(voice.positionFraction, 0u);
  EXPECT_EQ(voice.direction, VoiceForward);
  EXPECT_EQ(voice.currentGainLeft, 0.0f);
  EXPECT_EQ(voice.currentGainRight, 0.0f);
  EXPECT_EQ(voice.rampFramesLeft, 0);

  leaveJunk(&sample);  // a sounding note sent back to its start
  channel.updateFlags = RewindSample;
  UpdateVoice(voices, channel, sample, song);
  ASSERT_EQ(channel.voice, 0);
  EXPECT_EQ(voice.position, 0u);
  EXPECT_EQ(voice.positionFraction, 0u);
  EXPECT_EQ(voice.direction, VoiceForward);
}

struct EnvelopeFixture : MusicFixture {
  void SetUp() override {
    MusicFixture::SetUp();
    instrument.volumeEnvelope.points[0] = {0, 64};
    instrument.volumeEnvelope.points[1] = {10, 0};
    instrument.volumeEnvelope.count = 2;
    instrument.volumeEnvelope.sustain = 0;
    instrument.volumeEnvelope.type = EnvelopeOn | EnvelopeSustain;
    ResetChannelInstrument(channel, sample);
  }
  void Step() { StepEnvelope(channel, channel.volumeEnvelope, instrument.volumeEnvelope, VolumeChanged); }
  Channel channel;
  Instrument instrument;
  Sample sample;
};

TEST_F(EnvelopeFixture, SustainHoldsUntilKeyOffThenFallsAndFinishes) {
  for (int tick = 0; tick < 20; ++tick) {
    Step();
    ASSERT_EQ(channel.volumeEnvelope.output, 64.0f) << tick;
  }
  channel.keyOff = 1;
  std::vector<float> outputs;
  for (int tick = 0; tick < 12 && !channel.volumeEnvelope.finished; ++tick) {
    Step();
    outputs.push_back(channel.volumeEnvelope.output);
  }
  // The first step after the key off leaves the sustain point; 10 ticks later it reaches 0.
  // The output keeps the envelope's fraction: 6.4 a tick, not whole steps.
  const std::vector<float> expected = {64, 57.6f, 51.2f, 44.8f, 38.4f, 32, 25.6f, 19.2f, 12.8f, 6.4f, 0};
  ASSERT_EQ(outputs.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(outputs[i], expected[i], 0.001f) << i;
  EXPECT_TRUE(channel.volumeEnvelope.finished);
}

TEST_F(EnvelopeFixture, LoopReturnsToItsStartPoint) {
  instrument.volumeEnvelope.points[0] = {0, 0};
  instrument.volumeEnvelope.points[1] = {2, 20};
  instrument.volumeEnvelope.points[2] = {4, 40};
  instrument.volumeEnvelope.points[3] = {20, 64};
  instrument.volumeEnvelope.count = 4;
  instrument.volumeEnvelope.type = EnvelopeOn | EnvelopeLoop;
  instrument.volumeEnvelope.loopStart = 1;
  instrument.volumeEnvelope.loopEnd = 2;
  std::vector<float> outputs;
  for (int tick = 0; tick < 10; ++tick) {
    Step();
    outputs.push_back(channel.volumeEnvelope.output);
  }
  EXPECT_EQ(outputs, (std::vector<float>{0, 10, 20, 30, 20, 30, 20, 30, 20, 30}));
  EXPECT_FALSE(channel.volumeEnvelope.finished);
}

// A sustain point reached along a slope holds at its own value, not the last step's.
TEST_F(EnvelopeFixture, SustainReachedAlongASlopeHoldsAtItsPoint) {
  instrument.volumeEnvelope.points[0] = {0, 0};
  instrument.volumeEnvelope.points[1] = {4, 42};
  instrument.volumeEnvelope.points[2] = {10, 0};
  instrument.volumeEnvelope.count = 3;
  instrument.volumeEnvelope.sustain = 1;
  std::vector<float> outputs;
  for (int tick = 0; tick < 7; ++tick) {
    Step();
    outputs.push_back(channel.volumeEnvelope.output);
  }
  const std::vector<float> expected = {0, 10.5f, 21, 31.5f, 42, 42, 42};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(outputs[i], expected[i], 0.001f) << i;
}

// Effect L's positions on an envelope of three segments, (0, 0) to (4, 40) to (10, 10) to
// (20, 30): the output there and on the two steps after it.
TEST_F(EnvelopeFixture, SetEnvelopePositionOnEachKindOfPlace) {
  instrument.volumeEnvelope.points[0] = {0, 0};
  instrument.volumeEnvelope.points[1] = {4, 40};
  instrument.volumeEnvelope.points[2] = {10, 10};
  instrument.volumeEnvelope.points[3] = {20, 30};
  instrument.volumeEnvelope.count = 4;
  instrument.volumeEnvelope.type = EnvelopeOn;
  struct Case {
    const char* name;
    int position;
    std::vector<float> outputs;  // at the position, then after each step
    bool finished;
  };
  const Case cases[] = {
      {"inside the first segment", 2, {20, 30, 40}, false},
      {"on a point: the segment after it", 4, {40, 35, 30}, false},
      {"inside a later segment", 7, {25, 20, 15}, false},
      {"on the last point", 20, {30}, true},
      {"past the last point", 25, {30}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetChannelInstrument(channel, sample);
    Step();
    Step();
    channel.volumeEnvelope.finished = 1;  // a position brings back even a finished envelope
    SetEnvelopePosition(channel.volumeEnvelope, instrument.volumeEnvelope, c.position);
    std::vector<float> outputs = {channel.volumeEnvelope.output};
    EXPECT_EQ(channel.volumeEnvelope.finished != 0, c.finished);
    while (outputs.size() < c.outputs.size()) {
      Step();
      outputs.push_back(channel.volumeEnvelope.output);
    }
    for (std::size_t i = 0; i < c.outputs.size(); ++i) EXPECT_NEAR(outputs[i], c.outputs[i], 0.001f) << i;
  }
}

TEST_F(EnvelopeFixture, SetEnvelopePositionJumpsIntoASegmentAndFallsOnPastTheSustain) {
  SetEnvelopePosition(channel.volumeEnvelope, instrument.volumeEnvelope, 5);
  EXPECT_NEAR(channel.volumeEnvelope.output, 32.0f, 0.001f);
  EXPECT_EQ(channel.volumeEnvelope.nextPoint, 1);
  std::vector<float> outputs;
  for (int tick = 0; tick < 6; ++tick) {
    Step();
    outputs.push_back(channel.volumeEnvelope.output);
  }
  const std::vector<float> expected = {25.6f, 19.2f, 12.8f, 6.4f, 0, 0};
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(outputs[i], expected[i], 0.001f) << i;
  EXPECT_TRUE(channel.volumeEnvelope.finished);
  SetEnvelopePosition(channel.volumeEnvelope, instrument.volumeEnvelope, 200);
  EXPECT_EQ(channel.volumeEnvelope.output, 0.0f);
  EXPECT_TRUE(channel.volumeEnvelope.finished);
}

// A note with its instrument after a released one starts the instrument afresh: no key off,
// the whole fade-out level, both envelopes and the auto-vibrato from their start.
TEST_F(EnvelopePitchTest, AnInstrumentStartsAfreshAfterAReleasedNote) {
  xm::ModulePlan plan = OnePatternModule();
  xm::InstrumentPlan& instrument = plan.instruments[0];
  instrument.volumeEnvelope = {{{0, 0}, {10, 64}}, EnvelopeOn, 0, 0, 0};
  instrument.panningEnvelope = {{{0, 0}, {10, 64}}, EnvelopeOn, 0, 0, 0};
  instrument.fadeOut = 0x100;
  instrument.vibratoType = 1;
  instrument.vibratoDepth = 8;
  instrument.vibratoSweep = 4;
  instrument.vibratoRate = 16;
  CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
  CellOf(plan, 0, 1, 0) = {97, 0, 0, 0, 0};  // key off
  CellOf(plan, 0, 2, 0) = {49, 1, 0, 0, 0};
  Song& song = Load(plan);
  StartTicking(song);
  RunTicks(song, 12);
  ASSERT_EQ(channels[0].keyOff, 1);
  ASSERT_LT(channels[0].fadeOutLevel, 65536);
  ASSERT_TRUE(channels[0].volumeEnvelope.finished);
  Tick(song);  // tick 0 of row 2
  const Channel& channel = channels[0];
  EXPECT_EQ(channel.keyOff, 0);
  EXPECT_EQ(channel.fadeOutLevel, 65536);
  for (const EnvelopeState* envelope : {&channel.volumeEnvelope, &channel.panningEnvelope}) {
    EXPECT_FALSE(envelope->finished);
    EXPECT_EQ(envelope->output, 0.0f);  // its first point, stepped once
    EXPECT_EQ(envelope->nextPoint, 1);
    EXPECT_EQ(envelope->tickPosition, 1);
  }
  EXPECT_EQ(channel.autoVibratoPosition, 16);  // from 0, moved on once
  EXPECT_EQ(channel.autoVibratoSweep, 1);
}

// The automatic vibrato adds to a pitch delta that every tick starts from 0: without an
// effect of its own the channel bends by the vibrato alone.
TEST_F(EnvelopePitchTest, AutoVibratoBendsFromAFreshDeltaEveryTick) {
  xm::ModulePlan plan = OnePatternModule();
  plan.instruments[0].vibratoType = 1;  // square: +64 x depth / 64 while the position is below 128
  plan.instruments[0].vibratoDepth = 8;
  CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
  Song& song = Load(plan);
  StartTicking(song);
  std::vector<int> deltas;
  for (int tick = 0; tick < 8; ++tick) {
    Tick(song);
    deltas.push_back(channels[0].periodDelta);
  }
  EXPECT_EQ(deltas, std::vector<int>(8, 8));
}

TEST_F(EnvelopePitchTest, FadeOutSilencesAReleasedNoteIn128Ticks) {
  xm::ModulePlan plan = OnePatternModule(200);
  plan.instruments[0].fadeOut = 0x100;
  plan.instruments[0].volumeEnvelope = {{{0, 64}, {100, 64}}, EnvelopeOn | EnvelopeSustain, 0, 0, 0};
  plan.speed = 1;
  CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
  CellOf(plan, 0, 1, 0) = {97, 0, 0, 0, 0};
  Song& song = Load(plan);
  StartTicking(song);
  RunTicks(song, 2);
  EXPECT_EQ(channels[0].fadeOutLevel, 65536);  // the key-off tick itself is not faded yet
  RunTicks(song, 126);
  EXPECT_EQ(channels[0].fadeOutLevel, 1024);
  // The last steps of the fade are heard at their own level: 1024 / 65536 is 36 dB down.
  EXPECT_FLOAT_EQ(VoiceOf(0).volume, 1.0f / 64);
  RunTicks(song, 1);
  EXPECT_FLOAT_EQ(VoiceOf(0).volume, 1.0f / 128);
  RunTicks(song, 1);  // 128 faded ticks after the key off
  EXPECT_EQ(channels[0].fadeOutLevel, 0);
  EXPECT_EQ(VoiceOf(0).volume, 0.0f);
}

// Without a volume envelope a key off sets the volume to 0: a later volume command brings the
// note back.
TEST_F(EnvelopePitchTest, KeyOffWithoutAnEnvelopeSilencesUntilAVolumeCommand) {
  xm::ModulePlan plan = OnePatternModule();
  CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
  CellOf(plan, 0, 1, 0) = {0, 0, 0, 20, 0};  // effect K00
  CellOf(plan, 0, 2, 0) = {0, 0, 0x30, 0, 0};
  CellOf(plan, 0, 3, 0) = {97, 0, 0x20, 0, 0};  // key off and a volume on the same row
  Song& song = Load(plan);
  StartTicking(song);
  RunTicks(song, 6);
  EXPECT_EQ(voices[0].volume, 1.0f);
  RunTicks(song, 1);
  EXPECT_EQ(voices[0].volume, 0.0f);
  EXPECT_EQ(channels[0].volume, 0);
  EXPECT_EQ(channels[0].keyOff, 1);
  EXPECT_EQ(channels[0].volumeEnvelope.output, 64.0f);
  RunTicks(song, 6);
  EXPECT_EQ(voices[0].volume, 32.0f / 64);
  RunTicks(song, 6);
  EXPECT_EQ(voices[0].volume, 16.0f / 64);
}

TEST_F(EnvelopePitchTest, KeyOffEffectActsOnTheTickItNames) {
  xm::ModulePlan plan = OnePatternModule();
  CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
  CellOf(plan, 0, 1, 0) = {0, 0, 0, 20, 3};  // K03
  Song& song = Load(plan);
  StartTicking(song);
  RunTicks(song, 6);
  std::vector<int> keyOffPerTick;
  std::vector<float> volumePerTick;
  for (int tick = 0; tick < 6; ++tick) {
    Tick(song);
    keyOffPerTick.push_back(channels[0].keyOff);
    volumePerTick.push_back(voices[0].volume);
  }
  EXPECT_EQ(keyOffPerTick, (std::vector<int>{0, 0, 0, 1, 1, 1}));
  EXPECT_EQ(volumePerTick, (std::vector<float>{1, 1, 1, 0, 0, 0}));
}

// A volume envelope of one point is a constant level: it stays on, holds through a key off,
// and the fade-out then releases the note.
TEST_F(EnvelopePitchTest, OnePointEnvelopeHoldsAndFadesAfterKeyOff) {
  xm::ModulePlan plan = OnePatternModule();
  plan.speed = 1;
  plan.instruments[0].volumeEnvelope = {{{0, 32}}, EnvelopeOn, 0, 0, 0};
  plan.instruments[0].fadeOut = 0x2000;  // 16384 a tick: four ticks
  CellOf(plan, 0, 0, 0) = {49, 1, 0, 0, 0};
  CellOf(plan, 0, 2, 0) = {97, 0, 0, 0, 0};
  Song& song = Load(plan);
  EXPECT_EQ(song.instruments[0].volumeEnvelope.type, EnvelopeOn);
  StartTicking(song);
  std::vector<float> volumes;
  for (int tick = 0; tick < 8; ++tick) {
    Tick(song);
    volumes.push_back(voices[0].volume);
  }
  EXPECT_EQ(volumes, (std::vector<float>{0.5f, 0.5f, 0.5f, 0.375f, 0.25f, 0.125f, 0, 0}));
}

TEST(AutoVibratoTest, ShapesSweepAndPositionWrap) {
  struct Case {
    int type;
    int position;
    int expectedDelta;  // depth 64, no sweep: delta = floor(shape)
  };
  const Case cases[] = {
      {0, 64, 64}, {0, 192, -64}, {0, 0, 0},    {1, 10, 64}, {1, 127, 64}, {1, 128, -64}, {1, 200, -64}, {2, 0, 0},
      {2, 1, -1},  {2, 127, -64}, {2, 128, 64}, {3, 0, 0},   {3, 128, 64}, {3, 129, -64}, {3, 255, -1},  {7, 50, 0},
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
  // The position wraps at 256 exactly.
  for (const auto& [rate, position] : {std::pair{5, 255}, std::pair{6, 0}, std::pair{7, 1}}) {
    instrument.vibratoRate = static_cast<uint8_t>(rate);
    channel.autoVibratoPosition = 250;
    ApplyAutoVibrato(channel, instrument);
    EXPECT_EQ(channel.autoVibratoPosition, position) << "rate " << rate;
  }
}

}  // namespace
