#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gui/framework/CDialog.h"
#include "platform/notify/DeviceNotification.h"

class CDeviceChangeListener;

// Waits on the factory line for the next scanner to be plugged in. An arrival whose path
// names one of the maker's vendor ids and one of the given product ids makes the dialog
// ask the Still Image service whether an accepted device is present; it is: OK. "&End"
// ends with Cancel. Nothing is opened here.
class CFactoryWaitDeviceDlg : public CDialog {
public:
  static constexpr unsigned kMessageCheck = 0x8006;

  CFactoryWaitDeviceDlg(std::vector<std::string> deviceNames, std::vector<uint16_t> productIds);
  ~CFactoryWaitDeviceDlg() override;

  static DialogTemplate MakeTemplate();

  // What an arrival leads to: true when the dialog should check for the device.
  static bool IsKnownArrival(const std::string& devicePath, const std::vector<uint16_t>& productIds);

protected:
  bool OnInitDialog() override;
  bool OnMessage(unsigned message, uintptr_t wParam, intptr_t lParam) override;
  void OnDestroy() override;

private:
  void OnArrival(const notify::DeviceNotification& notification);

  std::vector<std::string> deviceNames_;
  std::vector<uint16_t> productIds_;
  std::unique_ptr<CDeviceChangeListener> listener_;
};
