/*
 * Checks how millimetre text becomes micrometres. Entries outside 355.6 to 1000 mm give no value,
 * and so do blank, negative, non-numeric and overflowing text; digits finer than a micrometre are
 * cut, not rounded.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scanner/DocumentLength.h"

namespace {

TEST(DocumentLength, EntriesAreCheckedAgainstTheBounds) {
  struct Case {
    const char* entry;
    std::optional<uint32_t> written;
  };
  // "1000.0009" passes because the fourth decimal is dropped first, leaving exactly 1000000. "
  // 420.25mm" shows that surrounding space and a unit suffix are accepted.
  const Case cases[] = {
      {"355.6", 355600},    {"355.5", std::nullopt}, {"1000", 1000000},  {"1000.1", std::nullopt},
      {"1000.0009", 1000000}, {"500", 500000},      {" 420.25mm", 420250}, {"-500", std::nullopt},
      {"", std::nullopt},   {"abc", std::nullopt},   {"99999999999999999999", std::nullopt},
      {"355.6999", 355699},
  };
  for (const Case& c : cases) EXPECT_EQ(DocumentLengthFromEntry(c.entry), c.written) << c.entry;
}

TEST(DocumentLength, FractionOfAMicrometreIsDropped) {
  EXPECT_EQ(MillimetreTextToMicrometres("0.0019"), 1);
  EXPECT_EQ(MillimetreTextToMicrometres("12.3"), 12300);
  EXPECT_EQ(MillimetreTextToMicrometres("+7."), 7000);
}

}  // namespace
