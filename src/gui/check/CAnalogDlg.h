#pragma once
#include <memory>
#include <vector>

#include "gui/framework/CDialog.h"

class CAnalogPage;
class CAnalogPoller;

// "Analog": the live monitor of the analog sensor block. A combo box chooses the page
// (ultrasonic or registration sensors); a polling thread reads the block ten times a second
// and posts the refresh message, and the current page redraws from the shared copy.
class CAnalogDlg : public CDialog {
public:
  static constexpr int kIdPageCombo = 1234;
  static constexpr int kIdPageFrame = 1233;
  static constexpr int kIdClose = 2;
  // The first application message number.
  static constexpr unsigned kMessageRefresh = 0x8000;

  CAnalogDlg();
  ~CAnalogDlg() override;
  static DialogTemplate MakeTemplate();

  // 0: "USS", 1: "Regist Sensor"; nullptr past the end.
  CAnalogPage* Page(size_t index) const;
  CAnalogPage* CurrentPage() const { return current_; }
  int Refreshes() const { return refreshes_; }

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  bool OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
  void OnDestroy() override;

private:
  void AddPage(std::unique_ptr<CAnalogPage> page, const char* text);
  void SelectPage(int index);

  std::vector<std::unique_ptr<CAnalogPage>> pages_;
  CAnalogPage* current_ = nullptr;
  std::unique_ptr<CAnalogPoller> poller_;
  int refreshes_ = 0;
};

// Opens the analog monitor; it polls until it is closed.
void RunAnalogMonitor();
