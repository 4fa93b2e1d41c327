#include "platform/focus/sway_ipc_reader.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

namespace korvane {
namespace {

constexpr char Magic[] = "i3-ipc";
constexpr std::size_t MagicLength = 6;
constexpr std::size_t HeaderLength = MagicLength + 8;

// The name of a window container: app_id, else the X class of an Xwayland window.
std::string ApplicationOf(const QJsonObject& container) {
  const QString appId = container.value("app_id").toString();
  if (!appId.isEmpty()) return appId.toStdString();
  return container.value("window_properties").toObject().value("class").toString().toStdString();
}

// The focused window of a tree, depth first through nodes and floating nodes.
std::string FocusedIn(const QJsonObject& node) {
  if (node.value("focused").toBool()) return ApplicationOf(node);
  for (const char* list : {"nodes", "floating_nodes"})
    for (const QJsonValue& child : node.value(list).toArray())
      if (std::string name = FocusedIn(child.toObject()); !name.empty()) return name;
  return "";
}

}  // namespace

std::string SwayIpcFrame(std::uint32_t type, std::string_view payload) {
  std::string frame(Magic, MagicLength);
  const auto length = static_cast<std::uint32_t>(payload.size());
  frame.append(reinterpret_cast<const char*>(&length), 4);
  frame.append(reinterpret_cast<const char*>(&type), 4);
  frame.append(payload);
  return frame;
}

SwayIpcRead SwayIpcReader::Feed(std::string_view bytes) {
  SwayIpcRead read;
  if (ended_) return read;
  buffer_.append(bytes);
  const auto end = [&](std::string why) {
    ended_ = true;
    buffer_.clear();
    read.failure = std::move(why);
    return read;
  };
  while (buffer_.size() >= HeaderLength) {
    if (buffer_.compare(0, MagicLength, Magic) != 0) return end("got a message without i3-ipc framing from");
    std::uint32_t length = 0, type = 0;
    std::memcpy(&length, buffer_.data() + MagicLength, 4);
    std::memcpy(&type, buffer_.data() + MagicLength + 4, 4);
    if (length > SwayIpcMaxPayload) return end("got a message of " + std::to_string(length) + " bytes from");
    if (buffer_.size() < HeaderLength + length) break;
    const QByteArray payload(buffer_.data() + HeaderLength, static_cast<qsizetype>(length));
    buffer_.erase(0, HeaderLength + length);
    const QJsonObject message = QJsonDocument::fromJson(payload).object();
    if (type == SwayIpcWindowEvent && message.value("change").toString() == "focus")
      read.focused.push_back(ApplicationOf(message.value("container").toObject()));
    else if (type == SwayIpcGetTree)
      read.focused.push_back(FocusedIn(message));
    else if (type == SwayIpcSubscribe && !message.value("success").toBool())
      return end("was refused the window events by");
  }
  return read;
}

}  // namespace korvane
