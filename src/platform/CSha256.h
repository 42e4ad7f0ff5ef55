#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// SHA-256 (FIPS 180-4). Small and dependency-free: the tool only hashes access words.
class CSha256 {
public:
  using Digest = std::array<uint8_t, 32>;

  CSha256();
  void Update(const void* data, size_t size);
  void Update(std::string_view text) { Update(text.data(), text.size()); }
  // Pads, finishes and returns the digest; the object must not be updated afterwards.
  Digest Final();

  static Digest Hash(std::string_view text);
  // Lower-case hexadecimal digest of the bytes of text.
  static std::string HexDigest(std::string_view text);

private:
  void Compress(const uint8_t* block);

  std::array<uint32_t, 8> m_state;
  std::array<uint8_t, 64> m_block{};
  size_t m_blockUsed = 0;
  uint64_t m_totalBytes = 0;
};
