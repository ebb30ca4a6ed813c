// xmp_render: the peer of xmrender in the music corpus benchmark. It renders the start of a
// module with libxmp the way xmrender renders it: 44100 Hz, 16-bit stereo, linear
// interpolation, one second per block, raw PCM to standard output.
#include <xmp.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::strcmp(argv[2], "-s") == 0)) {
    std::fputs("usage: xmp_render INPUT [-s SECONDS]\n", stderr);
    return 2;
  }
  const double seconds = argc == 4 ? std::strtod(argv[3], nullptr) : 60.0;
  constexpr int Rate = 44100;
  xmp_context context = xmp_create_context();
  if (xmp_load_module(context, argv[1]) != 0) {
    std::fprintf(stderr, "xmp_render: libxmp cannot load %s\n", argv[1]);
    xmp_free_context(context);
    return 1;
  }
  xmp_start_player(context, Rate, 0);
  xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
  xmp_set_player(context, XMP_PLAYER_MIX, 100);  // full stereo separation, as the format pans
  std::vector<int16_t> block(static_cast<std::size_t>(Rate) * 2);
  const long total = static_cast<long>(seconds * Rate + 0.5);
  int code = 0;
  for (long done = 0; done < total;) {
    const long frames = std::min<long>(total - done, Rate);
    // Loop count 0: the song repeats as long as frames are asked for, as xmrender's does.
    xmp_play_buffer(context, block.data(), static_cast<int>(frames * 4), 0);
    if (std::fwrite(block.data(), 4, static_cast<std::size_t>(frames), stdout) != static_cast<std::size_t>(frames)) {
      code = 1;
      break;
    }
    done += frames;
  }
  xmp_end_player(context);
  xmp_release_module(context);
  xmp_free_context(context);
  return std::fflush(stdout) == 0 ? code : 1;
}
