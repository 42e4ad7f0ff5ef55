/*
 * Runs the bit (shading) adjustment for one scan mode and reports the extremes of the dark, white
 * and coefficient profiles. Run sets the resolution and samples per pixel and saves the adjustment
 * data the scanner uses. It then adopts the device adjustment and runs CBitAdjustment. The saved
 * data is written back after the step, including when the step throws a command error.
 * TextDumpScope turns the text dumps on for the run when --dump is given and restores the switch
 * afterwards.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "adjust/AdjustTextDump.h"
#include "adjust/AdoptDeviceAdjustment.h"
#include "adjust/CBitAdjustment.h"
#include "app/UserLevel.h"
#include "cli/CliContext.h"
#include "cli/commands/CommandList.h"
#include "device/CCmdError.h"
#include "platform/Translate.h"
#include "scan/ScanCodes.h"
#include "scanner/CScannerKestrel.h"

namespace {

// Restores a switch's value when the command ends.
class TextDumpScope {
public:
  // The switch is only turned on here, never off: a dump that was already on stays on without
  // --dump, and the destructor puts back exactly the earlier state.
  explicit TextDumpScope(bool on) : before_(IsAdjustTextDump()) { SetAdjustTextDump(on || before_); }
  ~TextDumpScope() { SetAdjustTextDump(before_); }
  TextDumpScope(const TextDumpScope&) = delete;
  TextDumpScope& operator=(const TextDumpScope&) = delete;

private:
  bool before_;
};

// Gives one profile part's smallest and largest values as a JSON object with "min" and "max".
nlohmann::json Extremes(const CSumBuf& part) {
  return {{"min", part.Min().value}, {"max", part.Max().value}};
}

// The shading step ("Bit Adjustment") of one scan mode with its level checks, run on the
// adjustment the scanner uses now. The scanner is given that adjustment back afterwards:
// the step's own reads leave their values in it.
class ShadingCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    CLI::App* command = program.add_subcommand(
        "shading", "bit (shading) adjustment: dark and white references with their level checks");
    command->add_flag("--color", colour_, "colour mode (default gray)");
    command->add_option("--resolution", resolution_, "dots per inch")
        ->check(CLI::IsMember({300, 600}))
        ->default_val(300);
    command->add_flag("--dump", dump_, "write Black.txt, Shading.txt and whiteR.txt to the temporary folder");
    return command;
  }

  int RequiredLevel() const override { return kUserLevelFactory; }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    TextDumpScope dumps(dump_);
    scanner.CSetting::Apply(kSetXResolution, resolution_);
    scanner.CSetting::Apply(kSetYResolution, resolution_);
    scanner.CSetting::Apply(kSetSamplesPerPixel, colour_ ? 3 : 1);

    // Saved before AdoptDeviceAdjustment and the step, because both change the adjustment the
    // scanner holds.
    const CCDB_AdjustData inUse = scanner.ReadAdjustData();
    AdoptDeviceAdjustment(scanner);
    context.Err() << Translate("Bit Adjustment...") << '\n';
    CBitAdjustment bit(scanner);
    try {
      bit.BitAdjustment();
    } catch (const CCmdError&) {
      RestoreQuietly(scanner, inUse);
      throw;
    }
    // This write is outside the try, so if it fails the exception follows a passed step and Report
    // is not reached.
    scanner.WriteAdjustData(inUse);
    Report(context, bit.Profiles());
  }

private:
  // A failed step's error is what the user must see, not a later one.
  static void RestoreQuietly(CScannerKestrel& scanner, const CCDB_AdjustData& inUse) {
    try {
      scanner.WriteAdjustData(inUse);
    } catch (const CCmdError&) {
    }
  }

  void Report(CliContext& context, const ShadingProfiles& p) const {
    CliOutput& out = context.Out();
    nlohmann::json& json = out.Json();
    // The dark profile is split into its front and back halves, and each half is reported
    // separately.
    const auto [darkFront, darkBack] = p.dark.SplitHalves();
    json["passed"] = true;
    json["mode"] = colour_ ? "color" : "gray";
    json["resolution"] = resolution_;
    json["pixels"] = p.dark.GetSize();
    json["dark"] = {{"front", Extremes(darkFront)}, {"back", Extremes(darkBack)}};
    out.Line(fmt::format("Bit Adjustment : passed ({}, {} dpi, {} pixels)", colour_ ? "color" : "gray",
                         resolution_, p.dark.GetSize()));
    out.Line(fmt::format("Dark   Front : {} .. {}, Back : {} .. {}", darkFront.Min().value, darkFront.Max().value,
                         darkBack.Min().value, darkBack.Max().value));
    const char* names[] = {"red", "green", "blue"};
    // Gray reports one plane, named "gray", from whitePlanes[0]; colour reports three planes named
    // red, green and blue.
    const int planes = colour_ ? 3 : 1;
    nlohmann::json white = nlohmann::json::object();
    for (int i = 0; i < planes; ++i) {
      const auto [front, back] = p.whitePlanes[static_cast<size_t>(i)].SplitHalves();
      const char* name = colour_ ? names[i] : "gray";
      white[name] = {{"front", Extremes(front)}, {"back", Extremes(back)}};
      out.Line(fmt::format("White {:<5} Front : {} .. {}, Back : {} .. {}", name, front.Min().value,
                           front.Max().value, back.Min().value, back.Max().value));
    }
    json["white"] = white;
    json["coefficients"] = Extremes(p.whiteCoefficients);
    // Coefficients are fixed-point with 256 as 1.0, so a value of 384 means a gain of 1.5.
    out.Line(fmt::format("Coefficients : {} .. {} (256 = 1.0)", p.whiteCoefficients.Min().value,
                         p.whiteCoefficients.Max().value));
  }

  bool colour_ = false;
  int resolution_ = 300;
  bool dump_ = false;
};

}  // namespace

std::unique_ptr<CliCommand> MakeShadingCommand() { return std::make_unique<ShadingCommand>(); }
