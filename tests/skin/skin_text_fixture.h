// Both shipped skins, read as the program reads them: the Chinese skin in skins/ and the English
// skin in skins/en/, chosen by the test's parameter.
#pragma once

#include <filesystem>
#include <string>

#include <QImage>
#include <QRect>
#include <gtest/gtest.h>

#include "device/window_hooks.h"
#include "profile/app_paths.h"
#include "skin/layout.h"
#include "skin/skin_files.h"

namespace korvane {

inline QRect Rect(const LayoutItem& item) { return QRect(item.x, item.y, item.width, item.height); }

inline std::filesystem::path ShippedSkin(const std::string& folder) {
  return folder.empty() ? std::filesystem::path(KORVANE_SKIN_DIR) : std::filesystem::path(KORVANE_SKIN_DIR) / folder;
}

// Reads the skin in `folder` of the shipped skin directory ("" for the Chinese skin) into skin.
inline void ReadShippedSkin(SkinLayout& skin, const std::string& folder) {
  SetAppDirectory(std::filesystem::path(KORVANE_SKIN_DIR).parent_path());
  SkinDirectory = ShippedSkin(folder);
  ASSERT_TRUE(LoadSkinLayout(skin));
  ASSERT_TRUE(CompleteSkinLayout(skin));
}

inline QImage SkinPicture(const char* name) {
  return QImage(QString::fromStdString((SkinDirectory / name).string())).convertToFormat(QImage::Format_RGB32);
}

class ShippedSkinTest : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { ReadShippedSkin(skin_, GetParam()); }
  void TearDown() override { BindWindowHooks({}); }

  SkinLayout skin_;
};

inline std::string SkinName(const testing::TestParamInfo<std::string>& info) {
  return info.param.empty() ? "Chinese" : "English";
}

}  // namespace korvane
