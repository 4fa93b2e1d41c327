// The main window: a frameless window titled "Korvane", as large as the skin's picture, shaped by
// WindowRegion and painted entirely from the skin (ui/window_painting.h). InitMainWindow fills it
// at start-up; closing it runs Shutdown. Lives on the window thread.
#pragma once

#include <QListWidget>
#include <QLineEdit>
#include <QWidget>

#include "ui/picture_cache.h"

namespace korvane {

class CQOV_GMouseDlg : public QWidget {
  Q_OBJECT

 public:
  CQOV_GMouseDlg();

  // The window goes: hidden at once, and its modal run told to return (WindowDestroyed); the
  // object itself is deleted by the run's owner afterwards, so this is safe from the window's own
  // handlers. Later calls do nothing.
  void DestroyWindow();
  bool IsDestroyed() const { return destroyed_; }

  // Shown, no longer minimised, and in front: a second copy's request.
  void Restore();

  // The macro page's four controls as objects, hidden; the page gives them their place and shows
  // them while it is shown. Their colours and font come from the window (ui/control_colours.h).
  void CreateControlObjects();
  QLineEdit* RepeatCountEdit = nullptr;
  QLineEdit* MacroNameEdit = nullptr;
  QListWidget* MacroList = nullptr;
  QListWidget* EventList = nullptr;

  // The decoded skin pictures, kept between paints.
  PictureCache& Pictures() { return pictures_; }

 signals:
  void WindowDestroyed();

 public slots:
  // logind's PrepareForSleep: once the system is back (sleeping false) the mouse, which lost its
  // settings with the power, gets the profile again.
  void OnPowerBroadcast(bool sleeping);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  PictureCache pictures_;
  bool destroyed_ = false;
};

// The live window titled "Korvane", or null (none yet, or it was destroyed).
CQOV_GMouseDlg* FindMainWindow();

}  // namespace korvane
