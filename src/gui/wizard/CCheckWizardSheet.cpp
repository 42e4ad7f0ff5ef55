/*
 * Runs the check wizard. The sheet owns the check pages plus a final page appended last, and
 * activates them one at a time. Each activation hands the page three notice callbacks that post
 * messages tagged with a fresh activation number, and OnMessage acts only on messages carrying the
 * current number: it joins the finished worker and moves on when the page asks. Buttons stop the
 * running worker through StopWorker before retrying, finishing or cancelling, and the side panel's
 * lamps and summary are redrawn from the shared results whenever a page posts kMsgSummary.
 */
#include "gui/wizard/CCheckWizardSheet.h"

#include <system_error>

#include "check/CCheckTemplatePropertyPage.h"
#include "check/CResultSet.h"
#include "gui/framework/PaintedPictures.h"
#include "gui/wizard/CPspFinalPageDlg.h"
#include "gui/wizard/CTextStatic.h"
#include "platform/Translate.h"
#include "scanner/CScanner.h"

namespace {

constexpr int kPictureSize = 16;

}  // namespace

DialogTemplate CCheckWizardSheet::MakeTemplate() {
  DialogTemplate t;
  t.name = "Check Wizard";
  t.caption = "checker";
  t.cx = 330;
  t.cy = 200;
  // Side panel: one picture and name per check.
  for (int n = 0; n < kCheckCount; ++n) {
    // Rows are 18 apart starting at y 10, so the five checks fill y 10 to 94.
    const int y = 10 + n * 18;
    t.controls.push_back({kIdFirstPicture + n, ControlKind::Picture, "", {7, y, 12, 12}});
    t.controls.push_back({kIdFirstLabel + n, ControlKind::Text, kCheckNames[n], {22, y + 2, 90, 9}});
  }
  t.controls.push_back({-1, ControlKind::Frame, "", {116, 7, 1, 160}, kVertical});
  t.controls.push_back({kIdPageTitle, ControlKind::Text, "", {124, 7, 199, 10}, kNoPrefix});
  t.controls.push_back({kIdStatusLine, ControlKind::Text, "", {124, 20, 199, 70}, kNoPrefix | kSunken});
  // Shares the status line's rectangle; Activate shows exactly one of the two.
  t.controls.push_back({kIdVerdict, ControlKind::Text, "", {124, 20, 199, 70}, kHidden | kAlignCenter | kNoPrefix});
  t.controls.push_back({kIdSummary, ControlKind::Edit, "", {124, 95, 199, 72}, kMultiLine | kReadOnly});
  t.controls.push_back({kIdSkip, ControlKind::PushButton, "Ski&p", {7, 178, 50, 15}});
  t.controls.push_back({kIdRetry, ControlKind::PushButton, "Retry", {61, 178, 50, 15}});
  t.controls.push_back({kIdRetryAll, ControlKind::PushButton, "Retry All", {115, 178, 50, 15}});
  t.controls.push_back({kIdFinish, ControlKind::DefaultButton, "&Finish", {219, 178, 50, 15}, kDisabled});
  t.controls.push_back({kIdCancel, ControlKind::PushButton, "Cancel", {273, 178, 50, 15}});
  return t;
}

CCheckWizardSheet::CCheckWizardSheet(CScanner& scanner, CResultSet& results,
                                     std::vector<std::unique_ptr<CCheckTemplatePropertyPage>> checkPages)
    : CDialog(MakeTemplate()), scanner_(scanner), results_(results) {
  pages_ = std::move(checkPages);
  // The final page always goes last, which FinalPage's cast and IsLast rely on.
  pages_.push_back(std::make_unique<CPspFinalPageDlg>(results_, scanner_));
}

CCheckWizardSheet::~CCheckWizardSheet() {
  for (auto& page : pages_) {
    // Each page, busy or not, is asked to skip and is joined, so no worker outlives the sheet.
    page->RequestSkip();
    page->WaitWorker();
  }
}

CPspFinalPageDlg& CCheckWizardSheet::FinalPage() { return static_cast<CPspFinalPageDlg&>(*pages_.back()); }

bool CCheckWizardSheet::OnInitDialog() {
  LocalizeDialog();
  SetCaption(scanner_.GetModelName() + " " + Translate("checker"));
  CTextStatic::Attach(GetDlgItem(kIdVerdict));
  // Only the checks this sheet runs have a picture that means something.
  for (int n = 0; n < kCheckCount; ++n) {
    bool present = false;
    for (const auto& page : pages_) present = present || page->PageName() == kCheckNames[n];
    // The ultrasonic check counts only when the final page is set for it; otherwise its row is
    // disabled even if a page has that name.
    if (std::string_view(kCheckNames[n]) == "USS Check") present = present && FinalPage().IsUltrasonic();
    EnableItem(kIdFirstPicture + n, present);
    EnableItem(kIdFirstLabel + n, present);
  }
  RefreshSummary();
  Activate(0);
  return true;
}

void CCheckWizardSheet::Activate(int index) {
  active_ = index;
  // Each activation gets a new number, even a retry of the same page; notices posted by an earlier
  // run carry an older number and are dropped.
  const unsigned activation = ++activation_;
  CCheckTemplatePropertyPage& page = Page(index);
  CMessagePoster poster = GetPoster();
  // The finished notice carries the result in lParam; the summary notice carries no number, so
  // summaries from any run are applied.
  page.SetNotices({[poster, activation](int result) {
                     poster.Post(kMsgWorkerFinished, activation, result);
                   },
                   [poster, activation] { poster.Post(kMsgStatusWaiting, activation); },
                   [poster] { poster.Post(kMsgSummary); }});
  const bool last = IsLast(index);
  // Finish on the last page only; the checks move on by themselves.
  EnableItem(kIdFinish, last);
  EnableItem(kIdSkip, !last);
  ShowItem(kIdRetry, !last);
  ShowItem(kIdVerdict, last);
  ShowItem(kIdStatusLine, !last);
  SetDlgItemText(kIdPageTitle, last ? std::string() : Translate(page.PageName()));
  SetDlgItemText(kIdStatusLine, "");
  if (last) ShowFinalVerdict();
  try {
    page.OnActivate();
  } catch (const std::system_error& error) {
    // Without its worker the page can never finish.
    MessageBox(error.what());
    EndDialog(kIdCancel);
  }
}

void CCheckWizardSheet::ShowFinalVerdict() {
  const bool passed = results_.AllPassed();
  const std::string verdict = CPspFinalPageDlg::VerdictText(scanner_.GetRevision(), scanner_.GetModelName(), passed);
  SetDlgItemText(kIdVerdict, verdict);
  CTextStatic::Repaint(GetDlgItem(kIdVerdict));
  // On a failure the title is cleared and only the verdict text shows NG.
  SetDlgItemText(kIdPageTitle, passed ? scanner_.GetModelName() : std::string());
}

void CCheckWizardSheet::StopWorker() {
  // Nothing to stop before the first activation.
  if (active_ < 0) return;
  CCheckTemplatePropertyPage& page = Page(active_);
  if (page.Busy()) {
    page.RequestSkip();
    page.WaitWorker();
    // Clears the skip flag so that the next run of this page does not end at once.
    page.ClearSkip();
  }
  page.WaitWorker();
}

void CCheckWizardSheet::GoNext() {
  if (active_ >= 0 && !IsLast(active_)) Activate(active_ + 1);
}

void CCheckWizardSheet::OnCommand(int id, int code) {
  switch (id) {
    case kIdSkip: {
      CCheckTemplatePropertyPage& page = Page(active_);
      page.RequestSkip();
      if (page.Busy()) {
        // The check sees the flag and ends; its finished notice moves the sheet on.
        page.WaitWorker();
      } else {
        // An idle page has already finished its work, so Skip moves on here directly.
        GoNext();
      }
      page.ClearSkip();
      return;
    }
    case kIdRetryAll:
      StopWorker();
      // ClearAllResults is called on the active page, and then every check runs again from page 0.
      Page(active_).ClearAllResults();
      Activate(0);
      return;
    case kIdRetry:
      StopWorker();
      // Reactivating gives a new activation number, so late notices from the stopped run are
      // ignored.
      Activate(active_);
      return;
    case kIdFinish:
      StopWorker();
      EndDialog(kIdOk);
      return;
    case kIdCancel:
      StopWorker();
      EndDialog(kIdCancel);
      return;
    default:
      CDialog::OnCommand(id, code);
  }
}

void CCheckWizardSheet::OnCloseRequest() { OnCommand(kIdCancel, kNotifyClicked); }

bool CCheckWizardSheet::OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgWorkerFinished:
      if (wParam != activation_) return true;
      // Joins the worker that just ended before deciding whether to move on.
      Page(active_).WaitWorker();
      if (Page(active_).AdvanceWhenDone()) GoNext();
      return true;
    case kMsgStatusWaiting:
      if (wParam != activation_) return true;
      // Every queued status text is applied in turn; the last one stays visible.
      for (const std::string& text : Page(active_).TakeStatus()) SetDlgItemText(kIdStatusLine, text);
      return true;
    case kMsgSummary:
      RefreshSummary();
      return true;
    default:
      return CDialog::OnMessage(message, wParam, lParam);
  }
}

void CCheckWizardSheet::RefreshSummary() {
  std::string summary;
  for (const std::string& line : results_.Lines()) summary += line + "\n";
  SetDlgItemText(kIdSummary, summary);
  const QPixmap ok = DrawLamp(true, kPictureSize);
  const QPixmap ng = DrawLamp(true, kPictureSize, QColor(220, 40, 40));
  for (int n = 0; n < kCheckCount; ++n) {
    // Exactly "OK" shows the default lamp; any other text shows the red one.
    SetItemPicture(kIdFirstPicture + n, results_.Get(kCheckNames[n]) == "OK" ? ok : ng);
  }
  // On the final page the verdict is redrawn with each new result.
  if (active_ >= 0 && IsLast(active_)) ShowFinalVerdict();
}

void CCheckWizardSheet::OnDestroy() {
  // The worker is stopped before the controls go away, since its notices are posted to this
  // dialog.
  StopWorker();
  CDialog::OnDestroy();
}
