// Window shapes from mask pictures: a pixel whose red, green and blue values all exceed 100 is
// outside the shape, every other pixel is inside. Pixel (x, y) of the picture is pixel (x, y) of
// the window.
#pragma once

#include <filesystem>

#include <QImage>
#include <QRegion>
#include <QSize>

namespace korvane {

struct MaskShape {
  QRegion region;
  int width = 0;   // of the picture, in pixels
  int height = 0;
  bool decoded = false;  // false: the picture was missing or unreadable and the fallback was used
};

// The shape of a decoded picture, built one band of equal rows at a time from the runs of inside
// pixels, so a whole window costs one pass over its pixels.
MaskShape MaskToRegion(const QImage& picture);

// Decodes the picture file first. A missing or unreadable file gives the whole rectangle of
// `fallback`: the window keeps a plain square shape of its own size instead of vanishing.
MaskShape MaskToRegion(const std::filesystem::path& picture, QSize fallback);

}  // namespace korvane
