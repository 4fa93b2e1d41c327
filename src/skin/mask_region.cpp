#include "skin/mask_region.h"

#include <vector>

#include <QImageReader>
#include <QRect>
#include <QString>

namespace korvane {
namespace {

bool IsOutside(QRgb pixel) { return qRed(pixel) > 100 && qGreen(pixel) > 100 && qBlue(pixel) > 100; }

// Runs of inside pixels of one row, as [begin, end) pairs.
void RowRuns(const QRgb* row, int width, std::vector<int>& runs) {
  runs.clear();
  int x = 0;
  while (x < width) {
    while (x < width && IsOutside(row[x])) ++x;
    if (x == width) break;
    int begin = x;
    while (x < width && !IsOutside(row[x])) ++x;
    runs.push_back(begin);
    runs.push_back(x);
  }
}

}  // namespace

MaskShape MaskToRegion(const QImage& picture) {
  MaskShape shape;
  shape.width = picture.width();
  shape.height = picture.height();
  shape.decoded = !picture.isNull();
  if (picture.isNull()) return shape;
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);

  // QRegion takes a y-x sorted list of rectangles in bands: rows with the same runs are merged
  // into one band, runs never touch, so the list is already in the region's own form.
  std::vector<QRect> rects;
  std::vector<int> band;  // runs of the band being built
  std::vector<int> runs;
  int bandTop = 0;
  auto closeBand = [&](int bottom) {
    for (std::size_t i = 0; i < band.size(); i += 2)
      rects.emplace_back(band[i], bandTop, band[i + 1] - band[i], bottom - bandTop);
  };
  for (int y = 0; y < rgb.height(); ++y) {
    RowRuns(reinterpret_cast<const QRgb*>(rgb.constScanLine(y)), rgb.width(), runs);
    if (y > 0 && runs == band) continue;
    closeBand(y);
    band.swap(runs);
    bandTop = y;
  }
  closeBand(rgb.height());
  if (!rects.empty()) shape.region.setRects(rects.data(), static_cast<int>(rects.size()));
  return shape;
}

MaskShape MaskToRegion(const std::filesystem::path& picture, QSize fallback) {
  QImageReader reader(QString::fromStdString(picture.string()));
  MaskShape shape = MaskToRegion(reader.read());
  if (shape.decoded) return shape;
  shape.width = fallback.width();
  shape.height = fallback.height();
  shape.region = QRegion(0, 0, fallback.width(), fallback.height());
  return shape;
}

}  // namespace korvane
