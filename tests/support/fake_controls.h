// Plain in-memory controls behind the macro page's control interface, and a fixture that binds
// them, with recording hooks, to a fresh macro table in a temporary application folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "device/driver.h"
#include "device/window_hooks.h"
#include "executor/process_state.h"
#include "macro/macro_page.h"
#include "macro/macro_table.h"
#include "profile/app_paths.h"
#include "support/test_folder.h"

namespace korvane {

class FakeEdit : public EditControl {
 public:
  std::string Text() const override { return text; }
  void SetText(std::string_view t) override { text = t; }
  void SetEnabled(bool e) override { enabled = e; }
  std::string text;
  bool enabled = true;
};

class FakeList : public ListControl {
 public:
  int Count() const override { return static_cast<int>(lines.size()); }
  std::string Line(int i) const override { return lines.at(static_cast<std::size_t>(i)); }
  void Append(std::string_view t) override { lines.emplace_back(t); }
  void Delete(int i) override {
    lines.erase(lines.begin() + i);
    if (selection >= Count()) selection = -1;
  }
  void Clear() override {
    lines.clear();
    selection = -1;
  }
  int Selection() const override { return selection; }
  void Select(int i) override { selection = (i >= 0 && i < Count()) ? i : -1; }
  void Focus() override { ++focusCount; }
  std::vector<std::string> lines;
  int selection = -1;
  int focusCount = 0;
};

class MacroPageFixture : public testing::Test {
 protected:
  Driver driver_;
  void SetUp() override {
    ResetProcessState();
    dir_ = FreshTestFolder("macro");
    std::filesystem::create_directory(dir_ / "skins");
    SetAppDirectory(dir_);
    BindHooks({});
  }

  // Binds the window's hooks: messages and repaints are recorded, the rest as given.
  void BindHooks(WindowHooks hooks) {
    hooks.showMessageBox = [this](std::string_view text) { messages_.emplace_back(text); };
    hooks.requestRepaint = [this] { ++repaints_; };
    BindWindowHooks(std::move(hooks));
  }
  void TearDown() override { ResetProcessState(); }

  // Shows the macro page: its controls are bound until the test ends.
  void OpenPage() { page_.MacroPage.Controls = &controls_; }

  std::filesystem::path dir_;
  // The window's macro page, fresh for every test.
  MacroPageState page_;
  FakeEdit nameEdit_, countEdit_;
  FakeList macroList_, eventList_;
  MacroPageControls controls_{nameEdit_, countEdit_, macroList_, eventList_};
  std::vector<std::string> messages_;
  int repaints_ = 0;
};

}  // namespace korvane
