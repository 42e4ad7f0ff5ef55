/*
 * One process-wide atomic flag gates the profile dumps, and AdjustDumpPath joins the temporary
 * folder and a file name for them.
 */
#include "adjust/AdjustTextDump.h"

#include <atomic>

#include "app/Log.h"
#include "platform/ProcessPaths.h"
#include "scan/TextDump.h"

namespace {
std::atomic<bool> g_textDump{false};
}

void SetAdjustTextDump(bool on) { g_textDump = on; }
bool IsAdjustTextDump() { return g_textDump; }

std::string AdjustDumpPath(const std::string& name) {
  std::string folder = TempFolder().string();
  // A slash is added only to a non-empty folder lacking one, so an empty folder yields the bare
  // name.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder + name;
}

void DumpProfileText(const CSumBuf& profile, const std::string& name) {
  if (!IsAdjustTextDump()) return;
  const std::string path = AdjustDumpPath(name);
  WriteLog("Dump Text %s\n", path.c_str());
  if (!WriteTextDump(profile.Values(), path)) WriteLog("Dump Text failed: %s\n", path.c_str());
}
