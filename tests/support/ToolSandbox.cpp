/*
 * Builds a sandbox folder with empty profile and devices subfolders, a tool.ini with one [Access]
 * line per level, and one key file per level. It then runs m410tool inside that folder with an
 * environment that points only there.
 */
#include "support/ToolSandbox.h"

#include <cctype>
#include <filesystem>

#include "app/UserLevel.h"
#include "support/FileContents.h"
#include "support/Programs.h"

namespace testsupport {

ToolSandbox::ToolSandbox(const std::vector<AccessWord>& words) {
  std::filesystem::create_directories(folder_ / "profile");
  std::filesystem::create_directories(folder_ / "devices");
  std::string ini = "[Access]\n";
  for (const AccessWord& access : words) {
    // Each level gets both its INI line and a key file holding the word plus a newline.
    ini += access.level + "=" + AccessWordLine(access.word) + "\n";
    WriteFile(KeyFile(access.level), access.word + "\n");
  }
  WriteFile(folder_ / "tool.ini", ini);
}

std::string ToolSandbox::KeyFile(const std::string& level) const {
  std::string name = level;
  // Passing each byte through unsigned char keeps tolower defined for any byte; "Service" becomes
  // service.key.
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folder_.File(name + ".key");
}

std::map<std::string, std::string> ToolSandbox::Env() const {
  // No display either: without a command the tool would open its window.
  return {{"KESTREL_PROFILE_DIR", folder_.File("profile")},
          {"TMPDIR", folder_.Path().string()},
          {"KESTREL_DEVICE_DIR", DeviceDirectory()},
          {"DISPLAY", ""},
          {"WAYLAND_DISPLAY", ""},
          {"QT_QPA_PLATFORM", ""}};
}

RunResult ToolSandbox::Tool(std::vector<std::string> args, const std::string& stdinPath) const {
  // The --ini option goes first, so the caller's own arguments follow it.
  args.insert(args.begin(), {"--ini", folder_.File("tool.ini")});
  return RunProgram(ToolBinary(), args,
                    {.env = Env(), .stdinPath = stdinPath, .workingDirectory = folder_.Path().string()});
}

}  // namespace testsupport
