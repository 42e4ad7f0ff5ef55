/*
 * Registers "adjust" with the "light" and "analog" subcommands, each with its own scan mode
 * options. Run sets the scanner record from those options and runs the LED or Anapro adjustment,
 * or with --lamp the lamp sequence. An AdjustOperator stands in for the dialogs meanwhile. Then
 * the adjusted values are written and the device's adjust data is read back. JSON holds the
 * inputs, the record's result and the device values; the text shows the device values per side.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <iostream>
#include <mutex>
#include <string>

#include "adjust/AdjustedValues.h"
#include "adjust/CAnaproAdjustment.h"
#include "adjust/CLightAdjustment.h"
#include "app/Operator.h"
#include "app/UserLevel.h"
#include "cli/CliContext.h"
#include "cli/commands/CommandList.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

namespace {

// The person at the terminal during an adjustment: the progress texts are shown on one line
// redrawn in place (nothing when the output is not a terminal); questions are printed.
class AdjustOperator final : public COperator {
public:
  // Installs itself as the global operator for its lifetime. The destructor removes it and ends a
  // progress line that is still open.
  AdjustOperator(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) { SetOperator(this); }
  ~AdjustOperator() override {
    SetOperator(nullptr);
    if (shown_) err_ << '\n' << std::flush;
  }
  AdjustOperator(const AdjustOperator&) = delete;
  AdjustOperator& operator=(const AdjustOperator&) = delete;

  // Every message is answered OK. A progress line still showing is ended first, so the message
  // starts on a line of its own.
  int MessageBox(const std::string& text, const std::string& caption, unsigned) override {
    // The mutex guards the stream and shown_ when calls come from more than one thread.
    std::lock_guard lock(mutex_);
    const std::string title = Translate(caption);
    err_ << (shown_ ? "\n" : "") << (title.empty() ? "" : title + ": ") << Translate(text) << '\n';
    shown_ = false;
    return kIdOk;
  }
  void ProgressText(const std::string& text) override {
    if (!terminal_) return;
    std::lock_guard lock(mutex_);
    // The carriage return plus the erase-to-end-of-line escape redraws the text in place over the
    // previous one.
    err_ << "\r\033[K" << text << std::flush;
    // An empty text leaves an empty line, so there is nothing to end later.
    shown_ = !text.empty();
  }
  // Every file request is declined.
  std::optional<std::string> ChooseFile(const FileDialogRequest&) override { return std::nullopt; }

private:
  std::mutex mutex_;
  std::ostream& err_;
  bool terminal_;
  bool shown_ = false;
};

nlohmann::json SideValues(const uint8_t* gains, const uint8_t* offsets, const uint16_t* leds) {
  return {{"gain", {gains[0], gains[1], gains[2]}},
          {"offset", {offsets[0], offsets[1], offsets[2]}},
          {"led", {leds[0], leds[1], leds[2]}}};
}

// The adjust data record the device reports, per side: gains, offsets and LED drives of
// red, green and blue.
nlohmann::json DeviceValues(const CCDB_AdjustData& held) {
  nlohmann::json device;
  // Front fields start at byte 0 of the record and back fields at byte 20. Within a side, gains
  // are at base+0..2, offsets at base+4..6 and 16-bit LED drives at base+8, +10 and +12. For
  // example, the back green LED is Get16(30).
  for (const auto& [name, base] : {std::pair{"front", 0}, std::pair{"back", 20}}) {
    uint8_t gains[3], offsets[3];
    uint16_t leds[3];
    for (int i = 0; i < 3; ++i) {
      gains[i] = held.Get8(base + i);
      offsets[i] = held.Get8(base + 4 + i);
      leds[i] = held.Get16(base + 8 + 2 * i);
    }
    device[name] = SideValues(gains, offsets, leds);
  }
  return device;
}

std::string SideLine(const char* side, const nlohmann::json& values) {
  const auto& g = values["gain"];
  const auto& o = values["offset"];
  const auto& l = values["led"];
  // get<int> turns each JSON number into a plain integer for fmt.
  return fmt::format("{:<5} gain {}/{}/{}  offset {}/{}/{}  LED {}/{}/{}", side, g[0].get<int>(), g[1].get<int>(),
                     g[2].get<int>(), o[0].get<int>(), o[1].get<int>(), o[2].get<int>(), l[0].get<int>(),
                     l[1].get<int>(), l[2].get<int>());
}

// Shared options: the scan mode the adjustment is made for.
struct ModeOptions {
  std::string mode = "gray";
  int resolution = 300;

  void Add(CLI::App* command) {
    // Both options default to the same values as the fields: gray and 300 dpi.
    command->add_option("--mode", mode, "gray or color")->check(CLI::IsMember({"gray", "color"}))->default_val("gray");
    command->add_option("--resolution", resolution, "dots per inch")
        ->check(CLI::IsMember({300, 600}))
        ->default_val(300);
  }
  void Apply(CScanner& scanner) const {
    tagSETTING& r = scanner.Record();
    // Color means three samples per pixel and gray one. Both resolutions get the same value, and
    // samples are always 12 bits.
    r.samplesPerPixel = mode == "color" ? 3 : 1;
    r.xResolution = r.yResolution = static_cast<uint16_t>(resolution);
    r.bitsPerSample = 12;
  }
};

// m410tool adjust light | analog: the LED and the analog front end adjustments of the
// service menu, at one scan mode. The result becomes the adjust data in use, and what the
// device then reports is printed beside it.
class AdjustCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    CLI::App* command = program.add_subcommand("adjust", "light (LED) and analog front end adjustments");
    // Exactly one of light or analog must be given, which is why Run treats the else branch as
    // analog.
    command->require_subcommand(1);
    light_ = command->add_subcommand("light", "LED adjustment: each LED of both sides searched to its target");
    lightMode_.Add(light_);
    analog_ = command->add_subcommand(
        "analog", "Anapro adjustment: offset, gain search and offset again with the adjusted LEDs");
    analogMode_.Add(analog_);
    analog_->add_flag("--lamp", lamp_,
                      "the lamp and analog adjustment instead: offset, light, gain and offset, each one correction");
    return command;
  }

  // The light adjustment is on the menu for every level.
  int RequiredLevel() const override { return kUserLevelService; }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    // op must stay alive through the adjustments, which reach it through TheOperator().
    AdjustOperator op(context.Err(), context.ErrIsTerminal());
    nlohmann::json& json = context.Out().Json();
    // Cleared only for the lamp sequence; WriteAdjustedValues receives it.
    bool adjustedLeds = true;
    if (light_->parsed()) {
      lightMode_.Apply(scanner);
      CLightAdjustment light(scanner);
      light.RunLEDAlone();
      const auto [blackFront, blackBack] = light.BlackLevels();
      json["adjustment"] = "light";
      json["mode"] = lightMode_.mode;
      json["resolution"] = lightMode_.resolution;
      json["black"] = {{"front", blackFront}, {"back", blackBack}};
      nlohmann::json targets = nlohmann::json::array();
      for (int row = 0; row < CLEDAdjustment::kRows; ++row)
        targets.push_back({light.Rows().GetFrontTarget(row), light.Rows().GetBackTarget(row)});
      json["targets"] = targets;
      const SettingExtras& e = scanner.Extras();
      json["adjusted_led"] = {
          {"front", std::vector<int>(std::begin(e.adjustedFrontLed), std::end(e.adjustedFrontLed))},
          {"back", std::vector<int>(std::begin(e.adjustedBackLed), std::end(e.adjustedBackLed))}};
    } else {
      analogMode_.Apply(scanner);
      CAnaproAdjustment anapro(scanner);
      json["adjustment"] = lamp_ ? "lamp" : "analog";
      json["mode"] = analogMode_.mode;
      json["resolution"] = analogMode_.resolution;
      if (lamp_) {
        TheOperator().ProgressText(Translate("Anapro Adjustment..."));
        anapro.AdjustLampAnapro();
        adjustedLeds = false;
      } else {
        anapro.RunAnaproAlone();
        json["gain_passes"] = anapro.LastGainPasses();
      }
    }
    // The empty text clears the progress line before the values are written and printed.
    TheOperator().ProgressText("");
    const tagSETTING& r = scanner.Record();
    // held is the adjust data as the device reports it after the write; the text lines show these
    // values rather than the record's.
    const CCDB_AdjustData held = WriteAdjustedValues(scanner, adjustedLeds);
    json["result"] = {{"front", SideValues(r.gain[0] + 3, r.offset[0] + 3, r.frontLed)},
                      {"back", SideValues(r.gain[0] + 6, r.offset[0] + 6, r.backLed)}};
    json["device"] = DeviceValues(held);
    context.Out().Line(fmt::format("{} adjustment ({} {} dpi)", json["adjustment"].get<std::string>(),
                                   json["mode"].get<std::string>(), json["resolution"].get<int>()));
    context.Out().Line(SideLine("Front", json["device"]["front"]));
    context.Out().Line(SideLine("Back", json["device"]["back"]));
  }

private:
  CLI::App* light_ = nullptr;
  CLI::App* analog_ = nullptr;
  ModeOptions lightMode_;
  ModeOptions analogMode_;
  bool lamp_ = false;
};

}  // namespace

std::unique_ptr<CliCommand> MakeAdjustCommand() { return std::make_unique<AdjustCommand>(); }
