// korvane-icons FOLDER: writes the program's icon into FOLDER as the hicolor theme lays it out,
// FOLDER/NxN/apps/NAME.png at every size the icon is drawn at.
#include <iostream>

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>

#include "ui/app_icon.h"

int main(int argc, char** argv) {
  QGuiApplication application(argc, argv);
  if (argc != 3) {
    std::cerr << "usage: korvane-icons FOLDER NAME\n";
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  const QIcon& icon = korvane::AppIcon();
  for (const QSize& size : icon.availableSizes()) {
    const QString dir = QStringLiteral("%1/%2x%3/apps").arg(folder).arg(size.width()).arg(size.height());
    const QString file = dir + QStringLiteral("/%1.png").arg(name);
    if (!QDir().mkpath(dir) || !icon.pixmap(size).save(file)) {
      std::cerr << "korvane-icons: cannot write " << file.toStdString() << "\n";
      return 1;
    }
  }
  return 0;
}
