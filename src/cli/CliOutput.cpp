#include "cli/CliOutput.h"

void CliOutput::Print(std::ostream& out) const {
  if (json_) {
    // Texts from the device need not be UTF-8; replace what is not rather than fail.
    out << object_.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    return;
  }
  for (const std::string& line : lines_) out << line << '\n';
}
