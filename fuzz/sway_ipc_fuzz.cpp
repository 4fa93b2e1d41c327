// sway's IPC stream, cut anywhere: the reader fed the pieces reports the same applications, in the
// same order, and the same failure as fed the stream whole, and nothing after a failure.
//
// Input: a mode byte, up to 16 cut points, then the stream: as it stands (mode even) or as
// messages to frame (mode odd: each a type byte, a payload length byte and the payload), so that
// both the framing and the JSON are reached.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <string>
#include <vector>

#include "check.h"
#include "platform/focus/sway_ipc_reader.h"

namespace {

std::string Framed(FuzzedDataProvider& input) {
  const std::uint32_t types[] = {korvane::SwayIpcSubscribe, korvane::SwayIpcGetTree, korvane::SwayIpcWindowEvent, 0};
  std::string stream;
  while (input.remaining_bytes() > 0) {
    const std::uint8_t pick = input.ConsumeIntegral<std::uint8_t>();
    const std::uint32_t type = pick < 192 ? types[pick % 3] : input.ConsumeIntegral<std::uint32_t>();
    stream += korvane::SwayIpcFrame(type, input.ConsumeBytesAsString(input.ConsumeIntegral<std::uint8_t>()));
  }
  return stream;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const bool frame = input.ConsumeIntegral<std::uint8_t>() & 1;
  std::vector<std::size_t> cuts(input.ConsumeIntegralInRange<std::size_t>(0, 16));
  for (std::size_t& cut : cuts) cut = input.ConsumeIntegral<std::uint16_t>();
  const std::string stream = frame ? Framed(input) : input.ConsumeRemainingBytesAsString();
  for (std::size_t& cut : cuts) cut = stream.empty() ? 0 : cut % (stream.size() + 1);
  std::sort(cuts.begin(), cuts.end());
  cuts.push_back(stream.size());

  korvane::SwayIpcReader whole;
  const korvane::SwayIpcRead all = whole.Feed(stream);
  if (all.failure) {
    const korvane::SwayIpcRead after = whole.Feed(stream);
    FUZZ_CHECK(after.focused.empty() && !after.failure);
  }

  korvane::SwayIpcReader pieces;
  korvane::SwayIpcRead joined;
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    korvane::SwayIpcRead read = pieces.Feed(std::string_view(stream).substr(from, cut - from));
    from = cut;
    FUZZ_CHECK(!joined.failure || (read.focused.empty() && !read.failure));
    joined.focused.insert(joined.focused.end(), read.focused.begin(), read.focused.end());
    if (read.failure) joined.failure = read.failure;
  }
  FUZZ_CHECK(joined.focused == all.focused);
  FUZZ_CHECK(joined.failure == all.failure);
  return 0;
}
