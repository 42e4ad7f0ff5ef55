#pragma once
#include <cstdint>
#include <optional>

#include "gui/framework/CDialog.h"

// "Double Feed Detection": the double-feed sensor's stored values (thickness, coefficient,
// target) and its emitter setting by hand, the live receive levels, and a thickness
// estimate from the calibration values. Numbers are shown and typed in decimal or
// hexadecimal.
class CInfraredDFDDlg : public CDialog {
public:
  static constexpr int kIdThickness = 1901;    // block bytes 4-5
  static constexpr int kIdCoefficient = 1902;  // block bytes 2-3
  static constexpr int kIdInitConvertor = 1903;  // block bytes 6-7
  static constexpr int kIdLight = 1904;        // emitter setting
  static constexpr int kIdChannel2 = 1905;
  static constexpr int kIdChannel3 = 1906;
  static constexpr int kIdDecimal = 1907;
  static constexpr int kIdHexadecimal = 1908;
  static constexpr int kIdSet = 1910;
  static constexpr int kIdRead = 1911;
  static constexpr int kIdCal = 1912;
  static constexpr int kIdCalResult = 1913;
  static constexpr int kIdClose = 2;

  static constexpr size_t kThicknessByte = 4;
  static constexpr size_t kCoefficientByte = 2;
  static constexpr size_t kInitConvertorByte = 6;

  CInfraredDFDDlg();
  static DialogTemplate MakeTemplate();

  // A typed number in the chosen base within 0 … highest; nullopt when it cannot be used.
  static std::optional<uint32_t> ParseEntry(std::string_view text, bool hexadecimal, uint32_t highest);
  static std::string FormatEntry(uint32_t value, bool hexadecimal);

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;

private:
  void ReadFromScanner();
  void ShowValues();
  void Set();
  void Calculate();
  bool Hexadecimal() const { return hexadecimal_; }
  void SwitchBase(bool hexadecimal);

  bool hexadecimal_ = false;
  uint16_t thickness_ = 0;
  uint16_t coefficient_ = 0;
  uint16_t initConvertor_ = 0;
  uint8_t light_ = 0;
  uint8_t channel2_ = 0;
  uint8_t channel3_ = 0;
};
