#pragma once
// Reading integer fields of control requests: numbers, or hexadecimal text such as
// "0x2D" or "2Dh". Bad values throw std::invalid_argument naming the field.
#include <cstdint>

#include <nlohmann/json.hpp>

namespace sim {

class JsonFields {
public:
  static int64_t Integer(const nlohmann::json& value, const char* field);
  // The field's value, or the fallback when absent; must lie within [low, high].
  static int64_t Integer(const nlohmann::json& object, const char* field, int64_t fallback, int64_t low, int64_t high);
  static bool Flag(const nlohmann::json& object, const char* field, bool fallback);
};

}  // namespace sim
