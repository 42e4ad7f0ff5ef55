// "m410tool" without a command opens the service menu program from its own folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli/GlobalOptions.h"
#include "cli/GuiLauncher.h"
#include "support/Programs.h"
#include "support/RunProgram.h"
#include "support/TestFolder.h"

namespace {

using namespace testsupport;

// Default options give no arguments. Otherwise each set option becomes a single "--name=value"
// entry, so a value holding spaces or starting with dashes stays inside its entry and never reads
// as a separate option.
TEST(GuiLaunchTest, PassesTheGlobalOptionsAsNameValuePairs) {
  GlobalOptions options;
  EXPECT_TRUE(GuiLauncher::Arguments(options).empty());
  options.simulateModel = "KX-M400";
  options.simStatePath = "/tmp/state file.json";
  options.deviceDir = "--odd";  // a value that looks like an option stays a value
  options.keyFile = "k.key";
  EXPECT_EQ(GuiLauncher::Arguments(options),
            (std::vector<std::string>{"--simulate=KX-M400", "--sim-state=/tmp/state file.json",
                                      "--device-dir=--odd", "--key-file=k.key"}));
}

// A copy of m410tool beside a stand-in m410gui that writes down how it was started.
class GuiLaunchProgram : public ::testing::Test {
protected:
  void SetUp() override {
    std::filesystem::copy_file(ToolBinary(), folder_ / "m410tool");
    std::filesystem::copy_file(std::filesystem::path(ToolBinary()).parent_path() / "m410tool.ini",
                               folder_ / "m410tool.ini", std::filesystem::copy_options::skip_existing);
    // The script writes each argument on its own line to "started" beside itself and exits with 7,
    // so a test can tell its exit code apart from the tool's own refusal code 2.
    folder_.Write("m410gui", "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/started\"\nexit 7\n");
    // Without the execute bits the tool could not start the script.
    chmod(folder_.File("m410gui").c_str(), 0755);
  }
  RunResult Run(const std::vector<std::string>& args, const std::map<std::string, std::string>& env) {
    RunOptions options;
    options.env = env;
    // This is set after the caller's variables, so the profile stays inside the test folder
    // whatever env holds.
    options.env["KESTREL_PROFILE_DIR"] = folder_.File("profile");
    return RunProgram(folder_.File("m410tool"), args, options);
  }
  TestFolder folder_;
};

TEST_F(GuiLaunchProgram, ReplacesItselfByTheMenuProgram) {
  const RunResult result = Run({"--simulate", "--key-file", "a.key"}, {{"QT_QPA_PLATFORM", "offscreen"}});
  // The exit code is the menu program's own: m410tool is gone.
  EXPECT_EQ(result.exitCode, 7) << result.err;
  // The bare --simulate arrives with a model filled in, and every option reaches the script as one
  // name=value argument.
  EXPECT_EQ(folder_.Read("started"), "--simulate=KX-M410\n--key-file=a.key\n");
}

TEST_F(GuiLaunchProgram, WithoutADisplayOrWithJsonItAsksForACommand) {
  const std::map<std::string, std::string> noDisplay = {
      {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}};
  RunResult result = Run({}, noDisplay);
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("a command is required"), std::string::npos) << result.err;

  result = Run({"--json"}, {{"QT_QPA_PLATFORM", "offscreen"}});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("--json needs a command"), std::string::npos) << result.err;
  // No "started" file means the script never ran for either refusal.
  EXPECT_FALSE(std::filesystem::exists(folder_ / "started"));

  // With the script gone, the tool refuses even though a display is available.
  std::filesystem::remove(folder_ / "m410gui");
  result = Run({}, {{"QT_QPA_PLATFORM", "offscreen"}});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.err.find("is not there"), std::string::npos) << result.err;
}

}  // namespace
