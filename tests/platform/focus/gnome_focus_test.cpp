// What the GNOME source makes of a WindowFocused call: who may make it, what arguments it takes,
// and the names a rule may use. (The whole way through the real GNOME Shell and our extension is
// tests/app/desktop/focus_following_gnome_test.cpp.)
#include <QString>
#include <QVariant>

#include <gtest/gtest.h>

#include "platform/focus/focus_backends.h"

namespace korvane {
namespace {

// A unique D-Bus connection name, used both as the caller and as the owner of the shell's name. A
// call is accepted only when the two match.
constexpr char Shell[] = ":1.4";

// Matching sender and owner is not enough: when both are empty the call is still denied. The
// member must be WindowFocused, and the arguments must be exactly four and all strings, so a 7
// among four is refused like a list of three.
TEST(GnomeFocusCall, OnlyTheShellsOwnerMayCallWithFourStrings) {
  struct Case {
    const char* what;
    QString sender, owner, member;
    QVariantList arguments;
    QString error;
  };
  // Empty strings are valid arguments; one filled name is enough to give a non-empty result.
  const QVariantList four = {QString("zenity"), QString(), QString(), QString()};
  const Case cases[] = {
      {"the shell", Shell, Shell, "WindowFocused", four, ""},
      {"another sender", ":1.9", Shell, "WindowFocused", four, "org.freedesktop.DBus.Error.AccessDenied"},
      {"nobody owns the shell's name", Shell, "", "WindowFocused", four, "org.freedesktop.DBus.Error.AccessDenied"},
      {"no sender", "", "", "WindowFocused", four, "org.freedesktop.DBus.Error.AccessDenied"},
      {"three strings", Shell, Shell, "WindowFocused", {QString("a"), QString("b"), QString("c")},
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {"a number among them", Shell, Shell, "WindowFocused", {QString("a"), 7, QString("c"), QString("d")},
       "org.freedesktop.DBus.Error.InvalidArgs"},
      {"KWin's method", Shell, Shell, "WindowActivated", {QString("a"), QString("b")},
       "org.freedesktop.DBus.Error.UnknownMethod"},
  };
  for (const Case& c : cases) {
    const GnomeFocusCall call = ReadGnomeFocusCall(c.sender, c.owner, c.member, c.arguments);
    EXPECT_EQ(call.error, c.error) << c.what;
    // In this table a call has names exactly when it has no error, so a refused call must not pass
    // on a name from its arguments.
    EXPECT_EQ(call.names.empty(), !c.error.isEmpty()) << c.what;
  }
}

// Names keep the order of the arguments, without blanks, empty ones or repeats. Repeats are found
// regardless of case and the first spelling stays: "Steam" and "steam.desktop" give "Steam". A
// desktop file id counts only with its ".desktop" ending, so "window:2" is dropped; "kate
// .desktop" is trimmed again after the ending is cut.
TEST(GnomeFocusCall, GivesTheNamesARuleMayUse) {
  struct Case {
    const char* what;
    QStringList arguments;  // wmClass, gtkApplicationId, sandboxedAppId, desktopFileId
    ApplicationNames names;
  };
  const Case cases[] = {
      {"a GTK application", {"org.gnome.Calculator", "org.gnome.Calculator", "", "org.gnome.Calculator.desktop"},
       {"org.gnome.Calculator"}},
      {"a Flatpak", {"firefox", "", "org.mozilla.firefox", "org.mozilla.firefox.desktop"}, {"firefox", "org.mozilla.firefox"}},
      {"names differing in case only", {"Steam", "", "", "steam.desktop"}, {"Steam"}},
      {"no desktop file (the shell's made-up id)", {"zenity", "", "", "window:2"}, {"zenity"}},
      {"only a desktop file", {"", "", "", "org.gnome.Nautilus.desktop"}, {"org.gnome.Nautilus"}},
      {"blanks around", {" kate ", "", "", " "}, {"kate"}},
      {"blanks before the suffix", {"", "", "", "kate .desktop"}, {"kate"}},
      {"nothing", {"", "", "", ""}, {}},
  };
  for (const Case& c : cases) {
    QVariantList arguments;
    for (const QString& a : c.arguments) arguments << a;
    const GnomeFocusCall call = ReadGnomeFocusCall(Shell, Shell, "WindowFocused", arguments);
    // A call with four empty strings is accepted too; it simply has no names.
    EXPECT_TRUE(call.error.isEmpty()) << c.what;
    EXPECT_EQ(call.names, c.names) << c.what;
  }
}

// GNOME Shell 45 moved extensions to ES modules, so one extension cannot serve both sides of that
// version. 44 and 45 pin the border; 0 gets the newer one, so a plain "less than 45" would choose
// wrongly there.
TEST(GnomeFocusCall, TheExtensionThatFitsTheShell) {
  EXPECT_STREQ(GnomeExtensionFor(43), GnomeExtensionUuid43);
  EXPECT_STREQ(GnomeExtensionFor(44), GnomeExtensionUuid43);
  EXPECT_STREQ(GnomeExtensionFor(45), GnomeExtensionUuid);
  EXPECT_STREQ(GnomeExtensionFor(48), GnomeExtensionUuid);
  EXPECT_STREQ(GnomeExtensionFor(0), GnomeExtensionUuid);
}

}  // namespace
}  // namespace korvane
