// The shared verdict lines of a check wizard run.
#include <gtest/gtest.h>

#include "check/CResultSet.h"

TEST(ResultSetTest, SettingAKeyAgainKeepsOneLineWithTheNewerValue) {
  CResultSet results;
  results.Set("CMOS Check", "NG");
  results.Set("CMOS Check", "OK");
  // Each line is the key, then ".result=", then the value.
  EXPECT_EQ(results.Lines(), std::vector<std::string>{"CMOS Check.result=OK"});
  EXPECT_EQ(results.Get("CMOS Check"), "OK");
}

// Get needs the exact key. A page that has only details under it gives an empty string, as does a
// key never set.
TEST(ResultSetTest, GetMatchesTheWholeKeyNotADetailOfIt) {
  CResultSet results;
  results.Set("Sensor Check.Sensor Off check", "OK");
  EXPECT_EQ(results.Get("Sensor Check"), "");
  EXPECT_EQ(results.Get("Sensor Check.Sensor Off check"), "OK");
  EXPECT_EQ(results.Get("Motor Check"), "");
}

// Setting the bare page key drops the keys under that page's prefix. The Motor Check detail has
// the same suffix but a different page, so it stays.
TEST(ResultSetTest, APagesVerdictReplacesItsDetails) {
  CResultSet results;
  results.Set("Sensor Check.Sensor Off check", "OK");
  results.Set("Motor Check.Sensor Off check", "OK");
  results.Set("Sensor Check", "NG");
  EXPECT_EQ(results.Lines(),
            (std::vector<std::string>{"Motor Check.Sensor Off check.result=OK", "Sensor Check.result=NG"}));
}

// Remove takes the page line and its details together. Clear then leaves no lines at all.
TEST(ResultSetTest, RemovingAPageTakesItsDetailsAndLeavesOtherPages) {
  CResultSet results;
  results.Set("Sensor Check.Sensor Off check", "OK");
  results.Set("Sensor Check", "OK");
  results.Set("Motor Check", "NG");
  results.Remove("Sensor Check");
  EXPECT_EQ(results.Lines(), std::vector<std::string>{"Motor Check.result=NG"});
  results.Clear();
  EXPECT_TRUE(results.Lines().empty());
}

TEST(ResultSetTest, AllPassedIsFalseAsSoonAsAnyValueIsNG) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> lines;
    bool passed;
  };
  // An empty set counts as passed. Only a value equal to "NG" fails it, whether under a page key
  // or a detail key.
  const Case cases[] = {
      {{}, true},
      {{{"Sensor Check", "OK"}, {"Motor Check", "OK"}}, true},
      {{{"Sensor Check", "OK"}, {"CMOS Check.Front Red LED Response test - Back Red data", "NG"}}, false},
      {{{"Motor Check", "NG"}}, false},
      // Free text that merely contains NG is not a failure.
      {{{"Motor Check.note", "NGX"}}, true},
  };
  for (const Case& c : cases) {
    CResultSet results;
    for (const auto& [key, value] : c.lines) results.Set(key, value);
    // The failure message prints the case's key and value pairs so the failing case can be told
    // apart.
    EXPECT_EQ(results.AllPassed(), c.passed) << ::testing::PrintToString(c.lines);
  }
}
