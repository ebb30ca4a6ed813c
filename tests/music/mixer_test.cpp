// Tests of the mixer: interpolation, loop and ping-pong positions, ramps, idling and conversion.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "music/music_support.h"

namespace {

using namespace music_test;

struct MixerFixture : MusicFixture {
  void SetUp() override {
    MusicFixture::SetUp();
    ResetChannelsAndVoices(channels, voices);
  }
  void TearDown() override {
    AllowWideMixing(true);
    MusicFixture::TearDown();
  }
  // A sample of `length` values 1000, 2000, ... with the given loop and its guard value.
  void MakeSample(uint32_t length, LoopMode mode, uint32_t loopStart, uint32_t loopLength) {
    sample.length = length;
    sample.loopMode = mode;
    sample.loopStart = mode == LoopMode::None ? 0 : loopStart;
    sample.loopLength = mode == LoopMode::None ? length : loopLength;
    sample.data.assign(length + SampleGuardValues, 0);
    for (uint32_t i = 0; i < length; ++i) sample.data[i] = static_cast<int16_t>(1000 * (i + 1));
    const uint32_t end = sample.loopStart + sample.loopLength;
    sample.data[end] = mode == LoopMode::Forward ? sample.data[sample.loopStart] : sample.data[end - 1];
  }
  // Voice 0 playing the sample at unity gain on the left without a ramp.
  Voice& Play(uint32_t position, double step, float gainLeft = 1.0f, float gainRight = 0.0f) {
    Voice& voice = voices[0];
    voice.sample = &sample;
    voice.position = position;
    voice.positionFraction = 0;
    voice.direction = VoiceForward;
    voice.stepInteger = static_cast<int32_t>(step);
    voice.stepFraction = static_cast<uint32_t>((step - std::floor(step)) * 4294967296.0);
    voice.targetGainLeft = gainLeft;
    voice.targetGainRight = gainRight;
    voice.currentGainLeft = gainLeft;
    voice.currentGainRight = gainRight;
    return voice;
  }
  std::vector<float> Mix(int frames) {
    std::vector<float> buffer(2 * static_cast<std::size_t>(frames), 0.0f);
    MixVoices(voices, buffer.data(), frames);
    return buffer;
  }
  Sample sample;
};

TEST_F(MixerFixture, SampleWithoutLoopPlaysItsValuesThenIdles) {
  MakeSample(10, LoopMode::None, 0, 0);
  Voice& voice = Play(0, 1.0, 1.0f, 0.5f);
  const std::vector<float> out = Mix(10);
  for (int frame = 0; frame < 10; ++frame) {
    EXPECT_FLOAT_EQ(out[2 * frame], 1000.0f * (frame + 1)) << frame;
    EXPECT_FLOAT_EQ(out[2 * frame + 1], 500.0f * (frame + 1)) << frame;
  }
  EXPECT_EQ(voice.sample, nullptr);
  EXPECT_EQ(voice.position, 0u);
}

// A one-shot sample that ends away from zero does not drop to silence at once: its last output
// falls linearly over the ramp length, also across calls, and then nothing more is added.
TEST_F(MixerFixture, OneShotEndFadesOutOverTheRampLength) {
  MakeSample(10, LoopMode::None, 0, 0);
  Voice& voice = Play(0, 1.0, 1.0f, 0.5f);
  std::vector<float> out = Mix(10 + 100);
  EXPECT_EQ(voice.sample, nullptr);
  EXPECT_EQ(voice.tailFramesLeft, RampLength - 100);
  for (int k = 1; k <= 100; ++k) {
    const float weight = static_cast<float>(RampLength - k) / RampLength;
    EXPECT_NEAR(out[2 * (9 + k)], 10000.0f * weight, 0.05f) << k;
    EXPECT_NEAR(out[2 * (9 + k) + 1], 5000.0f * weight, 0.05f) << k;
  }
  out = Mix(40);
  EXPECT_NEAR(out[0], 10000.0f * (RampLength - 101) / RampLength, 0.05f);
  EXPECT_EQ(out[2 * (RampLength - 100)], 0.0f);
  EXPECT_EQ(voice.tailFramesLeft, 0);
  // The largest step between neighbouring frames is one ramp step, not the whole level.
  MakeSample(10, LoopMode::None, 0, 0);
  Play(0, 0.37);
  out = Mix(200);
  float largest = 0;
  for (int frame = 1; frame < 200; ++frame) largest = std::max(largest, std::abs(out[2 * frame] - out[2 * frame - 2]));
  EXPECT_LT(largest, 1000.0f);
}

TEST_F(MixerFixture, InterpolatesBetweenNeighboursAndSplitsByTheGains) {
  MakeSample(10, LoopMode::None, 0, 0);
  Voice& voice = Play(2, 0.25, 0.5f, 0.25f);
  const std::vector<float> out = Mix(4);
  const float values[4] = {3000.0f, 3250.0f, 3500.0f, 3750.0f};
  for (int frame = 0; frame < 4; ++frame) {
    EXPECT_NEAR(out[2 * frame], values[frame] * 0.5f, 0.01f) << frame;
    EXPECT_NEAR(out[2 * frame + 1], values[frame] * 0.25f, 0.01f) << frame;
  }
  EXPECT_EQ(voice.position, 3u);
  EXPECT_EQ(voice.positionFraction, 0u);
}

TEST_F(MixerFixture, LoopPositionsAfterOneStepTable) {
  struct Case {
    const char* name;
    LoopMode mode;
    uint32_t start;
    double step;
    int direction;
    uint32_t position;
    uint32_t fraction;
    int expectedDirection;
  };
  const uint32_t justBelow = 0xFFFFFFFFu;  // one 2^-32 below the whole sample
  const Case cases[] = {
      {"forward 11 + 3 wraps to 6", LoopMode::Forward, 11, 3.0, VoiceForward, 6, 0, VoiceForward},
      {"forward 10 + 2 at the end wraps to 4", LoopMode::Forward, 10, 2.0, VoiceForward, 4, 0, VoiceForward},
      {"forward 5 + 20 wraps around twice", LoopMode::Forward, 5, 20.0, VoiceForward, 9, 0, VoiceForward},
      {"ping-pong 11 + 3 mirrors to below 10", LoopMode::PingPong, 11, 3.0, VoiceForward, 9, justBelow, VoiceBackward},
      {"ping-pong backward 5 - 3 mirrors to below 6", LoopMode::PingPong, 5, 3.0, VoiceBackward, 5, justBelow,
       VoiceForward},
      // Already at the loop start: turned round before any frame, then one step forward.
      {"ping-pong backward at the start", LoopMode::PingPong, 4, 1.0, VoiceBackward, 5, 0, VoiceForward},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeSample(16, c.mode, 4, 8);  // loop from 4 to 12
    Voice& voice = Play(c.start, c.step);
    voice.direction = c.direction;
    Mix(1);
    ASSERT_EQ(voice.sample, &sample);
    EXPECT_EQ(voice.position, c.position);
    EXPECT_EQ(voice.positionFraction, c.fraction);
    EXPECT_EQ(voice.direction, c.expectedDirection);
  }
}

TEST_F(MixerFixture, PingPongPlaysBackAndForthThroughTheLoop) {
  MakeSample(8, LoopMode::PingPong, 2, 4);  // values 1000..8000, loop over 3000..6000
  Play(0, 1.0);
  const std::vector<float> out = Mix(14);
  std::vector<int> heard;
  for (int frame = 0; frame < 14; ++frame) heard.push_back(static_cast<int>(std::lround(out[2 * frame])));
  // Forward to 6000; mirrored to just below the loop end, where the guard repeats 6000, so the
  // way back reads each value a hair below the next one up; mirrored at the loop start, up again.
  const std::vector<int> expected = {1000, 2000, 3000, 4000, 5000, 6000, 6000,
                                     6000, 5000, 4000, 3000, 4000, 5000, 6000};
  ASSERT_EQ(heard.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(heard[i], expected[i], 1) << i;
}

TEST_F(MixerFixture, ARampReachesItsTargetAfterExactly128FramesAcrossCalls) {
  MakeSample(1000, LoopMode::Forward, 0, 1000);
  std::fill(sample.data.begin(), sample.data.end(), int16_t{10000});
  Voice& voice = Play(0, 1.0, 0.0f, 0.0f);
  voice.targetGainLeft = 0.5f;
  std::vector<float> out = Mix(50);
  EXPECT_EQ(voice.rampFramesLeft, 78);
  EXPECT_FLOAT_EQ(out[0], 0.0f);  // the ramp starts from silence
  EXPECT_NEAR(out[2 * 49], 10000.0f * 0.5f * 49 / 128, 0.05f);
  out = Mix(77);
  EXPECT_EQ(voice.rampFramesLeft, 1);
  EXPECT_LT(voice.currentGainLeft, 0.5f);
  out = Mix(10);
  EXPECT_EQ(voice.rampFramesLeft, 0);
  EXPECT_EQ(voice.currentGainLeft, 0.5f);
  EXPECT_NEAR(out[2], 10000.0f * 0.5f, 0.05f);  // steady after the ramp
  // A target change during a ramp starts a new ramp from where the gain is.
  voice.targetGainLeft = 0.0f;
  Mix(64);
  EXPECT_NEAR(voice.currentGainLeft, 0.25f, 0.0001f);
  voice.targetGainLeft = 0.5f;
  Mix(1);
  EXPECT_EQ(voice.rampFramesLeft, RampLength - 1);
  // Fine gains ramp too: a change far below one 255th of unity glides over the ramp length.
  Mix(RampLength);
  voice.targetGainLeft = 0.5f + 1.0f / 65536;
  Mix(1);
  EXPECT_EQ(voice.rampFramesLeft, RampLength - 1);
}

TEST_F(MixerFixture, AVoiceAtItsBoundaryMixesNothingFirst) {
  MakeSample(10, LoopMode::None, 0, 0);
  Voice& voice = Play(10, 1.0);
  const std::vector<float> out = Mix(4);
  EXPECT_EQ(voice.sample, nullptr);
  for (float value : out) EXPECT_EQ(value, 0.0f);
}

TEST_F(MixerFixture, SilentVoicesKeepTheirPlaceAndIdleVoicesStayIdle) {
  MakeSample(100, LoopMode::Forward, 20, 80);
  Voice& voice = Play(0, 1.5, 0.0f, 0.0f);
  const std::vector<float> out = Mix(100);
  for (float value : out) EXPECT_EQ(value, 0.0f);
  EXPECT_EQ(voice.position, 70u);  // 150 wrapped by the loop of 80
  EXPECT_EQ(voice.positionFraction, 0u);
  EXPECT_EQ(voices[1].sample, nullptr);
  // The empty sample that stands in for missing ones idles its voice at once.
  voice.sample = &EmptySample;
  Mix(10);
  EXPECT_EQ(voice.sample, nullptr);
}

TEST_F(MixerFixture, TheSlowestAndFastestStepsStayInsideTheSample) {
  MakeSample(3, LoopMode::None, 0, 0);
  Voice& slow = Play(0, 100.0 / 44100.0);
  Mix(1300);  // 2.95 samples
  EXPECT_EQ(slow.sample, &sample);
  EXPECT_EQ(slow.position, 2u);
  Mix(100);
  EXPECT_EQ(slow.sample, nullptr);

  MakeSample(1000, LoopMode::Forward, 0, 1000);
  Voice& fast = Play(0, 255.9);
  for (int call = 0; call < 20; ++call) {
    Mix(97);
    ASSERT_EQ(fast.sample, &sample);
    ASSERT_LT(fast.position, 1000u);
  }
}

// Long runs go through the eight-frame loops where the processor has them: every frame must
// still be the interpolated value at its own position, in order, steady or ramped, forwards
// or backwards.
// Run once with the widest loops the processor offers and once with the four-frame ones, so a
// machine with AVX2 still checks the loops that machines without it use.
TEST_F(MixerFixture, LongRunsMatchFrameByFrameInterpolation) {
  struct Case {
    const char* name;
    double step;
    int direction;
    bool ramp;
  };
  const Case cases[] = {
      {"steady forward", 0.7371, VoiceForward, false},
      {"steady backward", 1.3125, VoiceBackward, false},
      {"ramped forward", 2.0625, VoiceForward, true},
      {"ramped backward", 0.4142, VoiceBackward, true},
  };
  for (const bool allowWide : {true, false}) {
    const bool wide = AllowWideMixing(allowWide);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (wide ? ", eight frames a pass" : ", four frames a pass"));
      ResetChannelsAndVoices(channels, voices);
      const uint32_t length = 4000;
      MakeSample(length, LoopMode::PingPong, 0, length);
      for (uint32_t i = 0; i < length; ++i) sample.data[i] = static_cast<int16_t>((i * 7919) % 20011 - 10000);
      sample.data[length] = sample.data[length - 1];
      const uint32_t start = 2000;
      Voice& voice = Play(start, c.step, c.ramp ? 0.0f : 0.75f, c.ramp ? 0.0f : 0.25f);
      voice.direction = c.direction;
      if (c.ramp) {
        voice.targetGainLeft = 0.75f;
        voice.targetGainRight = 0.25f;
      }
      const int frames = c.ramp ? RampLength : 1000;
      const std::vector<float> out = Mix(frames);
      const uint64_t step = static_cast<uint64_t>(voice.stepInteger) << 32 | voice.stepFraction;
      for (int frame = 0; frame < frames; ++frame) {
        const uint64_t at = (uint64_t{start} << 32) + (c.direction == VoiceForward ? 1 : -1) * int64_t(frame) * step;
        const int index = static_cast<int>(at >> 32);
        const double t = static_cast<double>((at >> 17) & 0x7FFF) / 32768.0;
        const double value = sample.data[index] + t * (sample.data[index + 1] - sample.data[index]);
        const double weight = c.ramp ? static_cast<double>(frame) / RampLength : 1.0;
        ASSERT_NEAR(out[2 * frame], value * 0.75 * weight, 0.05) << frame;
        ASSERT_NEAR(out[2 * frame + 1], value * 0.25 * weight, 0.05) << frame;
      }
    }
  }
}

TEST(ConvertToPcm16Test, RoundsHalvesToEvenAndLimits) {
  const float in[] = {0.5f, 1.5f, 2.5f, -0.5f, -1.5f, 32767.4f, 32767.5f, 40000.0f, -32768.4f, -32769.0f, -1e9f, 7.49f};
  const int16_t expected[] = {0, 2, 2, 0, -2, 32767, 32767, 32767, -32768, -32768, -32768, 7};
  int16_t out[12] = {};
  ConvertToPcm16(out, in, 6);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(out[i], expected[i]) << in[i];
}

}  // namespace
