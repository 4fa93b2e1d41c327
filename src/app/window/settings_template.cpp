#include "app/window/settings_template.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include <QCoreApplication>
#include <QString>

#include "device/window_hooks.h"
#include "platform/ini/ini_file.h"
#include "platform/kept_aside.h"
#include "platform/log.h"
#include "profile/app_paths.h"
#include "profile/settings_file.h"

namespace korvane {
namespace {

constexpr std::int32_t UserProfileCount = 5;

bool HoldsAnyProfile(std::string_view text) {
  for (std::int32_t n = 1; n <= UserProfileCount; ++n)
    if (HoldsProfile(text, n)) return true;
  return false;
}

}  // namespace

std::filesystem::path SettingsTemplatePath() { return SkinDirectory / "config.ini"; }

SettingsFileSetup PrepareSettingsFile(const std::filesystem::path& config, const std::filesystem::path& factory) {
  SettingsFileSetup setup;
  // Judged and replaced under the writers' lock: a write of another program between the look and
  // the replacement would be lost.
  IniFileLock lock(config);
  if (!lock.Held()) return setup;
  std::string text;
  int error = 0;
  const IniRead read = ReadIniFile(config, text, error);
  // Only a file read whole and holding no profile is damaged. One that cannot be read (no right,
  // an I/O error, no regular file, too large) is the user's to mend: it stays, and the load that
  // follows tells the user.
  if (read == IniRead::Failed) {
    setup.readError = error;
    return setup;
  }
  if (read == IniRead::Read && HoldsAnyProfile(text)) return setup;
  std::string factoryText;
  if (ReadIniFile(factory, factoryText, error) != IniRead::Read) {
    LogFailure(Fault::Ours, "cannot find the factory settings", factory.string(), error == 0 ? ENOENT : error);
    return setup;
  }
  std::error_code ec;
  std::filesystem::path aside;
  if (read == IniRead::Read) {
    aside = AsideName(config, "damaged");
    std::filesystem::rename(config, aside, ec);
    if (ec) {
      LogFailure(Fault::System, "cannot keep the damaged settings file aside as", aside.string(), ec.value());
      return setup;
    }
  }
  // Replaced atomically: never a half-written settings file.
  if (!ReplaceIniFile(config, factoryText)) {
    if (!aside.empty()) std::filesystem::rename(aside, config, ec);
    return setup;
  }
  setup.created = true;
  setup.keptAside = aside;
  if (!aside.empty()) LogInfo("settings file without a profile kept aside as " + aside.string());
  LogInfo("settings file " + config.string() + " made from " + factory.string());
  return setup;
}

bool ShowSettingsNotices() {
  const std::vector<SettingsNotice> notices = TakeSettingsNotices();
  for (const SettingsNotice& notice : notices) {
    const QString file = QString::fromStdString(notice.file.string());
    const QString text =
        notice.error != 0
            ? QCoreApplication::translate(TextContext, UnreadableSettingsMessage).arg(file, QString::fromLocal8Bit(std::strerror(notice.error)))
            : QCoreApplication::translate(TextContext, MendedSettingsMessage).arg(file, QString::fromStdString(notice.keys));
    ShowMessageBox(text.toStdString());
  }
  return !notices.empty();
}

}  // namespace korvane
