// Renders a module through our player and, where installed, through libxmp and libopenmpt, and
// measures what a listener hears: level, pitch, side and when a note stops.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "music/output.h"
#include "music/player.h"
#include "music/xm_builder.h"

#ifdef ZUB_HAVE_XMP
#include <xmp.h>
#endif
#ifdef ZUB_HAVE_OPENMPT
#include <libopenmpt/libopenmpt.h>
#endif

namespace oracle {

inline constexpr int Rate = 44100;

enum class Renderer { Ours, Libxmp, Libopenmpt };

inline const char* RendererName(Renderer renderer) {
  switch (renderer) {
    case Renderer::Ours:
      return "ours";
    case Renderer::Libxmp:
      return "libxmp";
    default:
      return "libopenmpt";
  }
}

inline bool PeersInstalled() {
#if defined(ZUB_HAVE_XMP) && defined(ZUB_HAVE_OPENMPT)
  return true;
#else
  return false;
#endif
}

// Stereo audio as floats in -1..1, left first.
struct Audio {
  std::vector<float> frames;
  int FrameCount() const { return static_cast<int>(frames.size() / 2); }
};

namespace detail {
inline const std::vector<uint8_t>* Served = nullptr;
inline void* OpenServed(const char*) {
  return OpenMemoryFile(Served->data(), static_cast<int32_t>(Served->size()));
}
inline Audio FromPcm(const std::vector<int16_t>& pcm) {
  Audio audio;
  audio.frames.reserve(pcm.size());
  for (int16_t value : pcm) audio.frames.push_back(value / 32768.0f);
  return audio;
}
#ifdef ZUB_HAVE_OPENMPT
// The module libopenmpt makes of `bytes`; null when it refuses them.
inline openmpt_module* OpenmptModule(const std::vector<uint8_t>& bytes) {
  int error = 0;
  const char* message = nullptr;
  return openmpt_module_create_from_memory2(bytes.data(), bytes.size(), nullptr, nullptr, nullptr, nullptr, &error,
                                            &message, nullptr);
}
#endif
}  // namespace detail

// An empty Audio when the renderer is not installed or refuses the module.
inline Audio Render(Renderer renderer, const std::vector<uint8_t>& bytes, double seconds) {
  const int frames = static_cast<int>(seconds * Rate);
  std::vector<int16_t> pcm(2 * static_cast<std::size_t>(frames));
  switch (renderer) {
    case Renderer::Ours: {
      detail::Served = &bytes;
      SetMusicFileCallbacks(detail::OpenServed, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
      Song* song = LoadSong("", nullptr);
      if (song == nullptr || !PrepareOfflineRender(MusicOutput, song)) {
        FreeSong(song);
        return {};
      }
      RenderOfflineFrames(MusicOutput, pcm.data(), frames);
      FinishOfflineRender(MusicOutput);
      FreeSong(song);
      return detail::FromPcm(pcm);
    }
    case Renderer::Libxmp: {
#ifdef ZUB_HAVE_XMP
      xmp_context context = xmp_create_context();
      if (xmp_load_module_from_memory(context, bytes.data(), static_cast<long>(bytes.size())) != 0) {
        xmp_free_context(context);
        return {};
      }
      xmp_start_player(context, Rate, 0);
      xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
      xmp_set_player(context, XMP_PLAYER_MIX, 100);  // full stereo separation, as the format pans
      xmp_play_buffer(context, pcm.data(), static_cast<int>(pcm.size() * sizeof(int16_t)), 0);
      xmp_end_player(context);
      xmp_release_module(context);
      xmp_free_context(context);
      return detail::FromPcm(pcm);
#else
      return {};
#endif
    }
    case Renderer::Libopenmpt: {
#ifdef ZUB_HAVE_OPENMPT
      openmpt_module* module = detail::OpenmptModule(bytes);
      if (module == nullptr) return {};
      openmpt_module_set_repeat_count(module, -1);
      openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
      openmpt_module_set_render_param(module, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 100);
      openmpt_module_read_interleaved_stereo(module, Rate, static_cast<std::size_t>(frames), pcm.data());
      openmpt_module_destroy(module);
      return detail::FromPcm(pcm);
#else
      return {};
#endif
    }
  }
  return {};
}

// The tracker libopenmpt takes the module to come from; empty without libopenmpt.
inline std::string OpenmptTracker(const std::vector<uint8_t>& bytes) {
#ifdef ZUB_HAVE_OPENMPT
  openmpt_module* module = detail::OpenmptModule(bytes);
  if (module == nullptr) return {};
  const char* tracker = openmpt_module_get_metadata(module, "tracker");
  std::string name = tracker != nullptr ? tracker : "";
  openmpt_free_string(tracker);
  openmpt_module_destroy(module);
  return name;
#else
  (void)bytes;
  return {};
#endif
}

enum class Side { Left, Right, Both };

inline int FrameAt(const Audio& audio, double seconds) {
  return std::clamp(static_cast<int>(seconds * Rate), 0, audio.FrameCount());
}

// Root-mean-square level in dB (full scale 0 dB) of one side or both over [from, to) seconds.
inline double LevelDb(const Audio& audio, double from, double to, Side side = Side::Both) {
  const int begin = FrameAt(audio, from), end = FrameAt(audio, to);
  double sum = 0;
  int count = 0;
  for (int i = begin; i < end; ++i) {
    const double l = audio.frames[2 * i], r = audio.frames[2 * i + 1];
    if (side != Side::Right) sum += l * l, ++count;
    if (side != Side::Left) sum += r * r, ++count;
  }
  return count == 0 ? -200.0 : 10.0 * std::log10(std::max(sum / count, 1e-20));
}

// Level of the left side minus the right, in dB: positive when the sound is to the left.
inline double BalanceDb(const Audio& audio, double from, double to) {
  return LevelDb(audio, from, to, Side::Left) - LevelDb(audio, from, to, Side::Right);
}

// The fundamental in Hz of a periodic wave over [from, to), from its rising zero crossings,
// interpolated to the sub-sample; the mono sum is used.
inline double PitchHz(const Audio& audio, double from, double to) {
  const int begin = FrameAt(audio, from), end = FrameAt(audio, to);
  double first = -1, last = -1;
  int crossings = 0;
  for (int i = begin + 1; i < end; ++i) {
    const double a = audio.frames[2 * (i - 1)] + audio.frames[2 * (i - 1) + 1];
    const double b = audio.frames[2 * i] + audio.frames[2 * i + 1];
    if (a < 0 && b >= 0) {
      const double at = (i - 1) + (-a) / (b - a);
      if (first < 0) {
        first = at;
      } else {
        ++crossings;
      }
      last = at;
    }
  }
  return crossings == 0 ? 0.0 : crossings * Rate / (last - first);
}

// The first time in seconds, from `from` on, at which every later 5-ms window up to `to` stays
// below `thresholdDb`; `to` when the sound never stops.
inline double StopTime(const Audio& audio, double from, double to, double thresholdDb = -60.0) {
  constexpr double Window = 0.005;
  double stop = from;
  for (double t = from; t + Window <= to; t += Window) {
    if (LevelDb(audio, t, t + Window) >= thresholdDb) stop = t + Window;
  }
  return stop;
}

// A 16-bit single-cycle square wave of `length` values for steady, easily measured tones.
inline xm::SamplePlan SquareCycle(int length = 64, int amplitude = 16000) {
  xm::SamplePlan sample;
  sample.sixteenBit = true;
  for (int i = 0; i < length; ++i)
    sample.values.push_back(static_cast<int16_t>(i < length / 2 ? amplitude : -amplitude));
  sample.loopType = 1;
  sample.loopLength = static_cast<uint32_t>(length);
  return sample;
}

// A 16-bit single-cycle sine: its pitch reads cleanly and its level does not depend on the phase.
inline xm::SamplePlan SineCycle(int length = 64, int amplitude = 16000) {
  xm::SamplePlan sample;
  sample.sixteenBit = true;
  for (int i = 0; i < length; ++i) {
    sample.values.push_back(
        static_cast<int16_t>(std::lround(amplitude * std::sin(2.0 * 3.14159265358979 * i / length))));
  }
  sample.loopType = 1;
  sample.loopLength = static_cast<uint32_t>(length);
  return sample;
}

}  // namespace oracle
