#pragma once
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// What one command prints: plain text lines by default, or one JSON object with --json.
// Commands fill both forms; Print writes the one that was asked for.
class CliOutput {
public:
  explicit CliOutput(bool json) : json_(json) {}

  bool IsJson() const { return json_; }
  // The JSON object (keys in insertion order are not promised; readers go by name).
  nlohmann::json& Json() { return object_; }
  void Line(std::string text) { lines_.push_back(std::move(text)); }

  void Print(std::ostream& out) const;

private:
  bool json_;
  nlohmann::json object_ = nlohmann::json::object();
  std::vector<std::string> lines_;
};
