/*
 * Checks that RegistMillimetres parses typed millimetres into dots and shows dots again as
 * millimetres. Here 1.0 gives 24 dots, 2.54 gives 60, and ±1387.1 is the largest accepted value.
 * Empty text, a comma, letters and exponent form are rejected.
 */
#include <gtest/gtest.h>

#include "adjust/RegistMillimetres.h"

namespace {

TEST(RegistMillimetresTest, TypedMillimetresBecomeDots) {
  struct Case {
    const char* text;
    std::optional<int16_t> dots;
  };
  for (Case c : {Case{"0", 0}, Case{"1.0", 24}, Case{"2.54", 60}, Case{"-2.54", -60}, Case{" 4.2 ", 99},
                 Case{"0.1", 2}, Case{"1387.1", 32766}, Case{"1387.2", std::nullopt},
                 Case{"-1387.1", -32766}, Case{"-1387.2", std::nullopt}, Case{"", std::nullopt}, Case{"1,5", std::nullopt},
                 Case{"abc", std::nullopt}, Case{"1e3", std::nullopt}}) {
    EXPECT_EQ(RegistMillimetres::ParseDots(c.text), c.dots) << c.text;
  }
}

TEST(RegistMillimetresTest, DotsShownWithOneDecimal) {
  struct Case {
    int32_t dots;
    const char* text;
  };
  // The text is truncated toward zero, so 60 dots shows as 2.5 and -1 shows as 0.0.
  for (Case c : {Case{0, "0.0"}, Case{24, "1.0"}, Case{60, "2.5"}, Case{-60, "-2.5"}, Case{100, "4.2"},
                 Case{-1, "0.0"}, Case{32767, "1387.1"}}) {
    EXPECT_EQ(RegistMillimetres::Text(c.dots), c.text) << c.dots;
  }
}

}  // namespace
