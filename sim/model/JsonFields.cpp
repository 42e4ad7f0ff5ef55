/*
 * Reads integer and flag fields of JSON descriptions, turning any bad value into a
 * std::invalid_argument that names the field.
 */
#include "model/JsonFields.h"

#include <stdexcept>
#include <string>

namespace sim {

int64_t JsonFields::Integer(const nlohmann::json& value, const char* field) {
  if (value.is_number_integer()) return value.get<int64_t>();
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    int base = 10;
    // Text may be decimal, 0x-prefixed hex or h-suffixed hex: "45", "0x2D" and "2Dh" all give 45.
    if (text.size() > 2 && (text.rfind("0x", 0) == 0 || text.rfind("0X", 0) == 0)) {
      text = text.substr(2);
      base = 16;
    } else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H')) {
      text.pop_back();
      base = 16;
    }
    try {
      size_t used = 0;
      const long long parsed = std::stoll(text, &used, base);
      // Trailing characters leave used short of the size, so "12ab" is refused; a parse that stoll
      // rejects falls through to the same error.
      if (used == text.size()) return parsed;
    } catch (const std::exception&) {
    }
  }
  throw std::invalid_argument(std::string("field '") + field + "' must be an integer");
}

int64_t JsonFields::Integer(const nlohmann::json& object, const char* field, int64_t fallback, int64_t low,
                            int64_t high) {
  if (!object.contains(field)) return fallback;
  const int64_t value = Integer(object.at(field), field);
  // Range bounds are inclusive.
  if (value < low || value > high) throw std::invalid_argument(std::string("field '") + field + "' out of range");
  return value;
}

bool JsonFields::Flag(const nlohmann::json& object, const char* field, bool fallback) {
  if (!object.contains(field)) return fallback;
  const auto& value = object.at(field);
  // Only JSON true or false is accepted; 0, 1 or "true" throw.
  if (!value.is_boolean()) throw std::invalid_argument(std::string("field '") + field + "' must be true or false");
  return value.get<bool>();
}

}  // namespace sim
