# Compiles the built-in assets into the executable: an assembler file that .incbin's each
# one and a C++ table that finds them by their path under assets/. The list is the catalogue
# of what the game loads: a listed file that is missing, or a picture, sound or tune in
# assets/ that is on neither list, stops the configure with its name.
set(ZUB_ASSETS
  music/title.xm music/intro.xm music/running.xm music/rolling.xm music/longjump.xm
  music/results.xm music/nameentry.xm
  images/airship.bmp images/dusk_gradient.bmp images/dust_cloud.bmp images/empty_chair.bmp
  images/font_large.bmp images/font_small.bmp images/intro_athlete.bmp images/intro_face.bmp
  images/intro_caption_keys.bmp images/intro_caption_pad.bmp
  images/jump_cloud.bmp images/jumper_flight.bmp images/jumper_sheet.bmp images/jumper_takeoff.bmp
  images/jumper_thrown.bmp images/mirror_ball.bmp images/mountain_backdrop.bmp images/power_bar.bmp
  images/road_post.bmp images/roller_sheet.bmp images/rolling_city.bmp images/rolling_cloud.bmp
  images/rolling_hills.bmp images/rolling_sky.bmp images/runner_sheet.bmp images/sky_gradient.bmp
  images/star_sheet.bmp images/street.bmp images/title_panel.bmp images/tumble_flat.bmp
  images/tumble_rolled.bmp
  sounds/impact.wav sounds/push.wav sounds/slide.wav sounds/takeoff.wav sounds/tumble.wav)

# Made and kept with the others, but not built in: no screen plays the spare tune.
set(ZUB_KEPT_ASSETS music/spare.xm)

set(missing_assets "")
foreach(name ${ZUB_ASSETS} ${ZUB_KEPT_ASSETS})
  if(NOT EXISTS ${CMAKE_SOURCE_DIR}/assets/${name})
    list(APPEND missing_assets ${name})
  endif()
endforeach()
if(missing_assets)
  list(JOIN missing_assets ", " missing_text)
  message(FATAL_ERROR "built-in asset missing from assets/: ${missing_text} (tools/ holds the programs that make them)")
endif()
file(GLOB_RECURSE present_assets CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets
     ${CMAKE_SOURCE_DIR}/assets/music/*.xm ${CMAKE_SOURCE_DIR}/assets/images/*.bmp
     ${CMAKE_SOURCE_DIR}/assets/sounds/*.wav)
list(REMOVE_ITEM present_assets ${ZUB_ASSETS} ${ZUB_KEPT_ASSETS})
if(present_assets)
  list(JOIN present_assets ", " unlisted_text)
  message(FATAL_ERROR "asset not in the catalogue of cmake/embed_assets.cmake: ${unlisted_text}")
endif()
set(asset_files ${ZUB_ASSETS})

# Every symbol gets its size, which WebAssembly's object format needs for data. There each asset
# is a data section of its own, named with WebAssembly's section syntax; ELF keeps one section.
if(EMSCRIPTEN)
  set(asm "/* Generated from assets/ by cmake/embed_assets.cmake. */\n")
else()
  set(asm "/* Generated from assets/ by cmake/embed_assets.cmake. */\n\t.section .rodata.zub_assets,\"a\"\n")
endif()
set(table "// Generated from assets/ by cmake/embed_assets.cmake.\n#include \"game/assets.h\"\n#include <array>\n\n")
set(entries "")
set(depends "")
set(index 0)
foreach(name ${asset_files})
  if(EMSCRIPTEN)
    string(APPEND asm "\t.section .rodata.zub_asset_${index},\"\",@\n")
  endif()
  string(APPEND asm "\t.globl zub_asset_${index}\nzub_asset_${index}:\n\t.incbin \"${CMAKE_SOURCE_DIR}/assets/${name}\"\n")
  string(APPEND asm "\t.globl zub_asset_${index}_end\nzub_asset_${index}_end:\n")
  if(NOT WIN32)  # Windows' object format (COFF) has no symbol sizes
    string(APPEND asm "\t.size zub_asset_${index}, zub_asset_${index}_end - zub_asset_${index}\n\t.size zub_asset_${index}_end, 0\n")
  endif()
  string(APPEND table "extern \"C\" const unsigned char zub_asset_${index}[];\nextern \"C\" const unsigned char zub_asset_${index}_end[];\n")
  string(APPEND entries "    Entry{\"${name}\", zub_asset_${index}, zub_asset_${index}_end},\n")
  list(APPEND depends ${CMAKE_SOURCE_DIR}/assets/${name})
  math(EXPR index "${index} + 1")
endforeach()
if(NOT EMSCRIPTEN)
  string(APPEND asm "\t.byte 0\n")
endif()
if(NOT EMSCRIPTEN AND CMAKE_EXECUTABLE_FORMAT STREQUAL "ELF")
  # No executable stack: the note ELF linkers otherwise take an assembler file's silence for.
  string(APPEND asm "\t.section .note.GNU-stack,\"\",@progbits\n")
endif()
string(APPEND table "
namespace {
struct Entry {
  std::string_view name;
  const unsigned char* begin;
  const unsigned char* end;
};
}  // namespace

AssetBytes FindAsset(std::string_view name) {
  static const Entry entries[] = {
${entries}    Entry{\"\", nullptr, nullptr},
  };
  for (const Entry& entry : entries) {
    if (entry.begin != nullptr && entry.name == name) {
      return AssetBytes{entry.begin, static_cast<std::size_t>(entry.end - entry.begin)};
    }
  }
  return AssetBytes{};
}
")
set(gen ${CMAKE_BINARY_DIR}/generated)
file(CONFIGURE OUTPUT ${gen}/assets.S CONTENT "${asm}" @ONLY)
file(CONFIGURE OUTPUT ${gen}/asset_table.cpp CONTENT "${table}" @ONLY)
set_source_files_properties(${gen}/assets.S PROPERTIES OBJECT_DEPENDS "${depends}")
set(ZUB_ASSET_SOURCES ${gen}/assets.S ${gen}/asset_table.cpp)

# The sprite-sheet cuts: tools/art/sheet_cuts.txt is their one home. The figure generators read
# the table itself; start-up and the tests read the header made from it here.
set(cut_table ${CMAKE_SOURCE_DIR}/tools/art/sheet_cuts.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${cut_table})
file(STRINGS ${cut_table} cut_lines REGEX "^[A-Za-z]")
set(cuts "// Generated from tools/art/sheet_cuts.txt by cmake/embed_assets.cmake: how start-up cuts the
// animation sheets into frames, as the figure generators lay them out.
#pragma once

#include <string_view>

// Frames of frameWidth x frameHeight stand in rows of `columns` from the sheet's top-left
// corner, left to right, then top to bottom.
struct SheetCut {
  std::string_view sheet;  // the picture under assets/
  int frameWidth = 0;
  int frameHeight = 0;
  int columns = 0;
  int frames = 0;
};

// The top-left corner of frame `frame` (from 0) of the sheet.
constexpr int FrameX(const SheetCut& cut, int frame) { return cut.frameWidth * (frame % cut.columns); }
constexpr int FrameY(const SheetCut& cut, int frame) { return cut.frameHeight * (frame / cut.columns); }

")
foreach(line ${cut_lines})
  string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
  list(LENGTH fields field_count)
  if(NOT field_count EQUAL 6)
    message(FATAL_ERROR "tools/art/sheet_cuts.txt: a cut is NAME SHEET WIDTH HEIGHT COLUMNS FRAMES, not '${line}'")
  endif()
  list(GET fields 0 cut_name)
  list(GET fields 1 cut_sheet)
  list(SUBLIST fields 2 4 cut_sizes)
  list(JOIN cut_sizes ", " cut_text)
  string(APPEND cuts "constexpr SheetCut ${cut_name}Cut{\"${cut_sheet}\", ${cut_text}};\n")
endforeach()
file(CONFIGURE OUTPUT ${gen}/sheet_cuts.h CONTENT "${cuts}" @ONLY)
include_directories(${gen})
