#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// The maker's bridge library, which tells the maker's capture application to let go of a
// scanner (or take it back). It is not part of this tool: when it is not installed, or
// offers neither entry, every request counts as agreed.
//
// The library is looked for in this order (the first file that loads ends the search):
//   1. the machine-wide "Shared Files" settings, value named like the library: a full path;
//   2. the same settings' unnamed value ("@"): a folder holding the library;
//   3. /opt/Ostra Electronics/Shared Files/<library>        (the program files folder)
//   4. $PROGRAMFILES_DIR/Ostra Electronics/Shared Files/<library>, when that is set
//   5. /usr/lib/Ostra Electronics/<library>                 (the common files folder)
//   6. $COMMONFILES_DIR/Ostra Electronics/<library>, when that is set
//   7. the bare name, found the platform's usual way.
// The machine-wide settings are the file /etc/ostra-electronics/shared-files.ini, section
// [Shared Files], in the tool's INI syntax.
class CBridgeLibrary {
public:
  static constexpr const char* kLibraryName = "PanelLinkBridge.so";
  static constexpr const char* kEntryNew = "PanelLinkBridge3";
  static constexpr const char* kEntryOld = "PanelLinkBridge";
  static constexpr const char* kSharedFilesSettings = "/etc/ostra-electronics/shared-files.ini";

  // The candidate paths for a library name, in search order. A name with a '/' is used
  // as it is.
  static std::vector<std::string> SearchOrder(const std::string& libraryName,
                                              const std::filesystem::path& settingsFile);

  // Asks the bridge to release (true) or claim (false) the model's scanner: loads the
  // library, calls its entry with (model name, release flag) and unloads it again. True
  // when the bridge agrees (returns 0) or is not there.
  static bool Request(const std::string& modelName, bool release,
                      const std::string& libraryName = kLibraryName,
                      const std::filesystem::path& settingsFile = kSharedFilesSettings);
};
