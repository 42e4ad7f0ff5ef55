/*
 * Tests for the archive wrappers that load a long or string setting from the profile store,
 * remember the value as loaded, and on store write only when the current value differs from the
 * loaded one. Each test first builds a ScopedProfile, so every load and store goes to an empty
 * store of its own, and then reads that store directly to see what was written.
 */
#include <gtest/gtest.h>

#include "app/KdvArchiveStore.h"
#include "support/ScopedProfile.h"

using testsupport::ScopedProfile;

// Whether a store wrote is seen by changing the stored value behind the archive's back.

TEST(KdvArchive, LongIsWrittenOnlyWhenChangedAndThenOnEveryStore) {
  ScopedProfile profile;
  CKdvArchiveLong archive;
  // Nothing is stored yet, so the load returns the default 0, and that 0 becomes the loaded value
  // that later values are compared with.
  EXPECT_EQ(LoadArchiveLong(archive, "Firm Load", "AutoReset", 0), 0);
  EXPECT_FALSE(archive.IsModified());
  EXPECT_EQ(archive.GetSectionName(), "Firm Load");
  EXPECT_EQ(archive.GetValueName(), "AutoReset");

  StoreArchiveLong(archive);
  EXPECT_EQ(profile.Store().ReadLong("Firm Load", "AutoReset"), std::nullopt) << "unchanged value written";

  archive = 1;
  EXPECT_TRUE(archive.IsModified());
  StoreArchiveLong(archive);
  EXPECT_EQ(profile.Store().ReadLong("Firm Load", "AutoReset"), 1);

  // A value of 7 is planted behind the archive's back so that a skipped write shows up as 7 and a
  // real write shows up as 1.
  profile.Store().WriteLong("Firm Load", "AutoReset", 7);
  StoreArchiveLong(archive);
  // Storing does not make 1 the new loaded value, so the archive still counts as changed and
  // writes again.
  EXPECT_EQ(profile.Store().ReadLong("Firm Load", "AutoReset"), 1) << "second store must write again";

  // Setting it back to the loaded value makes it unchanged again.
  archive = 0;
  // The archive now equals its loaded 0, so the planted 7 must survive the store.
  profile.Store().WriteLong("Firm Load", "AutoReset", 7);
  StoreArchiveLong(archive);
  EXPECT_EQ(profile.Store().ReadLong("Firm Load", "AutoReset"), 7);
}

TEST(KdvArchive, StringComparesCaseSensitively) {
  ScopedProfile profile;
  profile.Store().WriteString("Restore", "InitalDir", "/data");
  CKdvArchiveString archive;
  EXPECT_EQ(LoadArchiveString(archive, "Restore", "InitalDir", ""), "/data");
  EXPECT_FALSE(archive.IsModified());

  // This differs from the loaded "/data" only in case, and that is enough to count as a change.
  archive = "/DATA";
  EXPECT_TRUE(archive.IsModified());
  StoreArchiveString(archive);
  EXPECT_EQ(profile.Store().ReadString("Restore", "InitalDir"), "/DATA");

  CKdvArchiveString copy;
  copy = archive;  // names, value and loaded value all travel
  EXPECT_EQ(copy.GetSectionName(), "Restore");
  EXPECT_EQ(copy.GetValueName(), "InitalDir");
  EXPECT_EQ(copy.GetValue(), "/DATA");
  EXPECT_EQ(copy.GetLoadedValue(), "/data");
  EXPECT_TRUE(copy.IsModified());
}

TEST(KdvArchive, LoadUsesTheDefaultForMissingOrMistypedValues) {
  ScopedProfile profile;
  profile.Store().WriteString("DumpDialog", "Dump Memory Size", "512");
  CKdvArchiveLong size;
  // The value exists but was written as a string, so reading it as a long falls back to the
  // default 256 rather than parsing "512".
  EXPECT_EQ(LoadArchiveLong(size, "DumpDialog", "Dump Memory Size", 256), 256);
  CKdvArchiveString address;
  EXPECT_EQ(LoadArchiveString(address, "DumpDialog", "Start Address", ""), "");
  EXPECT_EQ(address.GetArchiveType(), CKdvArchive::kTypeString);
  EXPECT_EQ(size.GetArchiveType(), CKdvArchive::kTypeLong);
  EXPECT_EQ(CKdvArchive().GetArchiveType(), CKdvArchive::kTypeNone);
  EXPECT_FALSE(CKdvArchive().IsModified());
}
