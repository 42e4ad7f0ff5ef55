/*
 * Lists the still-image device names the tool accepts and narrows them to a front end's choice.
 * The choice works either by a full device-name prefix or by a case-insensitive substring.
 */
#include "app/AcceptedDeviceNames.h"

#include <algorithm>
#include <cctype>

namespace {

constexpr std::string_view kStillImagePrefix = "STI\\";

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast through unsigned char keeps tolower defined for bytes above 127.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

std::vector<std::string> AcceptedDeviceNames() {
  return {"STI\\OSTRA KX-M410 USB", "STI\\OSTRA KX-M400 USB"};
}

std::vector<std::string> NarrowDeviceNames(const std::vector<std::string>& names,
                                           std::string_view wanted) {
  if (wanted.empty()) return names;
  std::vector<std::string> kept;
  // Example: STI\OSTRA KX-M400 USB#2 begins with an accepted name and is kept alone; STI\OTHER
  // yields an empty list.
  if (wanted.starts_with(kStillImagePrefix)) {
    // The transport matches by prefix, so a longer name narrows an accepted one.
    bool narrowsOne = std::any_of(names.begin(), names.end(),
                                  [&](const std::string& name) { return wanted.starts_with(name); });
    if (narrowsOne) kept.emplace_back(wanted);
    return kept;
  }
  const std::string needle = Lower(wanted);
  for (const std::string& name : names) {
    if (Lower(name).find(needle) != std::string::npos) kept.push_back(name);
  }
  return kept;
}
