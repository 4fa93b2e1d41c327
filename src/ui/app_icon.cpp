#include "ui/app_icon.h"

#include <string>

#include <QPixmap>

#include "platform/log.h"
#include "profile/app_paths.h"
#include "skin/skin_files.h"

namespace korvane {

const QIcon& AppIcon() {
  // Kept until the process ends and never destroyed: pixmaps must not outlive the application
  // object, which static destruction would make them do.
  static const QIcon* icon = [] {
    auto* loaded = new QIcon;
    for (int size : AppIconSizes) {
      const std::filesystem::path file = SkinDirectory / (AppIconPicturePrefix + std::to_string(size) + ".png");
      QPixmap pixmap;
      if (pixmap.load(QString::fromStdString(file.string()))) loaded->addPixmap(pixmap);
      else LogFailure(Fault::Ours, "cannot read the program's icon", file.string());
    }
    return loaded;
  }();
  return *icon;
}

}  // namespace korvane
