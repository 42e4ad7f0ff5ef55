/*
 * Implements the four paper-fed adjustment subcommands on top of one console operator. Each Run
 * creates a PaperAdjustOperator on the stack, which registers itself as the global operator for
 * the adjustment routines' messages and progress texts and unregisters when Run returns or throws.
 * Run then calls one adjustment routine with the scanner and writes its result as JSON and text
 * lines.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>
#include <unistd.h>

#include <iostream>
#include <mutex>
#include <optional>
#include <string>

#include "adjust/FeedSensorAdjustment.h"
#include "adjust/RegistDFDAdjustment.h"
#include "adjust/ScaleRateAdjustment.h"
#include "app/Operator.h"
#include "app/UserLevel.h"
#include "cli/CliContext.h"
#include "cli/CliFailure.h"
#include "cli/TerminalPassword.h"
#include "cli/commands/CommandList.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

namespace {

// The person at the terminal during a paper-fed adjustment: progress texts are printed as
// they come, messages too; on a terminal a message waits for Enter, and a question with
// Cancel takes "n" for no. Without a terminal every question is answered OK.
class PaperAdjustOperator final : public COperator {
public:
  // Registering in the constructor and clearing in the destructor ties the global operator to this
  // object's scope; copies are deleted so only one object registers and clears it.
  PaperAdjustOperator(std::ostream& err, bool interactive) : err_(err), interactive_(interactive) {
    SetOperator(this);
  }
  ~PaperAdjustOperator() override { SetOperator(nullptr); }
  PaperAdjustOperator(const PaperAdjustOperator&) = delete;
  PaperAdjustOperator& operator=(const PaperAdjustOperator&) = delete;

  // Prints the translated text, prefixed by the caption unless the caption is empty or equal to
  // the text, so a different caption gives "caption: text". The returned id is kIdOk or kIdCancel,
  // and only an OK-Cancel box can return kIdCancel.
  int MessageBox(const std::string& text, const std::string& caption, unsigned flags) override {
    // The lock keeps a message and its prompt from mixing with progress texts written to the same
    // stream.
    std::lock_guard lock(mutex_);
    const std::string shown = Translate(text);
    const std::string title = Translate(caption);
    err_ << (title.empty() || title == shown ? shown : title + ": " + shown) << '\n';
    // Only the button bits are compared, so other flag bits do not hide an OK-Cancel box.
    const bool canCancel = (flags & kMbButtonsMask) == kMbOkCancel;
    // Without a terminal nothing is read from standard input, so piped or closed input cannot
    // stall or cancel the adjustment.
    if (!interactive_) return kIdOk;
    err_ << (canCancel ? "Go on? [Y/n] " : "Press Enter to go on. ") << std::flush;
    std::string answer;
    std::getline(std::cin, answer);
    // Only an answer starting with n or N cancels. Empty input, "y" or end of input all give
    // kIdOk, and in an OK-only box every answer does.
    return canCancel && !answer.empty() && (answer[0] == 'n' || answer[0] == 'N') ? kIdCancel : kIdOk;
  }
  void ProgressText(const std::string& text) override {
    std::lock_guard lock(mutex_);
    // Empty progress texts print nothing, not even a blank line.
    if (!text.empty()) err_ << Translate(text) << '\n';
  }
  // No file can be chosen here, so every file request returns nullopt.
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }

private:
  std::mutex mutex_;
  std::ostream& err_;
  bool interactive_;
};

// One position's on, off and offset as a JSON object, used for each entry of byPosition.
nlohmann::json RegistJson(const RegistValues& v) { return {{"on", v.on}, {"off", v.off}, {"offset", v.offset}}; }

// Registration adjustment: the chart fed at each position (three for the two models).
class RegistrationCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    CLI::App* command = program.add_subcommand(
        "registration", "registration adjustment: feeds the registration chart and sets on, off and front-to-back");
    command->add_option("--positions", positions_,
                        "chart positions: 3 (left, centre, right; the default of the KX-M410 and KX-M400) or 1")
        ->check(CLI::IsMember({1, 3}));
    return command;
  }
  int RequiredLevel() const override { return kUserLevelService; }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    PaperAdjustOperator op(context.Err(), IsTerminal(STDIN_FILENO));
    // Without --positions the registration uses RegistAdjustment; with it, RegistDFDAdjustment
    // runs with the chosen count of 1 or 3.
    const RegistDFDResult result = positions_ ? RegistDFDAdjustment(scanner, true, false, *positions_)
                                              : RegistAdjustment(scanner);
    nlohmann::json& json = context.Out().Json();
    json["positions"] = result.positions;
    json["byPosition"] = nlohmann::json::array();
    // Each position becomes one JSON object and one text line numbered from 1.
    for (size_t i = 0; i < result.byPosition.size(); ++i) {
      const RegistValues& v = result.byPosition[i];
      json["byPosition"].push_back(RegistJson(v));
      context.Out().Line(fmt::format("Position {} : on {} dot, off {} dot, front-to-back {} dot", i + 1, v.on,
                                     v.off, v.offset));
    }
    // The offset written to the scanner is reported apart from the per-position offsets.
    json["offset"] = result.writtenOffset;
    context.Out().Line(fmt::format("Front-to-back offset written : {} dot", result.writtenOffset));
  }

private:
  std::optional<int> positions_;
};

// Double-feed adjustment with one fed sheet.
class DfdCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    return program.add_subcommand("dfd", "double-feed detection adjustment: feeds one sheet and sets the "
                                         "ultrasonic sensor's coefficient and target");
  }
  int RequiredLevel() const override { return kUserLevelService; }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    PaperAdjustOperator op(context.Err(), IsTerminal(STDIN_FILENO));
    const RegistDFDResult r = DFDAdjustment(scanner);
    // The whole JSON value is replaced, not merged, with the five results.
    context.Out().Json() = {{"averageLevel", r.averageLevel}, {"revision", r.revision},
                            {"sensorValue", r.sensorValue},   {"coefficient", r.coefficient},
                            {"target", r.target}};
    context.Out().Line(fmt::format("Average AD : {}", r.averageLevel));
    context.Out().Line(fmt::format("Revision : {}", r.revision));
    context.Out().Line(fmt::format("Sensor value : {}", r.sensorValue));
    context.Out().Line(fmt::format("Coefficient : {}", r.coefficient));
    context.Out().Line(fmt::format("Target : {}", r.target));
  }
};

// Feed sensor adjustment: the tray sensor's level with paper on the tray.
class FeedSensorCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    return program.add_subcommand("feed-sensor", "feed sensor adjustment: stores the tray paper sensor's mean "
                                                 "level as its initial value");
  }
  int RequiredLevel() const override { return kUserLevelService; }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    PaperAdjustOperator op(context.Err(), IsTerminal(STDIN_FILENO));
    const FeedSensorResult r = FeedSensorAdjustment(scanner);
    // The operator was told why; the exit code says it failed.
    if (!r.ok) throw CliFailure(Translate("Feed sensor adjust is error."));
    // This is reached only when ok is set, so a failed adjustment leaves no readings in the
    // output.
    context.Out().Json() = {{"readings", r.readings}, {"initialValue", r.initialValue}};
    std::string readings;
    // Readings are joined with single spaces: {12, 15, 14} gives "12 15 14", and an empty list
    // gives an empty text.
    for (int level : r.readings) readings += (readings.empty() ? "" : " ") + std::to_string(level);
    context.Out().Line("Readings : " + readings);
    context.Out().Line(fmt::format("Initial value written : {}", r.initialValue));
  }
};

// Scale rate adjustment with the scale chart; the menu asks for separation mode first.
class ScaleRateCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    return program.add_subcommand("scale-rate", "scale rate adjustment: feeds the scale chart and sets the "
                                                "feed-direction scale");
  }
  // The main menu shows Scale Rate from the checker level on.
  int RequiredLevel() const override { return kUserLevelChecker; }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    PaperAdjustOperator op(context.Err(), IsTerminal(STDIN_FILENO));
    // Declining throws before ScaleRateAdjustment is called, so no chart is fed; without a
    // terminal the box answers OK and the adjustment starts.
    if (TheOperator().MessageBox("Set separation-mode on, before you start adjustment.", "Scale adjustment",
                                 kMbOkCancel) != kIdOk)
      throw CliFailure("The scale rate adjustment was not started.");
    const ScaleRateResult r = ScaleRateAdjustment(scanner);
    context.Out().Json() = {{"previousRate", r.previousRate},
                            {"measuredLines", r.measuredLines},
                            {"ratio", r.ratio},
                            {"rate", r.rate}};
    context.Out().Line(fmt::format("Measured length : {} lines", r.measuredLines));
    // The ratio is printed with five decimals, while the JSON keeps the full value.
    context.Out().Line(fmt::format("Ratio : {:.5f}", r.ratio));
    context.Out().Line(fmt::format("Scale rate written : {} (was {})", r.rate, r.previousRate));
  }
};

}  // namespace

std::unique_ptr<CliCommand> MakeRegistrationCommand() { return std::make_unique<RegistrationCommand>(); }
std::unique_ptr<CliCommand> MakeDfdCommand() { return std::make_unique<DfdCommand>(); }
std::unique_ptr<CliCommand> MakeFeedSensorCommand() { return std::make_unique<FeedSensorCommand>(); }
std::unique_ptr<CliCommand> MakeScaleRateCommand() { return std::make_unique<ScaleRateCommand>(); }
