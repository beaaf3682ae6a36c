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
  std::deque<std::optional<std::string>> Texts;  // answers of AskText

  // Record.
  std::vector<Message> Messages;
  std::vector<std::string> Questions;
  std::vector<TFileDialogRequest> FileDialogs;
  std::vector<std::string> OpenedUrls;
  std::vector<std::string> TextPrompts;  // "caption|prompt|text" of every AskText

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

  // Open-file and folder dialogs take their answers from FileNames too.
  std::optional<std::string> AskOpenFileName(const TFileDialogRequest& request) override {
    return AskSaveFileName(request);
  }
  std::optional<std::string> AskFolder(const TFileDialogRequest& request) override {
    return AskSaveFileName(request);
  }

  // The only message shown so far; fails the test unless there is exactly one.
  std::string OnlyMessage() const {
    EXPECT_EQ(Messages.size(), 1u);
    return Messages.empty() ? std::string() : Messages.back().Text;
  }
};

}  // namespace vant::test
