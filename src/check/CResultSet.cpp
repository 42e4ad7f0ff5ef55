/*
 * Keeps result lines in insertion order under one mutex; Set and Remove match keys as prefixes of
 * whole lines, while Get matches the key followed by the result mark.
 */
#include "check/CResultSet.h"

#include <algorithm>

namespace {
constexpr std::string_view kResultMark = ".result=";
}

void CResultSet::RemoveLocked(std::string_view key) {
  // Prefix match on the bare key, so removing "Motor Check" also drops "Motor Check.Sensor ON
  // check.result=OK".
  std::erase_if(lines_, [&](const std::string& line) { return line.starts_with(key); });
}

void CResultSet::Set(std::string_view key, std::string_view value) {
  std::lock_guard lock(mutex_);
  // Removing first leaves one line per key and drops the key's detail lines; the new line goes to
  // the end.
  RemoveLocked(key);
  std::string line(key);
  line += kResultMark;
  line += value;
  lines_.push_back(std::move(line));
}

std::string CResultSet::Get(std::string_view key) const {
  std::string prefix(key);
  prefix += kResultMark;
  std::lock_guard lock(mutex_);
  for (const std::string& line : lines_) {
    if (line.starts_with(prefix)) return line.substr(prefix.size());
  }
  return {};
}

void CResultSet::Remove(std::string_view key) {
  std::lock_guard lock(mutex_);
  RemoveLocked(key);
}

void CResultSet::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

bool CResultSet::AllPassed() const {
  std::lock_guard lock(mutex_);
  return std::none_of(lines_.begin(), lines_.end(), [](const std::string& line) {
    // Lines without the mark are ignored; only an exact "NG" after the first mark fails.
    const size_t at = line.find(kResultMark);
    return at != std::string::npos && std::string_view(line).substr(at + kResultMark.size()) == "NG";
  });
}

std::vector<std::string> CResultSet::Lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}
