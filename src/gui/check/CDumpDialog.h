#pragma once
#include <QSize>
#include <memory>

#include "app/CKdvArchiveLong.h"
#include "app/CKdvArchiveString.h"
#include "gui/framework/CDialog.h"

class QObject;

// "Memory Dump": a hexadecimal listing of a window of the scanner's memory at a typed
// address, and the way to save a range to a file. The listing grows with the window.
class CDumpDialog : public CDialog {
public:
  static constexpr int kIdLoad = 1064;
  static constexpr int kIdSave = 1065;
  static constexpr int kIdDump = 1066;
  static constexpr int kIdAddress = 1067;
  static constexpr int kIdClose = 1052;

  CDumpDialog();
  ~CDumpDialog() override;
  static DialogTemplate MakeTemplate();

  // The window changed size by this much: the listing follows.
  void OnSizeChanged(QSize from, QSize to);

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnDestroy() override;

private:
  void Load();

  CKdvArchiveLong size_;
  CKdvArchiveString startAddress_;
  std::unique_ptr<QObject> resizeWatcher_;
};
