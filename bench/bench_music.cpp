// Render throughput of the music player (seconds of audio per CPU second) on generated modules
// of 4, 8 and 32 channels, beside libxmp and libopenmpt rendering the same modules.
#include <benchmark/benchmark.h>

#include <cstdint>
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

namespace {

// Modules are synthesised in memory once, then each player renders them in fixed blocks of ten
// seconds at 44100 Hz. Loading and set-up stay outside the timed loops, so the rate counts
// rendering alone. The player under test loads through file callbacks, so a global pointer hands
// it the module's bytes; the two libraries take the same bytes directly.
constexpr int SecondsPerIteration = 10;
constexpr int RenderFrames = 44100 * SecondsPerIteration;

xm::SamplePlan Waveform(int length, int kind, bool sixteenBit, uint8_t loopType) {
  xm::SamplePlan sample;
  sample.sixteenBit = sixteenBit;
  const int amplitude = sixteenBit ? 20000 : 90;
  uint32_t noise = 12345;
  for (int i = 0; i < length; ++i) {
    int value = 0;
    switch (kind) {
      case 0:  // saw
        // Rises from -amplitude to just under +amplitude. The longest sample has 6500 values, so
        // the product peaks near 130 million and fits an int.
        value = amplitude * (2 * i - length) / length;
        break;
      case 1:  // pulse
        value = i < length / 3 ? amplitude : -amplitude;
        break;
      default:  // noise
        // The fixed seed makes the noise, and so the module, the same on every run. The remainder
        // lies in 0 to 2 * amplitude, so the shifted value stays within plus or minus amplitude.
        noise = noise * 1103515245u + 12345u;
        value = static_cast<int>((noise >> 16) % (2 * amplitude + 1)) - amplitude;
        break;
    }
    sample.values.push_back(static_cast<int16_t>(value));
  }
  sample.loopType = loopType;
  // The loop covers the last three quarters and ends exactly at the sample's end: 2000 values loop
  // from 500 for 1500.
  sample.loopStart = static_cast<uint32_t>(length / 4);
  sample.loopLength = static_cast<uint32_t>(length - length / 4);
  return sample;
}

// A busy module: every channel plays a note every other row with vibrato, slides, arpeggio and
// portamento, over looping and ping-pong samples with envelopes.
std::vector<uint8_t> BusyModule(int channels) {
  xm::ModulePlan plan;
  plan.channels = static_cast<uint16_t>(channels);
  plan.speed = 4;
  plan.tempo = 140;
  for (int i = 0; i < 4; ++i) {
    xm::InstrumentPlan instrument;
    instrument.samples.push_back(Waveform(2000 + 1500 * i, i % 3, i % 2 == 0, static_cast<uint8_t>(1 + i % 2)));
    instrument.volumeEnvelope = {{{0, 64}, {8, 48}, {40, 32}, {80, 0}}, 1 | 2, 2, 0, 0};
    instrument.fadeOut = 0x200;
    instrument.vibratoDepth = 3;
    instrument.vibratoRate = 12;
    plan.instruments.push_back(instrument);
  }
  // Effect and parameter pairs in XM numbering: vibrato, volume slide, arpeggio, tone portamento,
  // vibrato with volume slide, portamento up.
  const uint8_t effects[][2] = {{0x04, 0x46}, {0x0A, 0x02}, {0x00, 0x37}, {0x03, 0x10}, {0x06, 0x01}, {0x01, 0x02}};
  // The loop below appends patterns 0 to 3, so the order list must start empty.
  plan.orders.clear();
  for (int p = 0; p < 4; ++p) {
    xm::PatternPlan pattern{64, xm::EmptyCells(64, channels)};
    for (int row = 0; row < 64; ++row) {
      for (int channel = 0; channel < channels; ++channel) {
        xm::Cell& cell = pattern.cells[static_cast<std::size_t>(row) * channels + channel];
        // Varies the cells without randomness. Row 2, channel 4, pattern 1 gives k = 21: note 25 +
        // 105 % 48 = 34, instrument 2, volume byte 0x10 + 32 (volume 32) and effect pair 3, tone
        // portamento.
        const int k = row + channel * 3 + p * 7;
        if ((row + channel) % 2 == 0) {
          cell.note = static_cast<uint8_t>(25 + (k * 5) % 48);
          cell.instrument = static_cast<uint8_t>(1 + (channel + p) % 4);
          cell.volume = static_cast<uint8_t>(0x10 + 24 + (k % 5) * 8);
        }
        // Set on rows without a note too, so every channel has an effect to work on in every row.
        cell.effect = effects[k % 6][0];
        cell.parameter = effects[k % 6][1];
      }
    }
    plan.patterns.push_back(pattern);
    plan.orders.push_back(static_cast<uint8_t>(p));
  }
  return xm::BuildModule(plan);
}

// The first call builds all three modules, and the references stay valid until exit. Any count
// other than 4 or 8 gets the 32-channel module.
const std::vector<uint8_t>& Module(int channels) {
  static const std::vector<uint8_t> modules[3] = {BusyModule(4), BusyModule(8), BusyModule(32)};
  return modules[channels == 4 ? 0 : channels == 8 ? 1 : 2];
}

// The callback receives only a name, which it ignores, so this must be set before LoadSong runs.
const std::vector<uint8_t>* Served = nullptr;
void* OpenServed(const char*) {
  return OpenMemoryFile(Served->data(), static_cast<int32_t>(Served->size()));
}

// The benchmark library multiplies the value by the iterations and divides by CPU time: 20
// iterations in 0.5 s give 400.
void SetAudioRate(benchmark::State& state) {
  state.counters["audio_s_per_cpu_s"] =
      benchmark::Counter(SecondsPerIteration, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ZubRender(benchmark::State& state) {
  Served = &Module(static_cast<int>(state.range(0)));
  SetMusicFileCallbacks(OpenServed, CloseMemoryFile, ReadMemoryFile, SeekMemoryFile, TellMemoryFile);
  Song* song = LoadSong("", nullptr);
  if (song == nullptr) {
    state.SkipWithError("module rejected");
    return;
  }
  // Two values per frame, left and right: 882000 for ten seconds.
  std::vector<int16_t> audio(static_cast<std::size_t>(RenderFrames) * 2);
  PrepareOfflineRender(MusicOutput, song);
  for (auto _ : state) {
    RenderOfflineFrames(MusicOutput, audio.data(), RenderFrames);
    benchmark::DoNotOptimize(audio.data());
  }
  // The output is finished with the song before the song is freed.
  FinishOfflineRender(MusicOutput);
  FreeSong(song);
  SetAudioRate(state);
}
BENCHMARK(BM_ZubRender)->Arg(4)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);

#ifdef ZUB_HAVE_XMP
void BM_LibxmpRender(benchmark::State& state) {
  const std::vector<uint8_t>& module = Module(static_cast<int>(state.range(0)));
  xmp_context context = xmp_create_context();
  if (xmp_load_module_from_memory(context, module.data(), static_cast<long>(module.size())) != 0) {
    state.SkipWithError("libxmp rejected the module");
    xmp_free_context(context);
    return;
  }
  xmp_start_player(context, 44100, 0);
  // Linear interpolation, matched by the two-tap filter chosen for libopenmpt, keeps the
  // comparison even. It is set once the player has started.
  xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
  std::vector<int16_t> audio(static_cast<std::size_t>(RenderFrames) * 2);
  for (auto _ : state) {
    // The size is in bytes. The final 0 turns off loop checking, so playback wraps past the
    // module's end and still fills the buffer.
    xmp_play_buffer(context, audio.data(), static_cast<int>(audio.size() * sizeof(int16_t)), 0);
    benchmark::DoNotOptimize(audio.data());
  }
  xmp_end_player(context);
  xmp_release_module(context);
  xmp_free_context(context);
  SetAudioRate(state);
}
BENCHMARK(BM_LibxmpRender)->Arg(4)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
#endif

#ifdef ZUB_HAVE_OPENMPT
void BM_LibopenmptRender(benchmark::State& state) {
  const std::vector<uint8_t>& module = Module(static_cast<int>(state.range(0)));
  int error = 0;
  const char* message = nullptr;
  openmpt_module* mod = openmpt_module_create_from_memory2(module.data(), module.size(), nullptr, nullptr, nullptr,
                                                           nullptr, &error, &message, nullptr);
  if (mod == nullptr) {
    state.SkipWithError("libopenmpt rejected the module");
    return;
  }
  // Four patterns of 64 rows at speed 4 and tempo 140 last about 18 s, so the second iteration
  // already passes the end. Without endless repeat, later reads would return no audio and look
  // very fast.
  openmpt_module_set_repeat_count(mod, -1);
  openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
  std::vector<int16_t> audio(static_cast<std::size_t>(RenderFrames) * 2);
  for (auto _ : state) {
    openmpt_module_read_interleaved_stereo(mod, 44100, RenderFrames, audio.data());
    benchmark::DoNotOptimize(audio.data());
  }
  openmpt_module_destroy(mod);
  SetAudioRate(state);
}
BENCHMARK(BM_LibopenmptRender)->Arg(4)->Arg(8)->Arg(32)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

BENCHMARK_MAIN();
