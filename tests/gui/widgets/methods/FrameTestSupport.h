// FrameTestSupport: an option frame on its own, bound to a fresh method, with its
// change signals counted.
#pragma once

#include <QSignalSpy>

#include <memory>

#include "core/methods/BatchMethod.h"
#include "gui/FakeUi.h"
#include "gui/MainTestSupport.h"
#include "gui/widgets/methods/MethodFrame.h"

namespace vant::test {

class OptionFrameTest : public MainWindowTest {
 protected:
  // A method of `name` with its defaults overlaid by `options`, and its frame, shown.
  template <class TFrame = TMethodFrame>
  TFrame& Bind(const char* name, const TJson& options = TJson::object()) {
    method_ = BatchMethods().Create(name);
    TJson all = method_->SaveToJSON();
    all.update(options);
    method_->LoadFromJSON(all);
    frame_.reset(CreateFrameForMethod(*method_, ui_, nullptr));
    changes_ = std::make_unique<QSignalSpy>(frame_.get(), &TMethodFrame::Changed);
    frame_->show();
    auto* frame = dynamic_cast<TFrame*>(frame_.get());
    EXPECT_NE(frame, nullptr) << name;
    return *frame;
  }
  TJson Saved() const { return method_->SaveToJSON(); }
  int Changes() const { return static_cast<int>(changes_->count()); }

  FakeUi ui_;
  std::unique_ptr<TBatchMethod> method_;
  std::unique_ptr<TMethodFrame> frame_;
  std::unique_ptr<QSignalSpy> changes_;
};

}  // namespace vant::test
