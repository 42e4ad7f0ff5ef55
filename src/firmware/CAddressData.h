#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "device/CByteArray.h"
#include "device/CMessage.h"

// An address with a block of bytes: one line of a firmware file, one flash block, one
// piece of a memory dump. It also travels through the message queues (type 6).
//
// Records read from a file keep the hexadecimal text of their data and decode it only when
// the bytes are first needed (DecodeData), so reading a large file only splits lines.
class CAddressData : public CMessage {
public:
  // An empty record: address 0, no data; it takes part in nothing.
  CAddressData() = default;
  // With bytes: a decoded copy of them. Without: length bytes of FFh, the erased value of
  // flash (counted as not decoded, but there is no text to decode either).
  CAddressData(uint32_t address, const uint8_t* bytes, size_t length);
  CAddressData(const CAddressData&) = default;
  CAddressData& operator=(const CAddressData&) = default;

  int32_t GetType() const override { return kMsgAddressData; }

  uint32_t GetAddress() const { return address_; }
  // The data buffer's length once decoded (or built from memory), else half the source length.
  size_t GetLength() const;
  // Address + length, wide enough not to wrap at the top of the address space.
  uint64_t GetEndAddress() const { return uint64_t{address_} + GetLength(); }
  bool IsDecoded() const { return decoded_; }
  bool IsEmpty() const { return GetLength() == 0; }

  // The data; empty for a file record that is not decoded yet.
  const CByteArray& Data() const { return data_; }
  CByteArray& Data() { return data_; }

  // What a file line brings: the data check its checksum demands and the data characters.
  uint8_t GetExpectedCheck() const { return expectedCheck_; }
  const std::string& GetSourceText() const { return sourceText_; }
  size_t GetSourceLength() const { return sourceText_.size(); }
  // The file line the record came from (1-based); 0 for records built in memory.
  size_t GetLineNumber() const { return lineNumber_; }
  // A line whose fields could not be read (too short for its address, characters that are
  // no hex digits): it fails when it is decoded.
  bool IsMalformed() const { return malformed_; }

  // Makes this a record of a file line whose data are still text.
  void SetSource(uint32_t address, uint8_t expectedCheck, std::string sourceText, size_t lineNumber);
  void SetMalformed(size_t lineNumber);
  // Stores decoded bytes in place of the text (which is dropped).
  void SetDecoded(CByteArray data);

  // Takes the other record's address and data.
  void CopyFrom(const CAddressData& other);
  // The number of bytes both records cover.
  size_t OverlapLength(const CAddressData& other) const;
  // Copies the other record's bytes that fall into this record, at the same addresses.
  // Only decoded bytes are copied; returns how many.
  size_t MergeFrom(const CAddressData& other);
  // The two data buffers agree byte for byte over the shorter length.
  bool DataEquals(const CAddressData& other) const;

private:
  uint32_t address_ = 0;
  CByteArray data_;
  uint8_t expectedCheck_ = 0;
  std::string sourceText_;
  bool decoded_ = false;
  bool malformed_ = false;
  size_t lineNumber_ = 0;
};
