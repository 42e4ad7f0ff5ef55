#pragma once
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/Operator.h"

// The operator as the GUI answers: real message boxes and file dialogs on the GUI thread.
// A call from a worker thread is carried over to the GUI thread and the worker waits for
// the answer, so the GUI thread must keep running its event loop meanwhile (the wait
// dialogs poll their job on a timer, they never block on it).
//
// Progress texts go to the innermost dialog that listens for them (a wait dialog shows
// them in place of its message); they never block the worker.
class CGuiOperator : public COperator {
public:
  using ProgressSink = std::function<void(const std::string&)>;

  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override;
  void ProgressText(const std::string& text) override;
  std::optional<std::string> ChooseFile(const FileDialogRequest& request) override;

  // GUI thread: the dialog that shows progress from now on (until it is removed).
  int PushProgressSink(ProgressSink sink);
  void RemoveProgressSink(int token);
  std::string LastProgressText() const;

private:
  void DeliverProgress(const std::string& text);

  mutable std::mutex mutex_;
  std::vector<std::pair<int, ProgressSink>> sinks_;
  int nextToken_ = 1;
  std::string lastProgress_;
};

// The process's GUI operator (installed by the application with SetOperator).
CGuiOperator& TheGuiOperator();

// Keeps a progress sink registered for the life of a scope (GUI thread).
class CProgressSinkScope {
public:
  explicit CProgressSinkScope(CGuiOperator::ProgressSink sink);
  ~CProgressSinkScope();
  CProgressSinkScope(const CProgressSinkScope&) = delete;
  CProgressSinkScope& operator=(const CProgressSinkScope&) = delete;

private:
  int token_;
};
