#pragma once
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

// The verdicts of one check wizard run, shared by its pages: text lines "key.result=value",
// where a key is a page name or "page.detail". Every call is safe from any thread.
class CResultSet {
public:
  // Replaces every line that begins with the key by one line with the new value.
  void Set(std::string_view key, std::string_view value);
  // The value of the first line for the key, or empty.
  std::string Get(std::string_view key) const;
  // Removes every line that begins with the key (a page's key takes its details with it).
  void Remove(std::string_view key);
  void Clear();
  // True when no line has the value "NG" (and for an empty set).
  bool AllPassed() const;
  std::vector<std::string> Lines() const;

private:
  void RemoveLocked(std::string_view key);

  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};
