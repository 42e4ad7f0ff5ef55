#pragma once
#include <cstddef>
#include <stdexcept>
#include <string>

// A firmware file that cannot be used: it could not be opened or read, or one of its
// records is damaged. The firmware load reports every such failure the same way
// ("Failure Loading"); the text here says what exactly was wrong, for the log and for
// front ends that can show more than a message box.
class CFirmwareFileError : public std::runtime_error {
public:
  // kNoData: the file holds nothing for the scanner's flash.
  enum class Kind { kOpen, kRead, kRecord, kNoData };

  // kOpen / kRead: code is the system error number. kRecord: code is the line number.
  // kNoData: code is 0.
  CFirmwareFileError(Kind kind, int code, const std::string& text)
      : std::runtime_error(text), kind_(kind), code_(code) {}

  Kind GetKind() const { return kind_; }
  // The system error number (open and read failures).
  int GetErrorNumber() const { return kind_ == Kind::kOpen || kind_ == Kind::kRead ? code_ : 0; }
  // The 1-based line of the damaged record (record failures); 0 when not known.
  size_t GetLineNumber() const { return kind_ == Kind::kRecord ? static_cast<size_t>(code_) : 0; }

private:
  Kind kind_;
  int code_;
};
