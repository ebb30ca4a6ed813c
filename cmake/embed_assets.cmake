# Compiles every file under assets/ into the executable: an assembler file that
# .incbin's each asset and a C++ table that finds them by their path under assets/.
# The tunes come first, back to back, in the order the player's callbacks expect.
set(ZUB_TUNE_ORDER title intro running rolling longjump results nameentry spare)
set(asset_files "")
foreach(tune ${ZUB_TUNE_ORDER})
  if(EXISTS ${CMAKE_SOURCE_DIR}/assets/music/${tune}.xm)
    list(APPEND asset_files music/${tune}.xm)
  endif()
endforeach()
file(GLOB_RECURSE other_assets CONFIGURE_DEPENDS RELATIVE ${CMAKE_SOURCE_DIR}/assets
     ${CMAKE_SOURCE_DIR}/assets/images/*.bmp ${CMAKE_SOURCE_DIR}/assets/sounds/*.wav)
list(SORT other_assets)
list(APPEND asset_files ${other_assets})

set(asm "/* Generated from assets/ by cmake/embed_assets.cmake. */\n\t.section .rodata.zub_assets,\"a\"\n")
set(table "// Generated from assets/ by cmake/embed_assets.cmake.\n#include \"shell/assets.h\"\n#include <array>\n\n")
set(entries "")
set(depends "")
set(index 0)
foreach(name ${asset_files})
  string(APPEND asm "\t.globl zub_asset_${index}\nzub_asset_${index}:\n\t.incbin \"${CMAKE_SOURCE_DIR}/assets/${name}\"\n")
  string(APPEND asm "\t.globl zub_asset_${index}_end\nzub_asset_${index}_end:\n")
  string(APPEND table "extern \"C\" const unsigned char zub_asset_${index}[];\nextern \"C\" const unsigned char zub_asset_${index}_end[];\n")
  string(APPEND entries "    Entry{\"${name}\", zub_asset_${index}, zub_asset_${index}_end},\n")
  list(APPEND depends ${CMAKE_SOURCE_DIR}/assets/${name})
  math(EXPR index "${index} + 1")
endforeach()
string(APPEND asm "\t.byte 0\n\t.section .note.GNU-stack,\"\",@progbits\n")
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
