#pragma once
// The person at the scanner in these tests: answers every question with OK, remembers what
// was shown and can act on a progress text (as a line worker places the next chart when
// the previous one is saved). Installed for the life of the object.
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/Operator.h"

class ScriptedOperator : public COperator {
public:
  ScriptedOperator() { SetOperator(this); }
  ~ScriptedOperator() override { SetOperator(nullptr); }
  ScriptedOperator(const ScriptedOperator&) = delete;
  ScriptedOperator& operator=(const ScriptedOperator&) = delete;

  int MessageBox(const std::string& text, const std::string&, unsigned) override {
    std::lock_guard lock(mutex_);
    boxes_.push_back(text);
    return kIdOk;
  }
  void ProgressText(const std::string& text) override {
    std::function<void(const std::string&)> action;
    {
      std::lock_guard lock(mutex_);
      progress_.push_back(text);
      action = onProgress_;
    }
    if (action) action(text);
  }
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }

  void OnProgress(std::function<void(const std::string&)> action) {
    std::lock_guard lock(mutex_);
    onProgress_ = std::move(action);
  }
  std::vector<std::string> Boxes() const {
    std::lock_guard lock(mutex_);
    return boxes_;
  }
  std::vector<std::string> Progress() const {
    std::lock_guard lock(mutex_);
    return progress_;
  }

private:
  mutable std::mutex mutex_;
  std::vector<std::string> boxes_;
  std::vector<std::string> progress_;
  std::function<void(const std::string&)> onProgress_;
};
