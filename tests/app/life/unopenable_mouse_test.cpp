// The mouse plugged in but not openable (no permission on its hidraw node): start-up says so once
// and ends as without a mouse, instead of waiting for a confirmation that can never come.
#include "app/start_up_fixture.h"

#include "device/device_discovery.h"

namespace korvane {
namespace {

std::vector<std::string> Concat(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(StartUpTest, UnopenableMouseShowsOneMessageAndShutsDownWithoutWritingOrSending) {
  mouse_.FailOpens(true);
  const std::string config = FileText(ConfigFilePath);

  InitMainWindow(*window_, services_);

  EXPECT_EQ(Events(), Concat({{"search", "message " + std::string(UnopenableMouseMessage)}, AltReleases(),
                              {"tray removed", "speed 10", "window destroyed"}}));
  EXPECT_EQ(FileText(ConfigFilePath), config);
  EXPECT_TRUE(mouse_.FeatureReports().empty());
  EXPECT_TRUE(window_->IsDestroyed());
}

}  // namespace
}  // namespace korvane
