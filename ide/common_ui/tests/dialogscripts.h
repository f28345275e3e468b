#pragma once
// Shared by the IDE's window tests: message boxes and file dialogs answered
// from scripts, with what was asked kept.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/ui/filedialogs.h"
#include "platform/dialogs.h"

struct TAskedBox {
  std::string text, caption;
  uint32_t flags;
};

// Answers message boxes in turn (IDOK once the answers run out) and keeps
// what was asked.
class TBoxScript {
 public:
  explicit TBoxScript(std::deque<int32_t> answers = {}) : answers_(std::move(answers)) {
    SetMessageBoxHook([this](const std::string& text, const std::string& caption, uint32_t flags) {
      asked.push_back({text, caption, flags});
      if (answers_.empty()) return static_cast<int32_t>(IDOK);
      const int32_t answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
  }
  ~TBoxScript() { SetMessageBoxHook(nullptr); }
  TBoxScript(const TBoxScript&) = delete;
  TBoxScript& operator=(const TBoxScript&) = delete;
  void Answer(int32_t answer) { answers_.push_back(answer); }
  std::vector<TAskedBox> asked;

 private:
  std::deque<int32_t> answers_;
};

// Answers file dialogs in turn (cancel once the answers run out), or every
// one through a rule.
class TDialogScript {
 public:
  using TRule = std::function<std::optional<std::string>(const TFileDialogRequest&)>;
  explicit TDialogScript(TRule rule = nullptr) : rule_(std::move(rule)) {
    previous_ = SetFileDialogHook([this](const TFileDialogRequest& request) -> std::optional<std::string> {
      asked.push_back(request);
      if (rule_) return rule_(request);
      if (answers_.empty()) return std::nullopt;
      auto answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
  }
  ~TDialogScript() { SetFileDialogHook(previous_); }
  TDialogScript(const TDialogScript&) = delete;
  TDialogScript& operator=(const TDialogScript&) = delete;
  void Answer(std::optional<std::string> answer) { answers_.push_back(std::move(answer)); }
  std::vector<TFileDialogRequest> asked;

 private:
  TRule rule_;
  std::deque<std::optional<std::string>> answers_;
  TFileDialogHook previous_;
};
