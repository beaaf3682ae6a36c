// WidgetUi: the IUi of the running program, answered by real dialogs.
//
// Messages and questions are message boxes titled "Vantrel" over the active window
// (or the owner given at construction when none is active); file dialogs are Qt's;
// addresses go to the desktop through QDesktopServices.
#pragma once

#include <QPointer>
#include <QWidget>

#include "gui/core/Ui.h"

namespace vant {

class TWidgetUi : public IUi {
 public:
  explicit TWidgetUi(QWidget* owner = nullptr) : owner_(owner) {}

  void SetOwner(QWidget* owner) { owner_ = owner; }

  void ShowMessage(TMessageKind kind, const std::string& text) override;
  TAnswer Ask(const std::string& text, TQuestionButtons buttons) override;
  std::optional<std::string> AskSaveFileName(const TFileDialogRequest& request) override;
  std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                     const std::string& text) override;
  void OpenUrl(const std::string& url) override;
  std::optional<std::string> AskOpenFileName(const TFileDialogRequest& request) override;
  std::optional<std::string> AskFolder(const TFileDialogRequest& request) override;

 private:
  QWidget* Parent() const;
  std::optional<std::string> AskFileName(const TFileDialogRequest& request, bool save);

  QPointer<QWidget> owner_;
};

}  // namespace vant
