#pragma once
#include "scanner/CScanner.h"

// The scanner as the application builds it. Its sensors lose a margin of the line: the
// usable line width is the setting record's maximum less 256 / 512 pixels at 300 / 600 dpi,
// or less 40 / 80 with the line-width mode of sensor versions 2 and 3.
class CScannerKestrel : public CScanner {
public:
  CScannerKestrel() = default;

  int32_t GetMaxWidth() const override;
};
