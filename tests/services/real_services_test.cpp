// The one builder of the real services: the mouse in use reaches the pointer-speed control, each
// program opens only what it needs, the input backend comes back after a session switch, and the
// log line and the display-loss inputs name what was opened. The openers are recorded: the real
// backends would take this machine's hidraw nodes, uinput and desktop settings.
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/device_discovery.h"
#include "device/driver.h"
#include "device/mouse_model.h"
#include "platform/log.h"
#include "services/real_services.h"
#include "support/test_folder.h"

namespace korvane {
namespace {

// Every opener, recording what it was asked for.
struct RecordedOpeners {
  int hidOpens = 0;
  std::vector<std::vector<HidAttributes>> speedMice;
  std::vector<std::filesystem::path> speedKeeps;
  std::vector<std::optional<InputBackend>> inputOnly;
  std::vector<InputBackend> reopened;
  InputBackend inputGives = InputBackend::Uinput;
  std::string speedGives = "x11";

  ServiceOpeners Openers() {
    ServiceOpeners openers;
    openers.hid = [this]() -> std::unique_ptr<HidBus> {
      ++hidOpens;
      return MakeHidrawBus();  // enumerates nothing until asked
    };
    openers.pointerSpeed = [this](const DesktopSession&, std::vector<HidAttributes> mice, std::filesystem::path keep) {
      speedMice.push_back(mice);
      speedKeeps.push_back(keep);
      if (speedGives == "none") return ChosenPointerSpeed{nullptr, "none"};
      return ChosenPointerSpeed{std::make_unique<PointerSpeedDouble>(), speedGives};
    };
    openers.input = [this](std::optional<InputBackend> only) {
      inputOnly.push_back(only);
      InputBackendOpened opened;
      opened.backend = inputGives;
      if (inputGives != InputBackend::NoBackend) opened.injector = std::make_unique<RecordingInjector>();
      return opened;
    };
    openers.reopenInput = [this](InputBackend backend) -> std::unique_ptr<InputInjector> {
      reopened.push_back(backend);
      return std::make_unique<RecordingInjector>();
    };
    return openers;
  }
};

// Each table case's name as its test's name.
constexpr auto ByName = [](const auto& info) { return info.param.name; };

const DesktopSession X11Session{"x11", "XFCE", "", ":0"};

class RealServicesTest : public testing::Test {
 protected:
  void SetUp() override {
    SetLogSink([this](std::string_view line) { lines_.emplace_back(line); });
  }
  void TearDown() override { SetLogSink({}); }
  std::vector<std::string> lines_;
};

// The program's start: theApp's driver takes the pair from device.ini, then the services are opened
// for the pairs it searches. The X11 and KWin backends find the mouse's input devices by this pair,
// so an overridden mouse must be asked for by its own pair, not the built-in one.
struct IdentityCase {
  std::string name;
  std::optional<std::string> deviceIni;  // nothing: no file
  std::vector<HidAttributes> asked;
};

void PrintTo(const IdentityCase& c, std::ostream* os) { *os << c.name; }

class PointerSpeedIdentityTest : public RealServicesTest, public testing::WithParamInterface<IdentityCase> {};

TEST_P(PointerSpeedIdentityTest, TheControlIsAskedForThePairInUse) {
  const IdentityCase& c = GetParam();
  const std::filesystem::path folder = FreshTestFolder("services");
  if (c.deviceIni) std::ofstream(folder / "device.ini", std::ios::binary) << *c.deviceIni;
  Driver driver;
  driver.SetMouseIdentity(ReadIdentityOverride(folder / "device.ini"));

  RecordedOpeners recorded;
  ServiceNeeds needs = ServiceNeeds::All(folder / PointerSpeedKeepFile);
  needs.mice = driver.SearchedPairs();
  const RealServices services = OpenRealServices(X11Session, needs, recorded.Openers());

  ASSERT_EQ(recorded.speedMice.size(), 1u);
  EXPECT_EQ(recorded.speedMice[0], c.asked);
  EXPECT_EQ(recorded.speedKeeps[0], folder / PointerSpeedKeepFile);
  EXPECT_NE(services.pointerSpeed, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    DeviceIni, PointerSpeedIdentityTest,
    testing::Values(IdentityCase{"NoFile", std::nullopt, {SupportedMouse.identity}},
                    IdentityCase{"Override", "[Device]\r\nVendorID=1d57\r\nProductID=fa60\r\n", {{0x1D57, 0xFA60}}},
                    // Half a pair is refused (and logged): the built-in pair stays.
                    IdentityCase{"OnlyTheVendor", "[Device]\r\nVendorID=1d57\r\n", {SupportedMouse.identity}}),
    ByName);

// Each program opens what it uses and nothing more: korvanectl apply makes no uinput device and
// starts no reaper, play takes no hidraw node, and the demo keeps to XTest.
struct NeedsCase {
  std::string name;
  bool hid, pointerSpeed, input, shell;
  std::optional<InputBackend> onlyInput;
};

void PrintTo(const NeedsCase& c, std::ostream* os) { *os << c.name; }

class ServiceNeedsTest : public RealServicesTest, public testing::WithParamInterface<NeedsCase> {};

TEST_P(ServiceNeedsTest, OpensOnlyWhatIsNeeded) {
  const NeedsCase& c = GetParam();
  ServiceNeeds needs;
  needs.hid = c.hid;
  needs.pointerSpeed = c.pointerSpeed;
  needs.input = c.input;
  needs.shell = c.shell;
  needs.onlyInput = c.onlyInput;
  RecordedOpeners recorded;
  const RealServices services = OpenRealServices(X11Session, needs, recorded.Openers());

  EXPECT_EQ(recorded.hidOpens, c.hid ? 1 : 0);
  EXPECT_EQ(services.hid != nullptr, c.hid);
  EXPECT_EQ(recorded.speedMice.size(), c.pointerSpeed ? 1u : 0u);
  EXPECT_EQ(services.pointerSpeed != nullptr, c.pointerSpeed);
  EXPECT_EQ(services.pointerSpeedName, c.pointerSpeed ? "x11" : "none");
  if (c.input) {
    EXPECT_EQ(recorded.inputOnly, std::vector<std::optional<InputBackend>>{c.onlyInput});
    ASSERT_NE(services.injector, nullptr);
    EXPECT_TRUE(services.injector->IsOpen());
  } else {
    EXPECT_TRUE(recorded.inputOnly.empty());
    EXPECT_EQ(services.injector, nullptr);
    EXPECT_EQ(services.inputBackend, InputBackend::NoBackend);
  }
  EXPECT_EQ(services.shell != nullptr, c.shell);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, ServiceNeedsTest,
    testing::Values(NeedsCase{"Program", true, true, true, true, std::nullopt},
                    NeedsCase{"Apply", true, true, false, false, std::nullopt},
                    NeedsCase{"List", true, false, false, false, std::nullopt},
                    NeedsCase{"PlayOnUinput", false, false, true, false, InputBackend::Uinput},
                    NeedsCase{"Demo", false, false, true, true, InputBackend::XTest}),
    ByName);

// A switch to another user's session closes the backend; the return opens the one chosen at start
// again (never falls back to another), and without a backend at start there is nothing to reopen.
TEST_F(RealServicesTest, TheReturnToTheSessionReopensTheBackendChosenAtStart) {
  for (InputBackend backend : {InputBackend::Uinput, InputBackend::XTest, InputBackend::NoBackend}) {
    SCOPED_TRACE(std::string(InputBackendName(backend)));
    RecordedOpeners recorded;
    recorded.inputGives = backend;
    ServiceNeeds needs;
    needs.input = true;
    const RealServices services = OpenRealServices(X11Session, needs, recorded.Openers());
    ASSERT_NE(services.injector, nullptr);
    EXPECT_EQ(services.inputBackend, backend);

    services.injector->Close();
    EXPECT_FALSE(services.injector->IsOpen());
    EXPECT_TRUE(services.injector->Reopen());
    if (backend == InputBackend::NoBackend) {
      EXPECT_TRUE(recorded.reopened.empty());
      EXPECT_FALSE(services.injector->IsOpen());
    } else {
      EXPECT_EQ(recorded.reopened, std::vector<InputBackend>{backend});
      EXPECT_TRUE(services.injector->IsOpen());
    }
  }
}

// The log's backends line and what the display takes with it when it goes: only XTest and the
// X11 pointer speed live on the display.
struct BackendsCase {
  std::string name;
  InputBackend input;
  std::string pointerSpeed;
  std::string line;
  bool injectorOnDisplay, pointerSpeedOnDisplay;
};

void PrintTo(const BackendsCase& c, std::ostream* os) { *os << c.name; }

class BackendsTest : public RealServicesTest, public testing::WithParamInterface<BackendsCase> {};

TEST_P(BackendsTest, NamesWhatWasOpened) {
  const BackendsCase& c = GetParam();
  RecordedOpeners recorded;
  recorded.inputGives = c.input;
  recorded.speedGives = c.pointerSpeed;
  const RealServices services = OpenRealServices(X11Session, ServiceNeeds::All({}), recorded.Openers());

  EXPECT_EQ(services.Backends(), c.line);
  EXPECT_EQ(services.InjectorOnDisplay(), c.injectorOnDisplay);
  EXPECT_EQ(services.PointerSpeedOnDisplay(), c.pointerSpeedOnDisplay);
}

INSTANTIATE_TEST_SUITE_P(
    Sessions, BackendsTest,
    testing::Values(
        BackendsCase{"X11WithXTest", InputBackend::XTest, "x11",
                     "backends: hid=hidraw, input=xtest, pointer-speed=x11, shell=posix_spawnp", true, true},
        BackendsCase{"X11WithUinput", InputBackend::Uinput, "x11",
                     "backends: hid=hidraw, input=uinput, pointer-speed=x11, shell=posix_spawnp", false, true},
        BackendsCase{"KWinWithUinput", InputBackend::Uinput, "kwin",
                     "backends: hid=hidraw, input=uinput, pointer-speed=kwin, shell=posix_spawnp", false, false},
        BackendsCase{"GnomeThroughXwayland", InputBackend::XTest, "gnome",
                     "backends: hid=hidraw, input=xtest, pointer-speed=gnome, shell=posix_spawnp", true, false},
        BackendsCase{"NothingApplied", InputBackend::NoBackend, "none",
                     "backends: hid=hidraw, input=none, pointer-speed=none, shell=posix_spawnp", false, false}),
    ByName);

}  // namespace
}  // namespace korvane
