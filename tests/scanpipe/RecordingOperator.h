/*
 * Stands in for the user while tests run. It registers itself with SetOperator when built and
 * clears it when destroyed. It answers every box with kIdOk and every file dialog with the path
 * set beforehand, and records what it was shown under one mutex so scan threads can call it while
 * the test reads copies.
 */
#pragma once
// An operator that answers every question with OK and remembers what it was shown;
// installed for the life of the object.
#include <mutex>
#include <string>
#include <vector>

#include "app/Operator.h"

class RecordingOperator : public COperator {
public:
  RecordingOperator() { SetOperator(this); }
  ~RecordingOperator() override { SetOperator(nullptr); }

  int MessageBox(const std::string& text, const std::string& caption, unsigned) override {
    std::lock_guard lock(mutex_);
    // Caption and text are joined into one string, for example "set paper | Paper", so tests
    // compare a single value.
    boxes_.push_back(caption.empty() ? text : text + " | " + caption);
    return kIdOk;
  }
  void ProgressText(const std::string& text) override {
    std::lock_guard lock(mutex_);
    progress_.push_back(text);
  }
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override {
    std::lock_guard lock(mutex_);
    requests_.push_back(request);
    return chosen_;
  }

  std::vector<std::string> Boxes() const {
    std::lock_guard lock(mutex_);
    return boxes_;
  }
  std::vector<FileDialogRequest> FileRequests() const {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  void SetChosenFile(std::optional<std::string> path) { chosen_ = std::move(path); }

private:
  mutable std::mutex mutex_;
  std::vector<std::string> boxes_;
  std::vector<std::string> progress_;
  std::vector<FileDialogRequest> requests_;
  std::optional<std::string> chosen_;
};
