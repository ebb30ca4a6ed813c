// The built-in asset files, compiled into the executable.
#pragma once

#include <cstddef>
#include <string_view>

struct AssetBytes {
  const unsigned char* data = nullptr;
  std::size_t size = 0;
};

// The asset by its path under assets/, e.g. "images/title_panel.bmp"; {nullptr, 0} when absent.
AssetBytes FindAsset(std::string_view name);
// The eight tunes lie back to back in this order: title, intro, running, rolling, longjump,
// results, nameentry, spare (each "music/NAME.xm").
