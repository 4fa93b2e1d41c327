#include "skin/layout.h"

#include <algorithm>
#include <limits>

#include "platform/ini/decimal_text.h"
#include "profile/app_paths.h"
#include "skin/ini_fields.h"
#include "skin/skin_files.h"
#include "skin/skin_messages.h"

namespace korvane {

bool LayoutItem::Contains(std::int32_t px, std::int32_t py) const {
  // A zero or negative width or height leaves no point that passes both comparisons.
  return std::int64_t{x} <= px && px < std::int64_t{x} + width && std::int64_t{y} <= py &&
         py < std::int64_t{y} + height;
}

namespace {

// Fields 1..4 are x, y, width and height, field 5 the text.
LayoutItem ItemFromFields(const IniFields& fields) {
  // "1,120,40,80,24,Apply,0" gives x 120, y 40, width 80, height 24 and the text "Apply"; the
  // first and last fields are dropped.
  return {WToI(fields[1]), WToI(fields[2]), WToI(fields[3]), WToI(fields[4]), fields[5]};
}

// Item i comes from key firstKey + i. On false the items read so far stay in the table.
template <std::size_t N>
bool ReadItems(const std::filesystem::path& file, std::array<LayoutItem, N>& items, int firstKey = 0,
               const char* section = ButtonPosSection) {
  for (std::size_t i = 0; i < N; ++i) {
    std::optional<IniFields> fields = ReadIniFields(file, section, firstKey + static_cast<int>(i));
    if (!fields) return false;
    items[i] = ItemFromFields(*fields);
  }
  return true;
}

// x + width of a skin value that may sit anywhere in 32 bits; kept in range instead of wrapping.
std::int32_t FarEdge(std::int32_t start, std::int32_t size) {
  // 2147483000 + 1000 is 2147484000 in 64 bits and is clamped to 2147483647.
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{start} + size,
                                                            std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

bool LoadSkinLayout(SkinLayout& skin) {
  const std::filesystem::path mainIni = SkinDirectory / SkinMainIni;
  if (!ReadItems(mainIni, skin.MainLayout)) return false;
  for (int k = 1; k < FunctionTextCount; ++k) {
    std::optional<IniFields> fields = ReadIniFields(mainIni, FunStringSection, k);
    if (!fields) return false;
    skin.FunctionTexts[k] = (*fields)[0];
  }
  if (!ReadItems(SkinDirectory / SkinColorIni, skin.ColorLayout)) return false;

  const std::filesystem::path advanceIni = SkinDirectory / SkinAdvanceIni;
  if (!ReadItems(advanceIni, skin.AdvanceLayout)) return false;
  std::array<LayoutItem, 2> edits;
  std::array<LayoutItem, 2> lists;
  if (!ReadItems(advanceIni, edits, 3, EditSection)) return false;
  if (!ReadItems(advanceIni, lists, 1, MacroDisplaySection)) return false;
  skin.ControlLayouts = {edits[0], edits[1], lists[0], lists[1]};
  return true;
}

bool CompleteSkinLayout(SkinLayout& skin) {
  for (int c = 0; c < ControlCount; ++c) {
    const LayoutItem& box = skin.ControlLayouts[c];
    skin.ControlRects[c] = {box.x, box.y, FarEdge(box.x, box.width), FarEdge(box.y, box.height)};
  }
  return ReadItems(SkinDirectory / WarningIni, skin.WarningLayout);
}

}  // namespace korvane
