/*
 * Tests COptions, whose members are archives bound to named values in one profile section,
 * "Scanner" by default. SerializeOptions(true) loads the members from the store, and
 * SerializeOptions(false) stores them. Table() describes each option: its long or string member
 * pointer, value name, default and whether it may be stored. ScopedProfile gives each test its own
 * empty store.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "app/COptions.h"
#include "support/ScopedProfile.h"

using testsupport::ScopedProfile;

TEST(COptions, EmptyStoreGivesTheDefaults) {
  ScopedProfile profile;
  COptions options;
  options.SerializeOptions(true);
  EXPECT_EQ(options.xResolution, 600);
  EXPECT_EQ(options.yResolution, 600);
  EXPECT_EQ(options.windowWidthDefault, 5104);
  EXPECT_EQ(options.windowLengthDefault, 1000);
  EXPECT_EQ(options.scanningSide, 1);
  EXPECT_EQ(options.compoDefaultValue, 2);
  EXPECT_EQ(options.rgbDefaultValue, 16);
  EXPECT_EQ(options.gainTarget1, 3904);
  EXPECT_EQ(options.offsetMin, 10);
  EXPECT_EQ(options.dfdDefaultReceiveLight, 107);
  EXPECT_EQ(options.logFile.GetValue(), "");
  // Each entry has either a long or a string member. Both are viewed through their common
  // CKdvArchive base to check the section, the value name and that loading left them unmodified.
  for (const COptions::OptionInfo& option : COptions::Table()) {
    const CKdvArchive& archive = option.longMember ? static_cast<const CKdvArchive&>(options.*option.longMember)
                                                   : options.*option.stringMember;
    EXPECT_EQ(archive.GetSectionName(), "Scanner") << option.valueName;
    EXPECT_EQ(archive.GetValueName(), option.valueName);
    EXPECT_FALSE(archive.IsModified()) << option.valueName;
  }
  // Loading from an empty store writes nothing, and neither does storing it unchanged.
  options.SerializeOptions(false);
  // Storing options that were loaded and never changed creates no profile file.
  EXPECT_FALSE(std::filesystem::exists(profile.Store().FilePath()));
}

TEST(COptions, LoadsStoredValues) {
  ScopedProfile profile;
  profile.Store().WriteLong("Scanner", "XResolution", 300);
  profile.Store().WriteLong("Scanner", "DFD Default Paper", 77);
  profile.Store().WriteString("Scanner", "Checker Log File", "/var/log/check.txt");
  COptions options;
  options.SerializeOptions(true);
  EXPECT_EQ(options.xResolution, 300);
  EXPECT_EQ(options.yResolution, 600);
  EXPECT_EQ(options.dfdDefaultPaper, 77);
  EXPECT_EQ(options.checkerLogFile.GetValue(), "/var/log/check.txt");
}

TEST(COptions, StoreWritesEveryChangedOptionButNeverTheDoubleFeedDefaults) {
  ScopedProfile profile;
  profile.Store().WriteLong("Scanner", "DFD Default Target", 90);
  COptions options;
  options.SerializeOptions(true);
  // Change every option.
  for (const COptions::OptionInfo& option : COptions::Table()) {
    // Every long is set to its default plus 1000 and every string to its value name plus ".txt",
    // so each stored value can be traced back to its option.
    if (option.longMember) (options.*option.longMember) = option.longDefault + 1000;
    else (options.*option.stringMember) = std::string(option.valueName) + ".txt";
  }
  options.SerializeOptions(false);

  std::set<std::string> notStored;
  for (const COptions::OptionInfo& option : COptions::Table()) {
    if (option.longMember) {
      auto stored = profile.Store().ReadLong("Scanner", option.valueName);
      if (!stored) {
        notStored.insert(option.valueName);
      } else if (option.stored) {
        EXPECT_EQ(*stored, option.longDefault + 1000) << option.valueName;
      }
    } else {
      EXPECT_EQ(profile.Store().ReadString("Scanner", option.valueName), std::string(option.valueName) + ".txt");
    }
  }
  // Exactly these four double-feed defaults are never written, because the store has no value for
  // any of them.
  EXPECT_EQ(notStored, (std::set<std::string>{"DFD Default Thickness", "DFD Default Paper",
                                              "DFD Default Receive Light", "DFD Default Target Light Range"}));
  EXPECT_EQ(profile.Store().ReadLong("Scanner", "DFD Default Target"), 90) << "kept what was stored";

  // The next run sees the stored values and the double-feed defaults as they were.
  COptions nextRun;
  nextRun.SerializeOptions(true);
  // 600 + 1000 = 1600 comes back from the store. The thickness keeps its default of 100, since it
  // was never written.
  EXPECT_EQ(nextRun.xResolution, 1600);
  EXPECT_EQ(nextRun.dfdDefaultTarget, 90);
  EXPECT_EQ(nextRun.dfdDefaultThickness, 100);
}

TEST(COptions, StoreWritesOnlyWhatChanged) {
  ScopedProfile profile;
  COptions options;
  options.SerializeOptions(true);
  options.scaleMax = 5;
  options.SerializeOptions(false);
  EXPECT_EQ(profile.Store().ReadLong("Scanner", "Scale Max"), 5);
  // Only the changed option is written. Untouched longs and strings stay absent.
  EXPECT_EQ(profile.Store().ReadLong("Scanner", "User Scale Max"), std::nullopt);
  EXPECT_EQ(profile.Store().ReadString("Scanner", "Log File"), std::nullopt);
}

TEST(COptions, SectionCanBeChangedBeforeLoading) {
  ScopedProfile profile;
  profile.Store().WriteLong("Scanner2", "Gain Max", 200);
  COptions options;
  // The section must be changed before loading. It then applies to both loading and storing, and
  // "Scanner" gets nothing.
  options.SetOptionsSection("Scanner2");
  options.SerializeOptions(true);
  EXPECT_EQ(options.gainMax, 200);
  options.gainMin = 4;
  options.SerializeOptions(false);
  EXPECT_EQ(profile.Store().ReadLong("Scanner2", "Gain Min"), 4);
  EXPECT_EQ(profile.Store().ReadLong("Scanner", "Gain Min"), std::nullopt);
}
