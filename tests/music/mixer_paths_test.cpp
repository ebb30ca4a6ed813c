// The mixer's fast paths against plain references: voices through short forward and ping-pong
// loops at steps on each side of the load-and-permute limits, ramps that cross loop
// boundaries, silent voices whose place moves on, and whole modules mixed with the wide loops
// and without them. Every voice plays off-centre, so a gain or a pan that goes to the wrong
// side shows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "music/music_support.h"

namespace {

using namespace music_test;

// One voice's place in its sample, stepped frame by frame as a player would, with none of the
// mixer's run arithmetic: each frame plays the value at its place, then the place moves and is
// put back into the loop if it reached the loop's end.
struct PlainVoice {
  uint64_t position;
  int direction = VoiceForward;
  bool idle = false;

  void Advance(uint64_t step, const Sample& sample) {
    const uint64_t loopStart = uint64_t{sample.loopStart} << 32;
    const uint64_t loopEnd = uint64_t{sample.loopStart + sample.loopLength} << 32;
    if (direction == VoiceForward) {
      // A place past the loop (where a sample offset put it) plays on to the sample's end.
      const uint64_t end = position > loopEnd ? uint64_t{sample.length} << 32 : loopEnd;
      position += step;
      if (position < end) return;
      if (sample.loopMode == LoopMode::None) {
        idle = true;
      } else if (sample.loopMode == LoopMode::Forward) {
        while (position >= loopEnd) position -= uint64_t{sample.loopLength} << 32;
      } else {
        position = 2 * loopEnd - position - 1;  // mirrored at the end, a 2^-32 before it
        direction = VoiceBackward;
      }
    } else {
      const int64_t at = static_cast<int64_t>(position) - static_cast<int64_t>(step);
      if (at > static_cast<int64_t>(loopStart)) {
        position = static_cast<uint64_t>(at);
        return;
      }
      const int64_t under = static_cast<int64_t>(loopStart) - at;
      position = under > 0 ? loopStart + static_cast<uint64_t>(under) - 1 : loopStart;
      direction = VoiceForward;
    }
  }
  // A place at or past the sample's end, with nothing to play there, goes back into the loop
  // before the first frame.
  void Settle(const Sample& sample) {
    if (position >= uint64_t{sample.length} << 32 && sample.loopMode == LoopMode::Forward) {
      while (position >= uint64_t{sample.loopStart + sample.loopLength} << 32) {
        position -= uint64_t{sample.loopLength} << 32;
      }
    }
  }
  double Value(const Sample& sample) const {
    const std::size_t index = position >> 32;
    const double t = static_cast<double>((position >> 17) & 0x7FFF) / 32768.0;
    return sample.data[index] + t * (sample.data[index + 1] - sample.data[index]);
  }
};

struct MixerPathFixture : MusicFixture {
  void SetUp() override {
    MusicFixture::SetUp();
    ResetChannelsAndVoices(channels, voices);
  }
  void TearDown() override {
    AllowWideMixing(true);
    MusicFixture::TearDown();
  }
  // A sample of `length` uneven values, so each interpolation weight shows in the output.
  void MakeSample(uint32_t length, LoopMode mode, uint32_t loopStart, uint32_t loopLength) {
    sample.length = length;
    sample.loopMode = mode;
    sample.loopStart = mode == LoopMode::None ? 0 : loopStart;
    sample.loopLength = mode == LoopMode::None ? length : loopLength;
    sample.data.assign(length + SampleGuardValues, 0);
    for (uint32_t i = 0; i < length; ++i) sample.data[i] = static_cast<int16_t>((i * 7919 + 13) % 20011 - 10000);
    const uint32_t end = sample.loopStart + sample.loopLength;
    sample.data[end] = mode == LoopMode::Forward ? sample.data[sample.loopStart] : sample.data[end - 1];
  }
  Voice& Play(uint32_t position, double step, int direction) {
    Voice& voice = voices[0];
    voice.sample = &sample;
    voice.position = position;
    voice.positionFraction = 0;
    voice.direction = direction;
    voice.stepInteger = static_cast<int32_t>(step);
    voice.stepFraction = static_cast<uint32_t>((step - std::floor(step)) * 4294967296.0);
    return voice;
  }
  static uint64_t StepOf(const Voice& voice) { return uint64_t(voice.stepInteger) << 32 | voice.stepFraction; }
  // Mixes `frames` frames in calls of uneven sizes, as ticks and chunks cut them.
  std::vector<float> MixInCalls(int frames) {
    std::vector<float> out(2 * static_cast<std::size_t>(frames), 0.0f);
    static constexpr int Calls[] = {37, 200, 5, 884, 64, 1, 300};
    for (int done = 0, call = 0; done < frames; ++call) {
      const int n = std::min(Calls[call % 7], frames - done);
      MixVoices(voices, out.data() + 2 * done, n);
      done += n;
    }
    return out;
  }
  Sample sample;
};

// Steps below and above the two load limits (2 and 4) and the gather beyond them, through
// loops short enough that every run ends at a boundary, ramping in across the first turns.
TEST_F(MixerPathFixture, ShortLoopsMatchThePlainVoiceAtEveryStepAndPan) {
  struct Case {
    const char* name;
    double step;
    LoopMode mode;
    int direction;
    float left;
    float right;
  };
  const Case cases[] = {
      {"forward, step 0.61, hard left", 0.61, LoopMode::Forward, VoiceForward, 0.5f, 0.0f},
      {"forward, step 1.999, hard right", 1.999, LoopMode::Forward, VoiceForward, 0.0f, 0.5f},
      {"forward, step exactly 2, left of centre", 2.0, LoopMode::Forward, VoiceForward, 0.4f, 0.1f},
      {"forward, step 2.001, right of centre", 2.001, LoopMode::Forward, VoiceForward, 0.1f, 0.4f},
      {"forward, step exactly 4, centre", 4.0, LoopMode::Forward, VoiceForward, 0.25f, 0.25f},
      {"forward, step 5.37, hard right", 5.37, LoopMode::Forward, VoiceForward, 0.0f, 0.5f},
      {"ping-pong, step 0.93, hard left", 0.93, LoopMode::PingPong, VoiceForward, 0.5f, 0.0f},
      {"ping-pong backward, step 1.73, hard right", 1.73, LoopMode::PingPong, VoiceBackward, 0.0f, 0.5f},
      {"ping-pong, step 3.21, left of centre", 3.21, LoopMode::PingPong, VoiceForward, 0.45f, 0.05f},
      {"ping-pong backward, step 6.5, right of centre", 6.5, LoopMode::PingPong, VoiceBackward, 0.05f, 0.45f},
  };
  for (const bool allowWide : {true, false}) {
    const bool wide = AllowWideMixing(allowWide);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (wide ? ", wide loops" : ", narrow loops"));
      ResetChannelsAndVoices(channels, voices);
      MakeSample(120, c.mode, 40, 56);
      Voice& voice = Play(60, c.step, c.direction);
      voice.targetGainLeft = c.left;  // from silence: the first 128 frames ramp in
      voice.targetGainRight = c.right;
      const int frames = 3000;
      const std::vector<float> out = MixInCalls(frames);
      PlainVoice plain{uint64_t{60} << 32, c.direction};
      for (int frame = 0; frame < frames; ++frame) {
        const double weight = frame < RampLength ? static_cast<double>(frame) / RampLength : 1.0;
        const double value = plain.Value(sample) * weight;
        ASSERT_NEAR(out[2 * frame], value * c.left, 0.05) << "frame " << frame;
        ASSERT_NEAR(out[2 * frame + 1], value * c.right, 0.05) << "frame " << frame;
        plain.Advance(StepOf(voice), sample);
      }
      EXPECT_EQ(uint64_t{voice.position} << 32 | voice.positionFraction, plain.position);
      EXPECT_EQ(voice.direction, plain.direction);
    }
  }
}

// A voice at gain 0 moves through its loop without being mixed; when it sounds again it must
// be where the plain voice is. A one-shot that runs out while silent falls idle.
TEST_F(MixerPathFixture, SilentVoicesKeepTheirPlaceThroughLoopsAndEnds) {
  struct Case {
    const char* name;
    LoopMode mode;
    uint32_t start;
    double step;
    int silent;  // frames
  };
  const Case cases[] = {
      {"forward loop from inside it", LoopMode::Forward, 70, 1.37, 2345},
      {"forward loop from before it", LoopMode::Forward, 3, 2.71, 2345},
      {"forward loop from past its end", LoopMode::Forward, 100, 1.37, 2345},
      {"forward loop from past the sample's end, briefly", LoopMode::Forward, 130, 0.77, 37},
      {"forward loop from past the sample's end", LoopMode::Forward, 130, 0.77, 2345},
      {"forward loop, fast", LoopMode::Forward, 41, 9.03, 2345},
      {"ping-pong loop", LoopMode::PingPong, 50, 1.61, 2345},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetChannelsAndVoices(channels, voices);
    MakeSample(120, c.mode, 40, 56);
    Voice& voice = Play(c.start, c.step, VoiceForward);
    const int silent = c.silent;
    const std::vector<float> quiet = MixInCalls(silent);
    for (float each : quiet) ASSERT_EQ(each, 0.0f);
    PlainVoice plain{uint64_t{c.start} << 32};
    plain.Settle(sample);
    for (int frame = 0; frame < silent; ++frame) plain.Advance(StepOf(voice), sample);
    ASSERT_EQ(uint64_t{voice.position} << 32 | voice.positionFraction, plain.position);
    ASSERT_EQ(voice.direction, plain.direction);

    voice.targetGainLeft = 0.6f;
    voice.targetGainRight = 0.15f;
    const std::vector<float> out = MixInCalls(300);
    for (int frame = 0; frame < 300; ++frame) {
      const double weight = frame < RampLength ? static_cast<double>(frame) / RampLength : 1.0;
      ASSERT_NEAR(out[2 * frame], plain.Value(sample) * weight * 0.6, 0.05) << frame;
      ASSERT_NEAR(out[2 * frame + 1], plain.Value(sample) * weight * 0.15, 0.05) << frame;
      plain.Advance(StepOf(voice), sample);
    }
  }

  ResetChannelsAndVoices(channels, voices);
  MakeSample(500, LoopMode::None, 0, 0);
  Voice& oneShot = Play(10, 1.5, VoiceForward);
  MixInCalls(300);  // 450 samples: not yet at the end
  EXPECT_EQ(oneShot.sample, &sample);
  EXPECT_EQ(oneShot.position, 460u);
  MixInCalls(30);
  EXPECT_EQ(oneShot.sample, nullptr);
  EXPECT_EQ(oneShot.tailFramesLeft, 0);
}

// A ramp that ends in the middle of a loop turn, and a new one started mid-loop by a change of
// target between calls: the gains glide frame by frame whatever the boundaries do.
TEST_F(MixerPathFixture, RampsAcrossLoopBoundariesGlideFrameByFrame) {
  for (const LoopMode mode : {LoopMode::Forward, LoopMode::PingPong}) {
    SCOPED_TRACE(mode == LoopMode::Forward ? "forward" : "ping-pong");
    ResetChannelsAndVoices(channels, voices);
    MakeSample(64, mode, 16, 24);  // a turn every 10 to 20 frames
    Voice& voice = Play(20, 1.77, VoiceForward);
    voice.targetGainLeft = 0.5f;
    voice.targetGainRight = 0.1f;
    std::vector<float> out(2 * 700, 0.0f);
    MixVoices(voices, out.data(), 333);  // the first ramp ends at 128, mid-call
    voice.targetGainLeft = 0.05f;        // the next glides from frame 333 on
    voice.targetGainRight = 0.45f;
    MixVoices(voices, out.data() + 2 * 333, 367);
    PlainVoice plain{uint64_t{20} << 32};
    for (int frame = 0; frame < 700; ++frame) {
      double left = 0.5;
      double right = 0.1;
      if (frame < RampLength) {
        left = 0.5 * frame / RampLength;
        right = 0.1 * frame / RampLength;
      } else if (frame >= 333) {
        const double k = std::min(frame - 333, RampLength) / static_cast<double>(RampLength);
        left = 0.5 + (0.05 - 0.5) * k;
        right = 0.1 + (0.45 - 0.1) * k;
      }
      ASSERT_NEAR(out[2 * frame], plain.Value(sample) * left, 0.05) << frame;
      ASSERT_NEAR(out[2 * frame + 1], plain.Value(sample) * right, 0.05) << frame;
      plain.Advance(StepOf(voice), sample);
    }
  }
}

// A module of short loops played at steps on each side of the limits, panned hard left, centre
// and hard right and off-centre, with volume changes that ramp across loop turns. Mixed with the
// wide loops it must match, value for value, the same module mixed with the narrow ones: they
// differ only where a fused multiply-add rounds the other way, by at most one step of 16 bits.
TEST_F(MixerPathFixture, AModuleSoundsTheSameThroughTheWideAndTheNarrowLoops) {
  xm::ModulePlan plan = OnePatternModule(32, 4);
  plan.speed = 3;
  auto instrument = [](uint8_t loopType, uint32_t length, uint32_t loopStart) {
    xm::SamplePlan sample;
    sample.sixteenBit = true;
    for (uint32_t i = 0; i < length; ++i) sample.values.push_back(static_cast<int16_t>((i * 4099 + 7) % 24001 - 12000));
    sample.loopType = loopType;
    sample.loopStart = loopStart;
    sample.loopLength = length - loopStart;
    sample.relativeNote = 36;  // C-4 steps about 1.52 samples a frame
    xm::InstrumentPlan plan;
    plan.samples.push_back(sample);
    return plan;
  };
  plan.instruments = {instrument(1, 48, 0), instrument(2, 72, 32)};
  // C-4 1.52, F#-4 2.15, D-5 3.41, C#-6 6.43 samples a frame.
  const uint8_t notes[] = {49, 55, 63, 74};
  const uint8_t pans[] = {0x00, 0xFF, 0x80, 0x30};
  for (int channel = 0; channel < 4; ++channel) {
    for (int row = 0; row < 32; ++row) {
      xm::Cell& cell = CellOf(plan, 0, row, channel);
      if (row % 8 == channel) {
        cell.note = notes[(row / 8 + channel) % 4];
        cell.instrument = static_cast<uint8_t>(1 + channel % 2);
        cell.effect = 0x08;
        cell.parameter = pans[channel];
      } else if (row % 2 == 1) {
        cell.volume = static_cast<uint8_t>(0x10 + 16 + (row * 7 + channel * 13) % 49);
      }
    }
  }
  Song& song = Load(plan);
  auto render = [&](bool wide) {
    AllowWideMixing(wide);
    std::vector<int16_t> audio(2 * 44100 * 3);
    EXPECT_TRUE(PrepareOfflineRender(MusicOutput, &song));
    RenderOfflineFrames(MusicOutput, audio.data(), 44100 * 3);
    FinishOfflineRender(MusicOutput);
    return audio;
  };
  const std::vector<int16_t> wide = render(true);
  const std::vector<int16_t> narrow = render(false);
  double left = 0;
  double right = 0;
  int differing = 0;
  for (std::size_t i = 0; i < wide.size(); ++i) {
    ASSERT_LE(std::abs(wide[i] - narrow[i]), 1) << "value " << i;
    differing += wide[i] != narrow[i];
    (i % 2 == 0 ? left : right) += std::abs(wide[i]);
  }
  EXPECT_LT(differing, static_cast<int>(wide.size() / 1000));
  // Loud on both sides, and not the same on both: the pans were heard.
  EXPECT_GT(left / 44100 / 3, 500.0);
  EXPECT_GT(right / 44100 / 3, 500.0);
  int sidesDiffer = 0;
  for (std::size_t i = 0; i < wide.size(); i += 2) sidesDiffer += std::abs(wide[i] - wide[i + 1]) > 100;
  EXPECT_GT(sidesDiffer, 44100);
}

}  // namespace
