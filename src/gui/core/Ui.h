// Ui: the one interface through which the desktop program's logic talks to the user.
//
// Every message, question, file dialog and browser hand-off of the GUI goes through
// an IUi, never straight to QMessageBox, QFileDialog or QDesktopServices. The widgets
// layer implements it with real dialogs; tests hand in a fake that answers from a
// script and records every text, so no test ever opens a native dialog and logic in
// gui/core runs without a window. Texts are the engine's UTF-8 strings; a line break
// in a message is "\n".
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vant {

enum class TMessageKind { Information, Warning, Error };

// The buttons a question offers and the answer it gets. Closing a question without
// a button counts as Cancel when Cancel is offered, else as No.
enum class TAnswer { Yes, No, Cancel };
enum class TQuestionButtons { YesNo, YesNoCancel };

// A file dialog's request. Filters are Qt's form ("CSV File (*.csv);;All (*)"); use
// "*" for every file ("*.*" would hide names without a dot).
struct TFileDialogRequest {
  std::string Title;
  std::string Filter;
  std::string DefaultSuffix;  // without the dot; added to a typed name that has none
  std::string InitialPath;    // a folder, or a file name to preselect
  // Save dialogs: the dialog asks before an existing file is chosen. Off for a caller
  // that asks its own question.
  bool ConfirmOverwrite = true;
};

// The adding window ("Please Wait") while a long adding or analysis runs. It is
// application-modal, so only its Cancel can be pressed; destroying the handle closes
// it and gives the input back to the main window.
class IProgressAdd {
 public:
  virtual ~IProgressAdd() = default;
  // Moves the bar to `position` and handles the events that are waiting (this is when
  // Cancel is noticed). Returns true once Cancel was pressed.
  virtual bool Update(size_t position) = 0;
};

class IUi {
 public:
  virtual ~IUi() = default;

  // Shows `text` and returns when the user has closed the message.
  virtual void ShowMessage(TMessageKind kind, const std::string& text) = 0;

  virtual TAnswer Ask(const std::string& text, TQuestionButtons buttons) = 0;

  // The file name the user chose to save to (replacing an existing file was already
  // confirmed by the dialog, unless request.ConfirmOverwrite is off), or nothing when
  // the dialog was cancelled.
  virtual std::optional<std::string> AskSaveFileName(const TFileDialogRequest& request) = 0;

  // One line of text: a dialog titled `caption` asking `prompt`, pre-filled with
  // `text`. The text the user confirmed, or nothing when the dialog was cancelled.
  virtual std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                             const std::string& text) = 0;

  // Hands a web address or a local document to the desktop (the user's browser).
  virtual void OpenUrl(const std::string& url) = 0;

  // The existing file the user chose to open, or nothing when the dialog was cancelled.
  virtual std::optional<std::string> AskOpenFileName(const TFileDialogRequest& request) = 0;

  // The existing files the user chose (several may be selected), or nothing when the
  // dialog was cancelled. Names the file system holds in another encoding than UTF-8
  // come back as their bytes, unchanged.
  virtual std::optional<std::vector<std::string>> AskOpenFileNames(const TFileDialogRequest& request) = 0;

  // Shows the adding window with `text` over a bar from 0 to `maximum`.
  virtual std::unique_ptr<IProgressAdd> ShowProgressAdd(const std::string& text, size_t maximum) = 0;

  // The folder the user chose (the dialog starts at request.InitialPath; Filter and
  // DefaultSuffix are not used), or nothing when the dialog was cancelled.
  virtual std::optional<std::string> AskFolder(const TFileDialogRequest& request) = 0;
};

}  // namespace vant
