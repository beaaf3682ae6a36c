// FakeUi: the IUi of GUI tests. It answers questions and file dialogs from a script
// the test fills beforehand and records everything the program showed or opened, so
// a test can assert on the exact texts. A prompt with no scripted answer fails the
// test and is answered Cancel (or "no file").
#pragma once

#include <gtest/gtest.h>

#include <deque>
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

  // Record.
  std::vector<Message> Messages;
  std::vector<std::string> Questions;
  std::vector<TFileDialogRequest> FileDialogs;
  std::vector<std::string> OpenedUrls;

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

  void OpenUrl(const std::string& url) override { OpenedUrls.push_back(url); }

  // The only message shown so far; fails the test unless there is exactly one.
  std::string OnlyMessage() const {
    EXPECT_EQ(Messages.size(), 1u);
    return Messages.empty() ? std::string() : Messages.back().Text;
  }
};

}  // namespace vant::test
