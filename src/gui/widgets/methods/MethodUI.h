// MethodUI: TMethodUI, one row of the method accordion: a method's title bar and its
// option frame, both children of the accordion's inner panel.
//
// The row borrows its method from the accordion's model (the controller owns the
// methods). When the method goes, the row is detached first: both frames let go of
// the method, stop, drop their connections and hide, and are deleted once the event
// that removed them has finished (the click may have come from one of them).
#pragma once

#include <QPointer>

#include "gui/widgets/methods/MethodFrame.h"
#include "gui/widgets/methods/MethodHeaderFrame.h"

namespace vant {

class IUi;
class TBatchMethod;

class TMethodUI {
 public:
  // Creates both frames, hidden, as children of `parent`; the option frame comes from
  // CreateFrameForMethod with `frames`. `ui` must outlive the row.
  TMethodUI(QWidget* parent, TBatchMethod& method, IUi& ui, const TMethodFrameTable& frames = MethodFrames());
  ~TMethodUI();
  TMethodUI(const TMethodUI&) = delete;
  TMethodUI& operator=(const TMethodUI&) = delete;

  TBatchMethod* Method() const { return method_; }
  TMethodHeaderFrame* HeaderFrame() const { return header_; }
  TMethodFrame* OptionsFrame() const { return options_; }
  QWidget* Parent() const { return parent_; }

  // Shows the option frame exactly when expanded.
  void SetExpanded(bool value);
  void Expand() { SetExpanded(true); }
  bool Expanded() const { return expanded_; }
  bool IsCollapsed() const { return !expanded_; }
  void SetNumber(int number);
  int Number() const { return number_; }
  void UpdateTheme();

  // Lets go of the method and schedules both frames for deletion.
  void Detach();

 private:
  TBatchMethod* method_;
  QPointer<TMethodHeaderFrame> header_;
  QPointer<TMethodFrame> options_;
  bool expanded_ = false;
  QWidget* parent_;
  int number_ = 0;
};

}  // namespace vant
