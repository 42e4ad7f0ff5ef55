/*
 * Checks CSha256 against known digests, checks that piecewise Update calls give the same digest as
 * one call, and checks that AccessWordLine hashes a word after upper-casing it, prefixed with
 * "sha256:".
 */
#include <gtest/gtest.h>

#include <string>

#include "app/UserLevel.h"
#include "platform/CSha256.h"

TEST(CSha256, KnownAnswerVectors) {
  struct Case { std::string message; const char* digest; };
  // Covers the empty message, multi-block messages, one million bytes, and the 55/56-byte boundary
  // where the length no longer fits in the last block.
  const Case cases[] = {
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      // 55 and 56 bytes: the padding needs one more block from 56 on.
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CSha256::HexDigest(c.message), c.digest) << "length " << c.message.size();
  }
}

TEST(CSha256, PiecewiseUpdatesGiveTheSameDigest) {
  const std::string message(1000, 'x');
  // Piece sizes straddle the 64-byte block size. substr shortens the last piece when fewer bytes
  // remain.
  for (size_t piece : {1u, 7u, 63u, 64u, 65u, 999u}) {
    CSha256 sha;
    for (size_t pos = 0; pos < message.size(); pos += piece) {
      sha.Update(std::string_view(message).substr(pos, piece));
    }
    EXPECT_EQ(sha.Final(), CSha256::Hash(message)) << "pieces of " << piece;
  }
}

TEST(AccessWordLine, HashesTheWordInUpperCase) {
  // The line the development INI carries for its demonstration service word.
  const char* expected = "sha256:d84d3d5fcbd53ff1dcab07b5f6f4e90541c917f67f5bac56d281afa19997a21d";
  EXPECT_EQ(AccessWordLine("KX-SERVICE"), expected);
  // Mixed case gives the same line, because the word is upper-cased before hashing.
  EXPECT_EQ(AccessWordLine("kx-Service"), expected);
}
