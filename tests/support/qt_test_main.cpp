// GoogleTest main for tests of widgets, painting and pictures: the application object is made
// only when tests run, so listing the tests needs no display platform.
#include <memory>

#include <QApplication>
#include <gtest/gtest.h>

namespace {

int QtArgc = 1;
char QtArg0[] = "korvane_qt_tests";
char* QtArgv[] = {QtArg0, nullptr};

class QtEnvironment : public testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<QApplication>(QtArgc, QtArgv); }
  void TearDown() override { app_.reset(); }

 private:
  std::unique_ptr<QApplication> app_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::AddGlobalTestEnvironment(new QtEnvironment);
  return RUN_ALL_TESTS();
}
