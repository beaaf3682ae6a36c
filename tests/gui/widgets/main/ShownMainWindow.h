// ShownMainWindow: a main-window test whose window is up, shown, over a fresh data
// folder, with a FakeUi answering it.
#pragma once

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/widgets/main/VantMain.h"

namespace vant::test {

class ShownMainWindowTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    window_ = std::make_unique<TVantMain>(ui_, std::vector<std::string>{}, files_.Path());
    window_->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    window_.reset();
    MainWindowTest::TearDown();
  }

  FakeUi ui_;
  std::unique_ptr<TVantMain> window_;
};

}  // namespace vant::test
