#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <cstring>

#include "app/window/platform_services.h"
#include "platform/ini/ini_file.h"
#include "platform/translatable_text.h"
#include "ui/control_colours.h"

namespace korvane {

// Texts hold names from other programs and files ("<h1>..." as a WM_CLASS): always shown as text,
// never as the markup Qt would guess they are.
void ShowProgramMessage(QWidget* owner, const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(ProgramName), text, QMessageBox::Ok, owner);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

QString SystemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

QString WriteFailureReason() {
  const int error = LastIniWriteError();
  return error != 0 ? SystemReason(error) : QCoreApplication::translate(TextContext, WriteReasonInLogText);
}

bool AskProgramQuestion(QWidget* owner, const QString& question, const QString& confirm) {
  QMessageBox box(QMessageBox::Warning, QString::fromUtf8(ProgramName), question, QMessageBox::NoButton, owner);
  box.setTextFormat(Qt::PlainText);
  // The window's own colours and font, so that the question reads as part of it.
  ApplyControlColours(box);
  QPushButton* yes = box.addButton(confirm, QMessageBox::AcceptRole);
  QPushButton* no =
      box.addButton(QCoreApplication::translate(TextContext, KORVANE_TEXT("korvane", "取消")), QMessageBox::RejectRole);
  // A stray Enter keeps what the user has.
  box.setDefaultButton(no);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace korvane
