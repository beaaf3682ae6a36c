// WidgetUi: the IUi of the running program, answered by real dialogs.
//
// Messages and questions are message boxes titled "Vantrel" over the active window
// (or the owner given at construction when none is active); file dialogs are Qt's;
// addresses go to the desktop through QDesktopServices; the adding window is a
// TProgressAdd.
#pragma once

#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <string>
#include <vector>

#include "gui/core/Ui.h"

namespace vant {

// The path of a local file URL as the bytes the file system holds (a name that is not
// UTF-8 keeps its bytes, where QUrl::toLocalFile would replace them); "" for any
// other URL.
std::string LocalPathBytes(const QUrl& url);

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
  std::optional<std::vector<std::string>> AskOpenFileNames(const TFileDialogRequest& request) override;
  std::unique_ptr<IProgressAdd> ShowProgressAdd(const std::string& text, size_t maximum) override;

 private:
  QWidget* Parent() const;
  std::optional<std::string> AskFileName(const TFileDialogRequest& request, bool save);

  QPointer<QWidget> owner_;
};

}  // namespace vant
