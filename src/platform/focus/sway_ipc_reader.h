// sway's IPC stream as the focus source reads it: i3's framing, each message "i3-ipc", a 32-bit
// payload length, a 32-bit type (both in the machine's byte order), then a JSON payload. The
// reader takes the bytes as they arrive, cut anywhere, and says which application each complete
// message puts in front: a window event "focus" names the container that took focus (its app_id,
// or for an X program under Xwayland its window_properties.class), the answer to GET_TREE the
// focused container of the tree. A stream that breaks the framing, or a refused subscription,
// ends the reading: nothing after it is reported.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane {

inline constexpr std::uint32_t SwayIpcSubscribe = 2;
inline constexpr std::uint32_t SwayIpcGetTree = 4;
inline constexpr std::uint32_t SwayIpcWindowEvent = 0x80000003;
// A tree of a few hundred windows is some hundred kB; a length beyond this is no sway message.
inline constexpr std::uint32_t SwayIpcMaxPayload = 64u << 20;

// One message in i3's framing.
std::string SwayIpcFrame(std::uint32_t type, std::string_view payload);

// What one stretch of the stream held.
struct SwayIpcRead {
  std::vector<std::string> focused;    // the application put in front by each message, in order (may be empty)
  std::optional<std::string> failure;  // set once: why the stream is read no further ("got a message ... from")
};

class SwayIpcReader {
 public:
  SwayIpcRead Feed(std::string_view bytes);

 private:
  std::string buffer_;
  bool ended_ = false;
};

}  // namespace korvane
