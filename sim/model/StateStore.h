#pragma once
// The state file on disk: written atomically (temporary file in the same folder, flushed,
// then renamed over the old one), read back as JSON, and moved aside when damaged.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace sim {

class StateStore {
public:
  // Throws std::runtime_error when the file cannot be written.
  static void Save(const std::string& path, const nlohmann::json& document);
  // Nothing when the file does not exist; throws std::runtime_error when it exists but
  // cannot be read or is not JSON.
  static std::optional<nlohmann::json> Read(const std::string& path);
  // Renames a damaged file to "<path>.damaged" (or ".damaged-N" when taken) so that it
  // is kept for inspection; answers the new name, empty when the rename failed.
  static std::string SetAside(const std::string& path);
};

}  // namespace sim
