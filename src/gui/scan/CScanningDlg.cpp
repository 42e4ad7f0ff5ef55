/*
 * Runs a CScanningJob on a worker thread while this modal dialog shows the job's settings, its
 * status text and a progress bar. The job's callbacks run on the worker. They store the status
 * text under statusLock_ or the line counts in atomics, then post a user message, and OnMessage
 * reads those values back on the dialog's thread. OnInitDialog starts the worker, and running_
 * stays true until Run returns, which keeps Close and the close request from ending the dialog.
 * The ended message joins the thread and ends the dialog with 1. The failed message joins it,
 * shows ErrorText and enables Close.
 */
#include "gui/scan/CScanningDlg.h"

#include <algorithm>
#include <system_error>

#include "platform/Translate.h"

DialogTemplate CScanningDlg::MakeTemplate() {
  DialogTemplate t;
  t.name = "Scanning...";
  t.caption = "Scanning...";
  t.cx = 220;
  t.cy = 92;
  t.controls = {
      {-1, ControlKind::Text, "Resolution :", {7, 8, 50, 9}},
      {kIdResolution, ControlKind::Text, "", {60, 8, 40, 9}},
      {-1, ControlKind::Text, "Side :", {7, 20, 50, 9}},
      {kIdSide, ControlKind::Text, "", {60, 20, 60, 9}},
      {-1, ControlKind::Text, "Color :", {7, 32, 50, 9}},
      {kIdColour, ControlKind::Text, "", {60, 32, 60, 9}},
      {kIdStatus, ControlKind::Text, "", {7, 46, 206, 18}, kSunken | kNoPrefix},
      {kIdProgress, ControlKind::Progress, "", {7, 68, 140, 12}},
      {kIdClose, ControlKind::DefaultButton, "&Close", {156, 67, 57, 15}},
  };
  return t;
}

CScanningDlg::CScanningDlg(CScanner& scanner, ScanningJobOptions options)
    : CDialog(MakeTemplate()), job_(std::make_unique<CScanningJob>(scanner, std::move(options))) {
  // The poster is copied into each callback because the callbacks fire on the worker thread and
  // must not touch controls directly.
  CMessagePoster poster = GetPoster();
  job_->SetStatusSink([this, poster](const std::string& text) mutable {
    {
      std::lock_guard<std::mutex> lock(statusLock_);
      status_ = text;
    }
    poster.Post(kMessageStatus);
  });
  job_->SetLineProgress([this, poster](int64_t lines, int64_t expected) mutable {
    lines_ = lines;
    expectedLines_ = expected;
    poster.Post(kMessageProgress);
  });
}

CScanningDlg::~CScanningDlg() { JoinWorker(); }

bool CScanningDlg::OnInitDialog() {
  LocalizeDialog();
  SetDlgItemText(kIdResolution, std::to_string(job_->Options().resolution) + " dpi");
  SetDlgItemText(kIdSide, job_->SideText());
  SetDlgItemText(kIdColour, job_->ColourText());
  // The bar counts in thousandths of the expected lines; see the progress message below.
  Progress(kIdProgress).SetRange(0, 1000);
  EnableItem(kIdClose, false);
  StartWorker();
  return true;
}

void CScanningDlg::StartWorker() {
  running_ = true;
  CMessagePoster poster = GetPoster();
  try {
    worker_ = std::thread([this, poster]() mutable {
      const int result = job_->Run();
      running_ = false;
      // running_ is cleared before the post, so by the time the end message is handled a click on
      // Close is already accepted.
      poster.Post(result == 0 ? kMessageEnded : kMessageFailed);
    });
  } catch (const std::system_error&) {
    running_ = false;
    EndDialog(kResultNoThread);
  }
}

void CScanningDlg::JoinWorker() {
  if (worker_.joinable()) worker_.join();
}

bool CScanningDlg::OnMessage(unsigned message, uintptr_t, intptr_t) {
  switch (message) {
    case kMessageEnded:
      JoinWorker();
      EndDialog(1);
      return true;
    case kMessageFailed:
      JoinWorker();
      SetDlgItemText(kIdStatus, job_->ErrorText());
      EnableItem(kIdClose, true);
      SetFocusItem(kIdClose);
      return true;
    case kMessageStatus: {
      std::string text;
      {
        std::lock_guard<std::mutex> lock(statusLock_);
        text = status_;
      }
      SetDlgItemText(kIdStatus, text);
      return true;
    }
    case kMessageProgress: {
      const int64_t expected = expectedLines_.load();
      // Lines are clamped to expected so the bar never passes 1000. For example, 250 of 1000 lines
      // gives 250, and 1200 of 1000 gives 1000. An expected count of 0 skips the update and avoids
      // dividing by zero.
      const int64_t lines = std::min(lines_.load(), expected);
      if (expected > 0) Progress(kIdProgress).SetPos(static_cast<int>(lines * 1000 / expected));
      return true;
    }
    default:
      return false;
  }
}

void CScanningDlg::OnCommand(int id, int code) {
  if (code != kNotifyClicked) return;
  // Only a finished worker lets the dialog go.
  if ((id == kIdClose || id == kIdCancel) && !running_) EndDialog(kIdCancel);
}

void CScanningDlg::OnCloseRequest() {
  if (!running_) EndDialog(kIdCancel);
}

// Joined here and again in the destructor; the joinable check makes the second call do nothing.
void CScanningDlg::OnDestroy() { JoinWorker(); }
