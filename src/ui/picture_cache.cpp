#include "ui/picture_cache.h"

#include <QString>

namespace korvane {

const QImage& PictureCache::Get(const std::filesystem::path& path) {
  auto [at, inserted] = pictures_.try_emplace(path.string());
  if (inserted) {
    ++decodes_;
    // 32-bit RGB: every copy of a rectangle is then a plain pixel copy.
    QImage picture(QString::fromStdString(at->first));
    if (!picture.isNull()) at->second = picture.convertToFormat(QImage::Format_RGB32);
  }
  return at->second;
}

void PictureCache::EndPaint() {
  if (keep_ == Keep::ThisPaintOnly) pictures_.clear();
}

}  // namespace korvane
