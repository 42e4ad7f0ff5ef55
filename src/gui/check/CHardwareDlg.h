#pragma once
#include <array>

#include "app/CKdvArchiveString.h"
#include "gui/framework/CDialog.h"

// "Hardware": read or write single bytes, 16-bit words and 32-bit double words of the
// scanner's registers at typed hexadecimal addresses. OK keeps the addresses for next time.
class CHardwareDlg : public CDialog {
public:
  // One row: address edit, R, W, value edit; the width in bytes.
  struct Row {
    int address;
    int read;
    int write;
    int value;
    int width;
  };
  static constexpr std::array<Row, 9> kRows = {{
      {1026, 1027, 1028, 1029, 1},
      {1030, 1031, 1032, 1033, 2},
      {1050, 1051, 1052, 1053, 2},
      {1054, 1055, 1056, 1057, 2},
      {1058, 1059, 1060, 1061, 2},
      {1034, 1035, 1036, 1037, 4},
      {1038, 1039, 1040, 1041, 4},
      {1042, 1043, 1044, 1045, 4},
      {1046, 1047, 1048, 1049, 4},
  }};
  static constexpr int kIdClose = kIdCancel;
  static constexpr int kIdMemory = 1089;
  static constexpr const char* kInvalidParam = "Invalid param";

  CHardwareDlg();
  static DialogTemplate MakeTemplate();

protected:
  bool OnInitDialog() override;
  void OnCommand(int id, int code) override;
  void OnOK() override;

private:
  void Read(const Row& row);
  void Write(const Row& row);

  // Byte row, then words 0..4 and double words 0..4; the two "0" values belong to no row.
  CKdvArchiveString byteAddress_;
  std::array<CKdvArchiveString, 5> wordAddress_;
  std::array<CKdvArchiveString, 5> dwordAddress_;
};
