#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gui/framework/CDialog.h"

class CCheckTemplatePropertyPage;
class CPspFinalPageDlg;
class CResultSet;
class CScanner;

// The checker's wizard: one page at a time, each running its check on its own worker and
// moving on by itself; the side panel shows every check's OK/NG picture and the final page
// the verdict.
class CCheckWizardSheet : public CDialog {
public:
  static constexpr int kIdStatusLine = 1298;
  static constexpr int kIdSummary = 1020;
  static constexpr int kIdPageTitle = 1021;
  static constexpr int kIdVerdict = 1022;
  static constexpr int kIdSkip = 1030;
  static constexpr int kIdRetryAll = 1031;
  static constexpr int kIdRetry = 1032;
  static constexpr int kIdFinish = 1033;
  // Pictures and labels of the side panel, in the final page's order.
  static constexpr int kIdFirstPicture = 1100;
  static constexpr int kIdFirstLabel = 1110;
  static constexpr const char* kCheckNames[] = {"Firmware Version Check", "Sensor Check", "Motor Check",
                                                "CMOS Check", "USS Check"};
  static constexpr int kCheckCount = 5;

  // Private messages from the pages' workers.
  static constexpr unsigned kMsgWorkerFinished = 0x8000 + 3;
  static constexpr unsigned kMsgStatusWaiting = 0x8000 + 4;
  static constexpr unsigned kMsgSummary = 0x8000 + 5;

  // The pages in sheet order; the last one is the final page.
  CCheckWizardSheet(CScanner& scanner, CResultSet& results,
                    std::vector<std::unique_ptr<CCheckTemplatePropertyPage>> checkPages);
  ~CCheckWizardSheet() override;
  static DialogTemplate MakeTemplate();

  int ActivePage() const { return active_; }
  int PageCount() const { return static_cast<int>(pages_.size()); }
  CCheckTemplatePropertyPage& Page(int index) { return *pages_.at(static_cast<size_t>(index)); }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  bool OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
  void OnCloseRequest() override;
  void OnDestroy() override;

private:
  void Activate(int index);
  void StopWorker();
  void GoNext();
  void RefreshSummary();
  void ShowFinalVerdict();
  bool IsLast(int index) const { return index == PageCount() - 1; }
  CPspFinalPageDlg& FinalPage();

  CScanner& scanner_;
  CResultSet& results_;
  std::vector<std::unique_ptr<CCheckTemplatePropertyPage>> pages_;
  int active_ = -1;
  // Each activation has its own number, so a late notice of an earlier run is ignored.
  unsigned activation_ = 0;
};
