// korvanectl apps: the rules that give each application in front its profile (apps.ini beside
// config.ini, the file the program follows and its rules dialog edits).
#include <functional>
#include <iostream>
#include <string>

#include "commands.h"
#include "profile/app_paths.h"
#include "profile/app_rules.h"

namespace korvanectl {
namespace {

constexpr char AppsUsage[] = "usage: korvanectl apps [--file FILE] list | add APP N | remove APP | default N";

// The profile a rule or the default names: 1..5, and 0 (none) where none is allowed.
bool ParseProfile(std::string_view text, int lowest, int& n) { return ParseInt(text, n) && n >= lowest && n <= 5; }

int List(const std::filesystem::path& file) {
  int error = 0;
  const korvane::AppRules rules = korvane::LoadAppRules(file, error);
  if (error != 0) {
    std::cerr << "korvanectl: apps list: cannot read " << file.string() << "\n";
    return 1;
  }
  for (const korvane::AppRule& rule : rules.rules) std::cout << rule.application << "\t" << rule.profile << "\n";
  std::cout << "default\t" << rules.defaultProfile << "\n";
  return 0;
}

// Reads, edits and writes file under the writers' lock; says what became of it.
int Edit(const std::filesystem::path& file, std::string_view verb, const std::function<bool(korvane::AppRules&)>& edit,
         const std::string& done) {
  bool applies = true;
  const bool written = korvane::EditAppRules(file, [&](korvane::AppRules& rules) { return applies = edit(rules); });
  if (!applies) return 1;
  if (!written) {
    // The log line before says why.
    std::cerr << "korvanectl: apps " << verb << ": " << file.string() << " could not be written\n";
    return 1;
  }
  std::cout << done << " in " << file.string() << "\n";
  return 0;
}

}  // namespace

int AppsCommand(Args args) {
  std::filesystem::path file;
  if (args.size() >= 2 && args[0] == "--file") {
    file = std::filesystem::path(std::string(args[1]));
    args = args.subspan(2);
  }
  if (args.empty()) return UsageError(AppsUsage);
  const std::string_view verb = args[0];
  const bool list = verb == "list" && args.size() == 1;
  const bool add = verb == "add" && args.size() == 3;
  const bool remove = verb == "remove" && args.size() == 2;
  const bool setDefault = verb == "default" && args.size() == 2;
  if (!list && !add && !remove && !setDefault) return UsageError(AppsUsage);

  int n = 0;
  if (add && !ParseProfile(args[2], 1, n)) return UsageError("apps add: N must be a profile 1..5");
  if (setDefault && !ParseProfile(args[1], 0, n))
    return UsageError("apps default: N must be a profile 1..5, or 0 for none");
  if (add && !korvane::AcceptsApplicationName(args[1]))
    return UsageError("apps add: '" + std::string(args[1]) +
                      "' cannot be stored as a name (blanks at its ends, '=', a leading ';' or '[', a line break)");

  if (file.empty()) {
    // An edit may have to make the user's folder, as korvane itself would.
    UseProgramDataFolders(!list);
    file = korvane::AppRulesFilePath();
  }
  if (list) return List(file);

  if (add) {
    const std::string app(args[1]);
    auto set = [&](korvane::AppRules& rules) {
      rules.Set(app, n);
      return true;
    };
    return Edit(file, verb, set, "rule " + app + ": profile " + std::to_string(n));
  }
  if (remove) {
    const std::string app(args[1]);
    return Edit(
        file, verb,
        [&](korvane::AppRules& rules) {
          if (rules.Remove(app)) return true;
          std::cerr << "korvanectl: apps remove: no rule for " << app << " in " << file.string() << "\n";
          return false;
        },
        "rule " + app + " removed");
  }
  auto setDefaultProfile = [&](korvane::AppRules& rules) {
    rules.defaultProfile = n;
    return true;
  };
  return Edit(file, verb, setDefaultProfile,
              n == 0 ? std::string("default: none") : "default: profile " + std::to_string(n));
}

}  // namespace korvanectl
