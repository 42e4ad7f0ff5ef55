#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/CKdvArchiveLong.h"
#include "app/CKdvArchiveString.h"
#include "firmware/CFirmLoadProgress.h"
#include "firmware/CFirmwareLoader.h"
#include "gui/framework/CDialog.h"

// "&Firm Load...": asks for a firmware file, checks all of it, restarts the scanner into its
// boot firmware and has the file's blocks written and compared on the loader's threads,
// showing both phases. After a good load with "Auto Reset" the scanner restarts into its
// new firmware and is reopened before DoModal returns. Ends with OK after a good load and
// with Cancel otherwise; each load is a new dialog.
class CFirmLoadDialog : public CDialog {
public:
  static constexpr int kIdAutoReset = 1002;
  static constexpr int kIdWriteProgress = 1041;
  static constexpr int kIdWriteCount = 1042;
  static constexpr int kIdLoadingStatus = 1043;
  static constexpr int kIdCompareStatus = 1044;
  static constexpr int kIdCompareCount = 1045;
  static constexpr int kIdCompareProgress = 1046;
  static constexpr int kTimerLoad = 0;
  static constexpr int kTimerIntervalMs = 100;
  static constexpr const char* kFileFilter = "MOT File(*.MOT)|*.mot|All Files(*.*)|*.*||";
  static constexpr const char* kNotAvailable = " is not available, cause garbled full path to file.";
  static constexpr const char* kFailureLoading = "Failure Loading";
  static constexpr const char* kFailureCaption = "ZuzAzid";

  // The timings are the loader's; tests shorten them.
  explicit CFirmLoadDialog(FirmLoadTimings timings = {});
  ~CFirmLoadDialog() override;

  static DialogTemplate MakeTemplate();

  // The file chosen for this load; empty until one was chosen.
  const std::string& GetFilePath() const { return filePath_; }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(int id) override;
  void OnDestroy() override;

private:
  std::optional<std::string> ChooseFile();
  bool ReadFile();
  bool PrepareBootMode();
  void StartLoad();
  void ShowProgress();
  void FinishLoad();

  const FirmLoadTimings timings_;
  CKdvArchiveLong autoReset_;
  CKdvArchiveString lastFile_;
  std::string filePath_;
  std::unique_ptr<CFirmwareLoader> loader_;
  CFirmLoadProgress progress_;
  // Status messages are still expected.
  bool loading_ = false;
  // From the start of the load thread until its end has been reported.
  bool loadRunning_ = false;
  bool succeeded_ = false;
};
