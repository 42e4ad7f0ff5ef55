/*
 * Implements the docsize subcommand. Validate turns the --set text into micrometres. Run rejects a
 * value outside the scanner's bounds, writes it, then reads the length back and reports it with
 * both bounds, as micrometres in JSON and as millimetres in text.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <optional>

#include "app/DecimalMillimetres.h"
#include "app/UserLevel.h"
#include "cli/CliContext.h"
#include "cli/CliFailure.h"
#include "cli/CliUsageError.h"
#include "cli/commands/CommandList.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

namespace {

// Micrometres as millimetres without rounding: 355600 -> "355.6", 1000000 -> "1000".
std::string Millimetres(uint32_t micrometres) {
  std::string text = fmt::format("{}.{:03}", micrometres / 1000, micrometres % 1000);
  while (text.back() == '0') text.pop_back();
  // The dot stops the loop above, so zeros of the whole part stay: 10000 gives "10.000", then
  // "10.", then "10".
  if (text.back() == '.') text.pop_back();
  return text;
}

// The maximum document length of service page 1, entered in millimetres like the document
// length entry: the value must lie within the two bounds, else "Invalid Parameter Error".
class DocSizeCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    CLI::App* command = program.add_subcommand("docsize", "show or set the maximum document length");
    command->add_option("--set", text_, "the new length in millimetres (355.6 to 1000)");
    return command;
  }

  // Only the syntax is checked here; a well-formed length outside the bounds passes and is refused
  // in Run as a failure, not a usage error.
  void Validate() override {
    if (!text_) return;
    micrometres_ = ParseMillimetresAsMicrometres(*text_);
    if (!micrometres_) throw CliUsageError("--set takes a length in millimetres, not \"" + *text_ + "\"");
  }

  int RequiredLevel() const override { return text_ ? kUserLevelService : kUserLevelNone; }

  void Run(CliContext& context) override {
    constexpr uint32_t lower = CScanner::GetLowerDocumentLength();
    constexpr uint32_t upper = CScanner::GetUpperDocumentLength();
    // The bounds are checked before the scanner is touched, so an out-of-range length writes
    // nothing.
    if (micrometres_ && (*micrometres_ < lower || *micrometres_ > upper)) {
      throw CliFailure(Translate("Invalid Parameter Error"));
    }
    CScannerKestrel& scanner = context.Scanner();
    if (micrometres_) scanner.SetMaxDocumentLength(static_cast<uint32_t>(*micrometres_));
    // The length is read back after any write, so the output shows what the scanner holds rather
    // than what was asked for.
    const uint32_t length = scanner.ReadMaxDocumentLength();

    nlohmann::json& json = context.Out().Json();
    json["max_document_length_um"] = length;
    json["max_document_length_mm"] = Millimetres(length);
    json["lower_bound_um"] = lower;
    json["upper_bound_um"] = upper;
    context.Out().Line(fmt::format("Maximum document length : {} mm", Millimetres(length)));
    context.Out().Line(fmt::format("Allowed                 : {} - {} mm", Millimetres(lower),
                                   Millimetres(upper)));
  }

private:
  std::optional<std::string> text_;
  std::optional<int64_t> micrometres_;
};

}  // namespace

std::unique_ptr<CliCommand> MakeDocSizeCommand() { return std::make_unique<DocSizeCommand>(); }
