// The skin's pictures as painting uses them, decoded once and kept between paints: a hover
// repaint then composes from memory and reads no file. A picture that cannot be read stays a
// null image and is not tried again (the skin is read once, at start-up).
//
// ThisPaintOnly keeps pictures for one paint only, decoding every picture for every paint: the
// cost the benchmark compares against.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <unordered_map>

#include <QImage>

namespace korvane {

class PictureCache {
 public:
  enum class Keep { BetweenPaints, ThisPaintOnly };

  explicit PictureCache(Keep keep = Keep::BetweenPaints) : keep_(keep) {}

  // The picture at path in 32-bit RGB, or a null image when it cannot be read. The reference
  // stays valid until EndPaint drops the picture.
  const QImage& Get(const std::filesystem::path& path);

  // The end of a paint: drops every picture when pictures are kept for one paint only.
  void EndPaint();

  // How many pictures were decoded (or tried) so far.
  std::size_t Decodes() const { return decodes_; }

 private:
  Keep keep_;
  std::unordered_map<std::string, QImage> pictures_;
  std::size_t decodes_ = 0;
};

}  // namespace korvane
