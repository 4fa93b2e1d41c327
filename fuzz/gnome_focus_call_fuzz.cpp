// A focus call as our GNOME Shell extension makes it, with any arguments from any sender: only the
// current owner of org.gnome.Shell calling WindowFocused with four strings gives names; everything
// else is an error and gives none. The names given are the arguments trimmed (the desktop file id
// without ".desktop", the shell's made-up "window:<n>" id left out), none empty, each once in any
// case.
//
// Input: a byte for the sender (the shell's owner, another name, none, or text of the input), a
// byte for whether anyone owns the shell's name, a byte for the method (WindowFocused or text of
// the input), then arguments: a type byte (string, integer, bytes, boolean, list of strings, object
// path), a length byte and that many bytes.
#include <QDBusObjectPath>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <cstring>
#include <string>

#include "check.h"
#include "platform/focus/focus_backends.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool Empty() const { return at_ >= size_; }
  std::uint8_t Byte() { return Empty() ? 0 : data_[at_++]; }
  QByteArray Bytes() {
    std::size_t n = Byte();
    n = std::min(n, size_ - at_);
    QByteArray bytes(reinterpret_cast<const char*>(data_ + at_), static_cast<qsizetype>(n));
    at_ += n;
    return bytes;
  }
  QString Text() { return QString::fromUtf8(Bytes()); }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvane;
  Input input(data, size);
  const QString shell = ":1.4";
  const std::uint8_t who = input.Byte();
  const QString owner = input.Byte() % 2 ? QString() : shell;
  const QString sender = who % 4 == 0 ? shell : who % 4 == 1 ? QString(":1.9") : who % 4 == 2 ? QString() : input.Text();
  const QString member = input.Byte() % 2 ? input.Text() : QString("WindowFocused");
  QVariantList arguments;
  while (!input.Empty() && arguments.size() < 8) {
    switch (input.Byte() % 6) {
      case 0: arguments << input.Text(); break;
      case 1: arguments << static_cast<int>(input.Byte()); break;
      case 2: arguments << input.Bytes(); break;
      case 3: arguments << bool(input.Byte() & 1); break;
      case 4: arguments << QStringList{input.Text(), input.Text()}; break;
      case 5: arguments << QVariant::fromValue(QDBusObjectPath("/" + QString::number(input.Byte()))); break;
    }
  }

  const GnomeFocusCall call = ReadGnomeFocusCall(sender, owner, member, arguments);
  bool fourStrings = arguments.size() == 4;
  for (const QVariant& a : arguments) fourStrings = fourStrings && a.metaType() == QMetaType::fromType<QString>();
  const bool valid = member == "WindowFocused" && fourStrings && !owner.isEmpty() && sender == owner;
  FUZZ_CHECK(call.error.isEmpty() == valid);
  FUZZ_CHECK(valid || call.names.empty());
  FUZZ_CHECK(call.names.size() <= 4);
  for (std::size_t i = 0; i < call.names.size(); ++i) {
    const QString name = QString::fromStdString(call.names[i]);
    FUZZ_CHECK(!name.isEmpty() && name == name.trimmed());
    bool fromArgument = false;
    for (int a = 0; a < arguments.size(); ++a) {
      const QString argument = arguments[a].toString().trimmed();
      if (a == 3 && argument.startsWith("window:")) continue;  // never a name of its own
      const bool desktopFile = a == 3 && argument.endsWith(".desktop") && argument.chopped(8).trimmed() == name;
      fromArgument = fromArgument || argument == name || desktopFile;
    }
    FUZZ_CHECK(fromArgument);
    for (std::size_t j = 0; j < i; ++j)
      FUZZ_CHECK(QString::fromStdString(call.names[j]).compare(name, Qt::CaseInsensitive) != 0);
  }
  return 0;
}
