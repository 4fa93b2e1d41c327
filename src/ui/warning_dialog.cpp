/*
 * Shows the warning and turns what the pointer does into one of its two answers. The constructor
 * takes shape and size from the skin; from then on hotButton_ links the handlers: moves set it,
 * paints draw it, and a left release ends the dialog with the answer it names. The first paint may
 * grab the pointer, and both the release and the hiding of the dialog give it back.
 */
#include "ui/warning_dialog.h"

#include <algorithm>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include "profile/app_paths.h"
#include "skin/layout.h"
#include "skin/layout_items.h"
#include "skin/mask_region.h"
#include "skin/skin_files.h"
#include "ui/hit_test.h"
#include "ui/window_painting.h"

namespace korvane {
namespace {

constexpr std::int32_t NoButton = 255;

QRect Rect(const LayoutItem& item) { return QRect(item.x, item.y, item.width, item.height); }

// Where the mask cannot be read the dialog is a rectangle as large as its picture, or else just
// large enough for its three items.
QSize FallbackSize(const SkinLayout& skin, PictureCache& pictures) {
  const QImage& normal = pictures.Get(SkinDirectory / WarningNormalPicture);
  if (!normal.isNull()) return normal.size();
  QRect items;
  for (const LayoutItem& item : skin.WarningLayout) items |= Rect(item);
  // QRect::right() is x + width - 1: an item at x 10, 50 wide, gives 59, so the dialog must be 60
  // wide to hold it.
  return QSize(std::max(items.right() + 1, 1), std::max(items.bottom() + 1, 1));
}

}  // namespace

WarningDlg::WarningDlg(QWidget* owner, const SkinLayout& skin, QPoint topLeft)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint), skin_(skin) {
  setModal(true);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  // Without tracking, Qt reports moves only while a button is pressed, and hotButton_ would not
  // follow a free pointer.
  setMouseTracking(true);
  const MaskShape shape = MaskToRegion(SkinDirectory / WarningMaskPicture, FallbackSize(skin_, pictures_));
  size_ = QSize(shape.width, shape.height);
  setMask(shape.region);
  setGeometry(topLeft.x(), topLeft.y(), size_.width(), size_.height());
  setFixedSize(size_);
}

// QDialog's own reject ends with 0, which is neither of the two answers.
void WarningDlg::reject() { done(Cancelled); }

void WarningDlg::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // A move outside the shape keeps the last hotButton_, so the release has to test the shape
  // again.
  if (!InWindowShape(*this, p)) return;
  std::int32_t hot = NoButton;
  if (skin_.WarningLayout[WarningConfirmItem].Contains(p.x(), p.y())) hot = 1;
  else if (skin_.WarningLayout[WarningCancelItem].Contains(p.x(), p.y())) hot = 2;
  if (hot == hotButton_) return;
  hotButton_ = hot;
  update();
}

void WarningDlg::mouseReleaseEvent(QMouseEvent* event) {
  // Comes before the shape test so that a release outside the dialog gives the pointer back too.
  if (event->button() == Qt::LeftButton) EndGrab();
  if (event->button() != Qt::LeftButton || !InWindowShape(*this, event->position().toPoint())) return;
  if (hotButton_ == 1) done(Confirmed);
  else if (hotButton_ == 2) done(Cancelled);
}

void WarningDlg::paintEvent(QPaintEvent*) {
  // X grants a pointer grab only to a window on screen, which a painted one is.
  if (!grabChecked_) {
    grabChecked_ = true;
    if (QGuiApplication::mouseButtons() & Qt::LeftButton) {
      grabMouse();
      grabbing_ = true;
    }
  }
  QPainter painter(this);
  PaintWarning(skin_, painter, pictures_, size_, hotButton_);
}

void WarningDlg::keyPressEvent(QKeyEvent* event) {
  // Enter must not confirm: the user gives the left click away only with the pointer.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

void WarningDlg::hideEvent(QHideEvent* event) {
  // Covers an ending without a release, such as Escape: a grab left on a hidden window would keep
  // the pointer from the rest of the program.
  EndGrab();
  QDialog::hideEvent(event);
}

void WarningDlg::EndGrab() {
  if (!grabbing_) return;
  grabbing_ = false;
  releaseMouse();
}

void PaintWarning(const SkinLayout& skin, QPainter& p, PictureCache& pictures, QSize size, std::int32_t hotButton) {
  const QImage& normal = pictures.Get(SkinDirectory / WarningNormalPicture);
  if (!normal.isNull()) p.drawImage(QPoint(0, 0), normal, QRect(QPoint(0, 0), size));
  if (hotButton == 1 || hotButton == 2) {
    const QImage& over = pictures.Get(SkinDirectory / WarningOverPicture);
    // Hot button 1 is item 0 and 2 is item 1, so the confirm and cancel items must stay first in
    // the layout.
    const QRect r = Rect(skin.WarningLayout[static_cast<std::size_t>(hotButton - 1)]);
    if (!over.isNull()) p.drawImage(r.topLeft(), over, r);
  }
  p.setFont(WindowFont());
  p.setBackgroundMode(Qt::TransparentMode);
  p.setPen(HotTextColour);
  const QFontMetrics m(p.font());
  for (const LayoutItem& item : skin.WarningLayout) {
    const QString text = QString::fromStdString(item.text);
    const std::int64_t x = item.x + (std::int64_t{item.width} - m.horizontalAdvance(text)) / 2;
    const std::int64_t y = item.y + (std::int64_t{item.height} - m.height()) / 2;
    p.drawText(QPoint(static_cast<int>(x), static_cast<int>(y + m.ascent())), text);
  }
}

}  // namespace korvane
