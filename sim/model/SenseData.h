#pragma once
// Fixed-format sense data as the device keeps it after a failed command.
#include <cstdint>
#include <string>
#include <vector>

namespace sim {

struct SenseData {
  uint8_t key = 0;
  uint8_t asc = 0;
  uint8_t ascq = 0;
  bool ili = false;          // incorrect length: a short transfer, residue in information
  uint32_t information = 0;  // big-endian in bytes 3-6

  static constexpr size_t kFullLength = 18;

  // CHECK CONDITION is reported whenever something other than "no sense" is held or the
  // length indicator is set (a short read carries key 0 with ILI).
  bool IsFailure() const { return key != 0 || asc != 0 || ili; }
  // The fixed-format bytes, cut to the caller's allocation length.
  std::vector<uint8_t> Encode(size_t allocationLength) const;
  std::string Describe() const;  // "5/24/00" style, for logs and the control interface

  bool operator==(const SenseData&) const = default;
};

// The conditions this device reports.
namespace sense {
inline constexpr SenseData kInvalidCdb{5, 0x24, 0x00};
inline constexpr SenseData kInvalidOpcode{5, 0x20, 0x00};
inline constexpr SenseData kParameterListLength{5, 0x1A, 0x00};
inline constexpr SenseData kInvalidParameterField{5, 0x26, 0x00};
inline constexpr SenseData kCommandSequence{5, 0x2C, 0x00};
inline constexpr SenseData kTooManyWindows{5, 0x2C, 0x01};
inline constexpr SenseData kNoPaper{3, 0x3A, 0x00};
inline constexpr SenseData kPaperJam{3, 0x80, 0x00};
inline constexpr SenseData kCoverOpen{3, 0x80, 0x01};
inline constexpr SenseData kPaperJamInPath{3, 0x80, 0x02};
inline constexpr SenseData kFlashWriteError{3, 0x0C, 0x00};
inline constexpr SenseData kHardwareFault{4, 0x80, 0x04};
}  // namespace sense

}  // namespace sim
