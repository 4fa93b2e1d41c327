// The left-click warning: a modal, frameless dialog shaped by warning_mask.bmp and placed at
// (PopupLeft, PopupTop), where the function pop-up would open. It asks before the only left click
// of the mouse is given another function.
//
//   WarningLayout item   role                 released on it
//   0                    confirm              the dialog ends with Confirmed (1)
//   1                    cancel               the dialog ends with Cancelled (2)
//   2                    the message          -
//
// The button under the pointer shows its rectangle of warning_over.jpg; every text is red and
// centred in its item. Escape (and closing the window) cancels; Enter does nothing. Runs on the
// window thread, inside its own modal loop.
//
// The warning opens on the press of a button field, and the user may answer it by releasing that
// press over one of its buttons. X sends that release to the main window, which the dialog
// blocks; so while the button is still held once the dialog is on screen, the dialog grabs the
// pointer until the release, and the moves and the release are its own.
#pragma once

#include <cstdint>

#include <QDialog>
#include <QImage>
#include <QPainter>
#include <QSize>

#include "skin/layout.h"
#include "ui/picture_cache.h"

namespace korvane {

class WarningDlg : public QDialog {
 public:
  static constexpr int Confirmed = 1;
  static constexpr int Cancelled = 2;

  // Its top-left corner at topLeft (the window's PopupLeft, PopupTop), in screen pixels; its items
  // are skin's WarningLayout (the window's skin, which outlives the dialog).
  WarningDlg(QWidget* owner, const SkinLayout& skin, QPoint topLeft);

  // 1 while the pointer is on the confirm button, 2 on the cancel button, else 255.
  std::int32_t WarningHotButton() const { return hotButton_; }

 public slots:
  void reject() override;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void EndGrab();

  const SkinLayout& skin_;
  std::int32_t hotButton_ = 255;
  bool grabChecked_ = false;  // the first paint looked whether the opening press is still held
  bool grabbing_ = false;
  QSize size_;
  PictureCache pictures_;
};

// The dialog's look at size: warning_normal.jpg, the hot button from warning_over.jpg, the texts.
void PaintWarning(const SkinLayout& skin, QPainter& painter, PictureCache& pictures, QSize size,
                  std::int32_t hotButton);

}  // namespace korvane
