/*
 * Shows message boxes and file dialogs on the GUI thread, and a worker that calls them blocks
 * until the answer arrives. Progress texts are stored under the mutex, then queued without waiting
 * to the most recently pushed sink. CProgressSinkScope adds that sink and removes it again by its
 * token.
 */
#include "gui/framework/CGuiOperator.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

#include "app/COperatorFallback.h"
#include "gui/framework/FileDialogs.h"
#include "gui/framework/MessageBoxes.h"

namespace {

bool OnGuiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

// Runs the call on the GUI thread and waits for its result.
template <class Result, class Call>
Result CallOnGuiThread(Call call) {
  if (OnGuiThread()) return call();
  Result result{};
  // The worker waits until the GUI thread has run the lambda, which is why result and call can be
  // captured by reference. Called from the GUI thread itself, this wait would deadlock, hence the
  // early return above.
  QMetaObject::invokeMethod(
      qApp, [&result, &call] { result = call(); }, Qt::BlockingQueuedConnection);
  return result;
}

}  // namespace

int CGuiOperator::MessageBox(const std::string& text, const std::string& caption, unsigned flags) {
  if (!qApp) return COperatorFallback().MessageBox(text, caption, flags);
  return CallOnGuiThread<int>([&] { return ShowMessageBox(nullptr, text, caption, flags); });
}

std::optional<std::string> CGuiOperator::ChooseFile(const FileDialogRequest& request) {
  if (!qApp) return std::nullopt;
  return CallOnGuiThread<std::optional<std::string>>(
      [&] { return ShowFileDialog(nullptr, request); });
}

void CGuiOperator::ProgressText(const std::string& text) {
  {
    std::lock_guard lock(mutex_);
    lastProgress_ = text;
  }
  if (!qApp) return;
  if (OnGuiThread()) {
    DeliverProgress(text);
    return;
  }
  // The text is captured by value because the caller's string may be gone by the time the queued
  // call runs.
  QMetaObject::invokeMethod(qApp, [this, text] { DeliverProgress(text); }, Qt::QueuedConnection);
}

void CGuiOperator::DeliverProgress(const std::string& text) {
  // The sink is copied out so that it runs with the mutex released; a sink that pushed or removed
  // sinks would otherwise deadlock.
  ProgressSink sink;
  {
    std::lock_guard lock(mutex_);
    if (sinks_.empty()) return;
    sink = sinks_.back().second;
  }
  sink(text);
}

int CGuiOperator::PushProgressSink(ProgressSink sink) {
  std::lock_guard lock(mutex_);
  int token = nextToken_++;
  sinks_.emplace_back(token, std::move(sink));
  return token;
}

void CGuiOperator::RemoveProgressSink(int token) {
  std::lock_guard lock(mutex_);
  std::erase_if(sinks_, [token](const auto& entry) { return entry.first == token; });
}

std::string CGuiOperator::LastProgressText() const {
  std::lock_guard lock(mutex_);
  return lastProgress_;
}

CGuiOperator& TheGuiOperator() {
  static CGuiOperator instance;
  return instance;
}

CProgressSinkScope::CProgressSinkScope(CGuiOperator::ProgressSink sink)
    : token_(TheGuiOperator().PushProgressSink(std::move(sink))) {}

CProgressSinkScope::~CProgressSinkScope() { TheGuiOperator().RemoveProgressSink(token_); }
