#pragma once
#include <cstdint>

#include "scan/tagSETTING.h"

class CMessageLong;

// The scan setting record with the operations the message stream needs. The scanner
// object derives from it; scan threads work on copies (copy construction copies the
// record only).
class CSetting {
public:
  CSetting() : record_{} {}
  explicit CSetting(const tagSETTING& record) : record_(record) {}
  CSetting(const CSetting&) = default;
  CSetting& operator=(const CSetting&) = default;
  virtual ~CSetting() = default;

  // Maximum line width in pixels: x resolution x width numerator / denominator (0 while the
  // denominator is 0). Virtual so the scanner can narrow it for its sensor.
  virtual int32_t GetMaxWidth() const;
  // Maximum length in lines: y resolution x length numerator / denominator.
  int32_t GetMaxLength() const;
  // 2 when the first read mode flag is set, else 3 when the second is, else 1.
  int32_t GetReadMode() const;

  // Changes the field the message's setting code names. Answers false, changing nothing,
  // for any code that is not a setting code.
  bool Apply(const CMessageLong& message);
  bool Apply(int32_t code, int32_t value);

  tagSETTING& Record() { return record_; }
  const tagSETTING& Record() const { return record_; }

private:
  tagSETTING record_;
};
