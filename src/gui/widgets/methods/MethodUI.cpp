/*
 * Ties one method's title bar and option frame together as siblings under the same parent, passing
 * number, expansion and theme on to them.
 */
#include "gui/widgets/methods/MethodUI.h"

namespace vant {

TMethodUI::TMethodUI(QWidget* parent, TBatchMethod& method, IUi& ui, const TMethodFrameTable& frames)
    : method_(&method), parent_(parent) {
  header_ = new TMethodHeaderFrame(parent);
  header_->SetMethod(&method);
  options_ = CreateFrameForMethod(method, ui, parent, frames);
  options_->hide();
}

TMethodUI::~TMethodUI() { Detach(); }

void TMethodUI::SetExpanded(bool value) {
  expanded_ = value;
  if (header_) header_->SetExpanded(value);
  if (options_) options_->setVisible(value);
}

void TMethodUI::SetNumber(int number) {
  number_ = number;
  if (header_) header_->SetNumber(number);
}

void TMethodUI::UpdateTheme() {
  if (options_) options_->UpdateTheme();
}

// deleteLater lets a signal handler of either widget finish when it is what removed the row.
// Clearing the pointers makes a second call harmless, as when the destructor follows an explicit
// Detach.
void TMethodUI::Detach() {
  method_ = nullptr;
  if (header_) {
    header_->Detach();
    header_->deleteLater();
    header_.clear();
  }
  if (options_) {
    options_->Detach();
    options_->deleteLater();
    options_.clear();
  }
}

}  // namespace vant
