/*
 * Checks CCDB command blocks. Construction copies the given number of bytes from a template, or
 * fills zeros when there is none. The multi-byte setters write big-endian and throw when the field
 * would pass the block's end. Each named subclass has its own length and template, and instances
 * share no storage. NonZeroBytes lets each block be compared as a sparse map from offset to byte.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <typeindex>

#include "device/CCDB.h"
#include "device/CCDB_AdjustData.h"
#include "device/CCDB_DefineAddScanModeData.h"
#include "device/CCDB_DefineFilterScanModeData.h"
#include "device/CCDB_DefineImprinterScanModeData.h"
#include "device/CCDB_DefineScanModeData.h"
#include "device/CCDB_DefineTimeDateScanModeData.h"
#include "device/CCDB_LightAdjMode.h"
#include "device/CCDB_Read.h"
#include "device/CCDB_SendShading.h"
#include "device/CCDB_SetWindow.h"
#include "device/CCDB_SetWindowData.h"

namespace {

// An all-zero block gives an empty map, which is how AdjustData and LightAdjMode are described
// below.
std::map<size_t, uint8_t> NonZeroBytes(const CCDB& block) {
  std::map<size_t, uint8_t> bytes;
  for (size_t i = 0; i < block.GetSize(); ++i)
    if (block[i] != 0) bytes[i] = block[i];
  return bytes;
}

}  // namespace

TEST(CCDB, CopiesTheTemplateAndItsLengthOnly) {
  const uint8_t tmpl[] = {0x12, 0x01, 0xF0, 0x00, 0x1E, 0x00, 0xEE};
  // The length argument, not the array's size, bounds the copy.
  CCDB block(tmpl, 6);  // the trailing byte lies beyond the block
  EXPECT_EQ(block.Vector(), (std::vector<uint8_t>{0x12, 0x01, 0xF0, 0x00, 0x1E, 0x00}));
  EXPECT_EQ(block.GetOperationCode(), 0x12);
  EXPECT_EQ(block.GetType(), kMsgBuffer);

  // A null template with length 10 gives ten zero bytes, and a zero-length block reports operation
  // code 0 instead of failing.
  CCDB none(nullptr, 10);
  EXPECT_EQ(none.Vector(), std::vector<uint8_t>(10, 0));
  EXPECT_EQ(CCDB(nullptr, 0).GetOperationCode(), 0);
}

TEST(CCDB, TransferLengthAndAddressFieldsAreBigEndian) {
  static constexpr uint8_t kReadFlash[10] = {0x2E};
  CCDB block(kReadFlash, sizeof kReadFlash);
  // 0x10080000 at offset 2 fills bytes 2 to 5 with 10 08 00 00. 1048576 is 0x100000, which fills
  // bytes 6 to 8 with 10 00 00.
  block.Set32(2, 0x10080000);
  block.Set24(6, 1048576);
  EXPECT_EQ(block.Vector(),
            (std::vector<uint8_t>{0x2E, 0, 0x10, 0x08, 0x00, 0x00, 0x10, 0x00, 0x00, 0}));
  // A 24-bit field at offset 8 needs bytes 8 to 10, one past the 10-byte block.
  EXPECT_THROW(block.Set24(8, 0), std::out_of_range);
}

TEST(CCDB, NamedClassesCarryTheirTemplates) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<CCDB>()> make;
    size_t length;
    std::map<size_t, uint8_t> nonZero;
  };
  // Each case gives the block's length and every non-zero byte of its fresh template. Any other
  // non-zero byte fails the map comparison.
  const Case cases[] = {
      {"Read", [] { return std::make_unique<CCDB_Read>(); }, 10, {{0, 0x28}}},
      {"SetWindow", [] { return std::make_unique<CCDB_SetWindow>(); }, 10, {{0, 0x24}, {8, 52}}},
      {"SetWindowData", [] { return std::make_unique<CCDB_SetWindowData>(); }, 52,
       {{7, 0x2C}, {38, 0x10}}},
      {"DefineScanModeData", [] { return std::make_unique<CCDB_DefineScanModeData>(); }, 20,
       {{4, 0x32}, {5, 0x0E}, {7, 1}}},
      {"DefineFilterScanModeData",
       [] { return std::make_unique<CCDB_DefineFilterScanModeData>(); }, 20,
       {{4, 0x36}, {5, 0x0E}, {7, 3}}},
      {"DefineAddScanModeData", [] { return std::make_unique<CCDB_DefineAddScanModeData>(); }, 20,
       {{4, 0x30}, {5, 0x0E}}},
      {"DefineImprinterScanModeData",
       [] { return std::make_unique<CCDB_DefineImprinterScanModeData>(); }, 90,
       {{4, 0x34}, {5, 0x54}}},
      {"DefineTimeDateScanModeData",
       [] { return std::make_unique<CCDB_DefineTimeDateScanModeData>(); }, 20,
       {{4, 0x37}, {5, 0x0E}}},
      {"AdjustData", [] { return std::make_unique<CCDB_AdjustData>(); }, 40, {}},
      {"LightAdjMode", [] { return std::make_unique<CCDB_LightAdjMode>(); }, 176, {}},
      {"SendShading", [] { return std::make_unique<CCDB_SendShading>(); }, 10, {{0, 0x2A}}},
  };
  std::set<std::type_index> types;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<CCDB> block = c.make();
    EXPECT_EQ(block->GetSize(), c.length);
    EXPECT_EQ(NonZeroBytes(*block), c.nonZero);
    // typeid on the dereferenced block gives the dynamic type, so two subclasses with equal bytes
    // would still count as two.
    types.insert(typeid(*block));
  }
  // Each class is told apart by its run-time type, not only by its bytes.
  EXPECT_EQ(types.size(), std::size(cases));
}

TEST(CCDB, BlocksAreIndependentCopiesOfTheTemplate) {
  CCDB_Read first;
  first.Set8(2, 0x8C);
  first.Set24(6, 128);
  const CCDB_Read second;
  // Writing into one instance left a new instance with only its template byte, so the writes did
  // not reach a shared template.
  EXPECT_EQ(NonZeroBytes(second), (std::map<size_t, uint8_t>{{0, 0x28}}));
}
