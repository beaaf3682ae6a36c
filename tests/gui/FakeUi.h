// FakeUi: the IUi of GUI tests. It answers questions and file dialogs from a script
// the test fills beforehand and records everything the program showed or opened, so
// a test can assert on the exact texts. A prompt with no scripted answer fails the
// test and is answered Cancel (or "no file").
#pragma once

#include <gtest/gtest.h>

#include <QUrl>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "gui/core/Ui.h"

namespace vant::test {

class FakeUi : public IUi {
 public:
  struct Message {
    TMessageKind Kind;
    std::string Text;
  };

  // Script.
  std::deque<TAnswer> Answers;
  std::deque<std::optional<std::string>> FileNames;
  std::deque<std::optional<std::string>> Texts;  // answers of AskText
  std::deque<std::optional<std::vector<std::string>>> FileLists;  // answers of AskOpenFileNames
  // The adding window's Cancel is pressed at this Update call (counted over all windows, from 1).
  size_t CancelAtUpdate = 0;
  // Or at the first Update call at which this says so (what the wait is for has begun).
  std::function<bool()> CancelWhen;

  // Record.
  std::vector<Message> Messages;
  std::vector<std::string> Questions;
  std::vector<TFileDialogRequest> FileDialogs;
  std::vector<std::string> OpenedUrls;
  std::vector<std::string> TextPrompts;  // "caption|prompt|text" of every AskText
  struct ProgressWindow {
    std::string Text;
    size_t Maximum = 0;
    std::vector<size_t> Positions;  // every Update, in order
    bool Open = true;
  };
  std::vector<ProgressWindow> ProgressWindows;
  size_t ProgressUpdates = 0;

  void ShowMessage(TMessageKind kind, const std::string& text) override { Messages.push_back({kind, text}); }

  TAnswer Ask(const std::string& text, TQuestionButtons buttons) override {
    Questions.push_back(text);
    if (Answers.empty()) {
      ADD_FAILURE() << "unexpected question: " << text;
      return buttons == TQuestionButtons::YesNoCancel ? TAnswer::Cancel : TAnswer::No;
    }
    TAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }

  std::optional<std::string> AskSaveFileName(const TFileDialogRequest& request) override {
    FileDialogs.push_back(request);
    if (FileNames.empty()) {
      ADD_FAILURE() << "unexpected file dialog: " << request.Filter;
      return std::nullopt;
    }
    std::optional<std::string> name = FileNames.front();
    FileNames.pop_front();
    return name;
  }

  std::optional<std::string> AskText(const std::string& caption, const std::string& prompt,
                                     const std::string& text) override {
    TextPrompts.push_back(caption + "|" + prompt + "|" + text);
    if (Texts.empty()) {
      ADD_FAILURE() << "unexpected text prompt: " << prompt;
      return std::nullopt;
    }
    std::optional<std::string> answer = Texts.front();
    Texts.pop_front();
    return answer;
  }

  void OpenUrl(const std::string& url) override { OpenedUrls.push_back(url); }
  // The file an opened address names; empty unless it was fully encoded (a space or
  // "%" in a folder's name must not reach the launcher as it stands).
  std::string OpenedLocalFile(size_t i) const {
    return QUrl::fromEncoded(QByteArray::fromStdString(OpenedUrls.at(i)), QUrl::StrictMode).toLocalFile().toStdString();
  }

  // Open-file and folder dialogs take their answers from FileNames too.
  std::optional<std::string> AskOpenFileName(const TFileDialogRequest& request) override {
    return AskSaveFileName(request);
  }
  std::optional<std::string> AskFolder(const TFileDialogRequest& request) override {
    return AskSaveFileName(request);
  }

  std::optional<std::vector<std::string>> AskOpenFileNames(const TFileDialogRequest& request) override {
    FileDialogs.push_back(request);
    if (FileLists.empty()) {
      ADD_FAILURE() << "unexpected file dialog: " << request.Filter;
      return std::nullopt;
    }
    std::optional<std::vector<std::string>> names = FileLists.front();
    FileLists.pop_front();
    return names;
  }

  // A recorded adding window: its updates are written into ProgressWindows, and the
  // scripted Cancel is answered from then on.
  class Progress : public IProgressAdd {
   public:
    Progress(FakeUi& ui, size_t index) : ui_(ui), index_(index) {}
    ~Progress() override { ui_.ProgressWindows[index_].Open = false; }
    bool Update(size_t position) override {
      ui_.ProgressWindows[index_].Positions.push_back(position);
      ++ui_.ProgressUpdates;
      if (ui_.CancelAtUpdate != 0 && ui_.ProgressUpdates == ui_.CancelAtUpdate) cancelled_ = true;
      if (ui_.CancelWhen && ui_.CancelWhen()) cancelled_ = true;
      return cancelled_;
    }

   private:
    FakeUi& ui_;
    size_t index_;
    bool cancelled_ = false;
  };

  std::unique_ptr<IProgressAdd> ShowProgressAdd(const std::string& text, size_t maximum) override {
    for (const ProgressWindow& window : ProgressWindows) EXPECT_FALSE(window.Open) << "two adding windows at once";
    ProgressWindows.push_back({text, maximum, {}, true});
    return std::make_unique<Progress>(*this, ProgressWindows.size() - 1);
  }

  // The only message shown so far; fails the test unless there is exactly one.
  std::string OnlyMessage() const {
    EXPECT_EQ(Messages.size(), 1u);
    return Messages.empty() ? std::string() : Messages.back().Text;
  }
};

}  // namespace vant::test
