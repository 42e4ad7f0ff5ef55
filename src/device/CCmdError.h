#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "device/CMsgBuffer.h"

// A failed scanner command. Thrown by value and caught by const reference; it is also a
// message (it travels through the scan stream's queues as a std::unique_ptr<CMessage>).
//
// The buffer holds the raw result: nothing, a 32-bit code (4 bytes), or an 80-byte request
// image (request status at byte 1, 14 bytes of sense data from byte 64). Only an 80-byte
// image has sense data; every sense query answers zero otherwise.
class CCmdError : public CMsgBuffer, public std::exception {
public:
  static constexpr size_t kRequestImageSize = 80;
  static constexpr size_t kSenseOffset = 64;
  static constexpr size_t kSenseSize = 14;
  // The image's sense area has two spare bytes beyond the 14 that are decoded.
  static constexpr size_t kSenseAreaSize = kRequestImageSize - kSenseOffset;
  static constexpr size_t kStatusOffset = 1;
  static constexpr uint8_t kStatusCompleted = 1;
  static constexpr uint8_t kStatusCompletedWithError = 4;

  CCmdError() = default;
  // A request image as the ASPI transport gets it back, copied as it is.
  explicit CCmdError(std::span<const uint8_t, kRequestImageSize> requestImage);
  // Sense data as the Still Image transport gets it: builds a request image with status
  // "completed with error". Bytes beyond the image's sense area are dropped.
  CCmdError(const uint8_t* sense, size_t senseLength);
  // A numeric code with no sense data.
  explicit CCmdError(uint32_t code);
  // An error raised by the program itself; the origin text is what the user sees.
  explicit CCmdError(std::string originText);

  CCmdError(const CCmdError&) = default;
  CCmdError& operator=(const CCmdError&) = default;
  ~CCmdError() override = default;

  int32_t GetType() const override { return kMsgCmdError; }

  bool HasSense() const { return GetSize() == kRequestImageSize; }
  // Zeros when there is no sense data.
  std::array<uint8_t, kSenseSize> GetSenseBytes() const;
  uint8_t GetRequestStatus() const;
  uint8_t GetSenseKey() const;
  uint8_t GetASC() const;
  uint8_t GetASCQ() const;
  // ASC in the high byte, ASCQ in the low byte.
  uint16_t GetASCASCQ() const;
  bool IsSense(uint8_t key, uint8_t asc, uint8_t ascq) const;
  // Incorrect-length indicator: a read ended short (end of page for image reads).
  bool IsILI() const;
  // For a short read: the residue, the number of bytes not transferred.
  uint32_t GetInformation() const;
  // The code of an error made from a code; nothing for every other form.
  std::optional<uint32_t> GetCode() const;

  const std::string& GetOriginText() const { return origin_; }
  const std::string& GetDetailText() const { return detail_; }
  void SetDetailText(std::string detail) { detail_ = std::move(detail); }

  // The one-line, localised text that dialogs show.
  std::string GetErrorText() const;
  // GetErrorText() for std::exception handlers; valid until the next call on this object.
  const char* what() const noexcept override;

private:
  uint8_t SenseByte(size_t index) const;

  std::string origin_;
  std::string detail_;
  mutable std::string whatText_;
};
