#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "app/Operator.h"

namespace shadingtest {

// Answers every question with OK and keeps what it was shown.
class RecordingOperator : public COperator {
public:
  struct Box {
    std::string text;
    std::string caption;
  };

  RecordingOperator() { SetOperator(this); }
  ~RecordingOperator() override { SetOperator(nullptr); }

  int MessageBox(const std::string& text, const std::string& caption, unsigned) override {
    std::lock_guard lock(mutex_);
    boxes_.push_back({text, caption});
    return kIdOk;
  }
  void ProgressText(const std::string& text) override {
    std::lock_guard lock(mutex_);
    progress_.push_back(text);
  }
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }

  // Returns a copy taken under the lock, so callers can inspect it while other threads keep adding
  // boxes.
  std::vector<Box> Boxes() const {
    std::lock_guard lock(mutex_);
    return boxes_;
  }

private:
  mutable std::mutex mutex_;
  std::vector<Box> boxes_;
  std::vector<std::string> progress_;
};

}  // namespace shadingtest
