/*
 * Blocks the caller in a nested event loop until the message box closes.
 */
#include <QMessageBox>

#include "app/platform_services.h"

namespace korvane {

void ShowProgramMessage(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(ProgramName), text, QMessageBox::Ok, owner);
  box.exec();
}

}  // namespace korvane
