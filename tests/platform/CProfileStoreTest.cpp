/*
 * Tests CProfileStore, which keeps values in one JSON file in a folder. In that file, each
 * application name is a top-level object holding sections of integer or string values. Names match
 * regardless of case and keep the spelling of their first write. Values of another type read as
 * missing, and a damaged file reads as empty and is copied aside. A write rewrites the whole file
 * so that values from other store objects survive. FolderForRegistryKey turns a
 * backslash-separated key into a folder under the user's configuration directory.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/CProfileStore.h"
#include "support/TestFolder.h"
#include "support/ScopedEnv.h"

using testsupport::TestFolder;
using testsupport::ScopedEnv;

namespace {

// The application name is the top-level key of the JSON document.
constexpr const char* kApp = "M410/400 Tool";

}  // namespace

TEST(CProfileStore, IntegersAndStringsRoundTripAcrossStoreObjects) {
  TestFolder folder;
  CProfileStore writer(folder.Path() / "a" / "b", kApp);  // folders are made on first write
  EXPECT_TRUE(writer.WriteLong("Scanner", "XResolution", 300));
  EXPECT_TRUE(writer.WriteLong("Scanner", "Negative", -7));
  EXPECT_TRUE(writer.WriteString("Firm Load", "LastFile", "/home/u/fw 1.mot"));
  // An empty section name is accepted like any other.
  EXPECT_TRUE(writer.WriteString("", "TesselFile", "t.tif"));

  CProfileStore reader(folder.Path() / "a" / "b", kApp);
  EXPECT_EQ(reader.ReadLong("Scanner", "XResolution"), 300);
  EXPECT_EQ(reader.ReadLong("Scanner", "Negative"), -7);
  EXPECT_EQ(reader.ReadString("Firm Load", "LastFile"), "/home/u/fw 1.mot");
  EXPECT_EQ(reader.ReadString("", "TesselFile"), "t.tif");
  // The Get variants return the given default when the value is absent.
  EXPECT_EQ(reader.GetLong("Scanner", "Missing", 42), 42);
  EXPECT_EQ(reader.GetString("Nowhere", "Missing", "dflt"), "dflt");
  // Another application below the same key sees none of it.
  CProfileStore other(folder.Path() / "a" / "b", "Other Tool");
  EXPECT_EQ(other.ReadLong("Scanner", "XResolution"), std::nullopt);
}

TEST(CProfileStore, NamesMatchWithoutRegardToCaseAndKeepTheirFirstSpelling) {
  TestFolder folder;
  CProfileStore store(folder.Path(), kApp);
  store.WriteLong("General", "WRITELOG", 1);
  EXPECT_EQ(store.ReadLong("general", "WriteLog"), 1);
  store.WriteLong("GENERAL", "writelog", 0);
  EXPECT_EQ(store.ReadLong("General", "WRITELOG"), 0);

  auto document = nlohmann::json::parse(folder.Read(CProfileStore::kFileName));
  ASSERT_TRUE(document[kApp].contains("General"));
  // The second write, spelled differently, replaced the value but kept the first spelling as the
  // only key.
  EXPECT_EQ(document[kApp]["General"].size(), 1u);
  EXPECT_EQ(document[kApp]["General"]["WRITELOG"], 0);
}

TEST(CProfileStore, ValuesOfAnotherTypeReadAsMissing) {
  TestFolder folder;
  // ReadLong accepts only integers within 32 bits. The test holds values just past both ends, a
  // real, a boolean and a numeric string.
  folder.Write(CProfileStore::kFileName, R"({"M410/400 Tool": {"Scanner": {
      "Text": "600", "Big": 4294967296, "Low": -2147483649, "Real": 1.5, "Flag": true,
      "Max": 2147483647, "Min": -2147483648}}})");
  CProfileStore store(folder.Path(), kApp);
  for (const char* name : {"Text", "Big", "Low", "Real", "Flag"}) {
    EXPECT_EQ(store.ReadLong("Scanner", name), std::nullopt) << name;
  }
  EXPECT_EQ(store.ReadLong("Scanner", "Max"), 2147483647);
  // Written as -2147483647 - 1 because 2147483648 does not fit in int as a literal.
  EXPECT_EQ(store.ReadLong("Scanner", "Min"), -2147483647 - 1);
  // There is no conversion between types: a number never reads as a string.
  EXPECT_EQ(store.ReadString("Scanner", "Big"), std::nullopt);
  EXPECT_EQ(store.ReadString("Scanner", "Text"), "600");
  // A write replaces the value whatever its old type.
  store.WriteLong("Scanner", "Text", 5);
  EXPECT_EQ(store.ReadLong("Scanner", "Text"), 5);
}

TEST(CProfileStore, DamagedFileReadsAsDefaultsAndIsKeptAside) {
  // The cases are a cut-short file, a top-level array, a section that is not an object, bytes that
  // are not valid text, and an empty file.
  const char* damaged[] = {
      "{\"M410/400 Tool\": {\"Scanner\": {\"XResolution\": 3",  // cut short
      "[1, 2, 3]",
      "{\"M410/400 Tool\": {\"Scanner\": 5}}",
      "\xff\xfe garbage",
      "",
  };
  for (const char* text : damaged) {
    TestFolder folder;
    folder.Write(CProfileStore::kFileName, text);
    CProfileStore store(folder.Path(), kApp);
    EXPECT_EQ(store.GetLong("Scanner", "XResolution", 600), 600) << text;
    // The damaged text is kept byte for byte under the file name plus kDamagedSuffix.
    EXPECT_EQ(folder.Read(std::string(CProfileStore::kFileName) + CProfileStore::kDamagedSuffix), text);
    // The next write starts a sound file.
    EXPECT_TRUE(store.WriteLong("Scanner", "XResolution", 300));
    EXPECT_EQ(store.ReadLong("Scanner", "XResolution"), 300);
    EXPECT_EQ(folder.Read(std::string(CProfileStore::kFileName) + CProfileStore::kDamagedSuffix), text)
        << "the damaged copy must survive the rewrite";
  }
}

TEST(CProfileStore, WritesReplaceTheFileWholeAndKeepOtherWritersValues) {
  TestFolder folder;
  CProfileStore first(folder.Path(), kApp);
  CProfileStore second(folder.Path(), kApp);  // as another tool process would
  first.WriteLong("Scanner", "A", 1);
  // Each write keeps values that another object wrote since, so no store writes from a stale copy.
  second.WriteLong("Scanner", "B", 2);
  first.WriteString("General", "Key", "k");
  EXPECT_EQ(second.ReadLong("Scanner", "A"), 1);
  EXPECT_EQ(first.ReadLong("Scanner", "B"), 2);
  EXPECT_EQ(second.ReadString("General", "Key"), "k");
  // No temporary file is left behind, and the file is the user's alone.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == CProfileStore::kFileName || name == "profile.lock") << name;
  }
  auto permissions = std::filesystem::status(folder / CProfileStore::kFileName).permissions();
  // The file is readable and writable by its owner alone (0600).
  EXPECT_EQ(permissions & std::filesystem::perms::all, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(CProfileStore, UnreadableFileIsNotOverwritten) {
  TestFolder folder;
  // A folder where the file should be: nothing can be read, so nothing may be replaced.
  std::filesystem::create_directory(folder / CProfileStore::kFileName);
  CProfileStore store(folder.Path(), kApp);
  EXPECT_EQ(store.GetLong("Scanner", "A", 9), 9);
  EXPECT_FALSE(store.WriteLong("Scanner", "A", 1));
  EXPECT_TRUE(std::filesystem::is_directory(folder / CProfileStore::kFileName));
}

TEST(CProfileStore, FolderForTheRegistryKey) {
  TestFolder folder;
  ScopedEnv config("XDG_CONFIG_HOME", folder.Path().string());
  {
    // An empty KESTREL_PROFILE_DIR counts as unset, so XDG_CONFIG_HOME is the base.
    ScopedEnv noOverride("KESTREL_PROFILE_DIR", "");
    EXPECT_EQ(CProfileStore::FolderForRegistryKey("Ostra Electronics Inc.\\Kestrel-ZuveduvArav"),
              folder.Path() / "Ostra Electronics Inc." / "Kestrel-ZuveduvArav");
    // Parts that could leave the configuration folder are made harmless.
    EXPECT_EQ(CProfileStore::FolderForRegistryKey("..\\a/b\\\\."), folder.Path() / "_" / "a_b" / "_");
  }
  // When set, the override is the folder for every key.
  ScopedEnv override("KESTREL_PROFILE_DIR", (folder / "portable").string());
  EXPECT_EQ(CProfileStore::FolderForRegistryKey("Any\\Key"), folder / "portable");
}
