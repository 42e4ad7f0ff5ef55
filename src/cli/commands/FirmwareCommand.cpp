#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <filesystem>

#include "app/CKdvArchiveLong.h"
#include "app/CKdvArchiveString.h"
#include "app/KdvArchiveStore.h"
#include "app/ProfileLayout.h"
#include "app/UserLevel.h"
#include "cli/CliContext.h"
#include "cli/CliFailure.h"
#include "cli/commands/CommandList.h"
#include "cli/commands/FirmwareProgressView.h"
#include "firmware/CFirmLoadProgress.h"
#include "firmware/CFirmwareFileError.h"
#include "firmware/CFirmwareLoader.h"
#include "firmware/CKestrelFlash.h"
#include "firmware/ScannerReturnWait.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

namespace {

// What the firmware load's window reports when the file or the preparation failed; the
// window's caption for it is "ZuzAzid".
constexpr const char* kFailureLoading = "Failure Loading";

// Loads a firmware file into the scanner as the Firm Load dialog does: the file is read
// and checked first, then the scanner restarts into its boot firmware, the blocks are
// written and compared, and with auto reset the scanner restarts into the new firmware.
class FirmwareCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    CLI::App* command =
        program.add_subcommand("firmware", "load new firmware into the scanner from a Motorola S-record file (.mot)");
    command->add_option("FILE", file_, "the firmware file")->required();
    CLI::Option* on = command->add_flag(
        "--auto-reset", autoResetOn_,
        "after the load, restart the scanner and wait until it runs the new firmware (administrator; stored as "
        "the \"AutoReset\" setting, which decides when neither flag is given)");
    CLI::Option* off =
        command->add_flag("--no-auto-reset", autoResetOff_, "leave the scanner in its boot firmware after the load "
                                                              "(administrator; stored like --auto-reset)");
    on->excludes(off);
    return command;
  }

  // Everyone may load firmware; only the administrator decides about the auto reset, as
  // only the administrator sees the dialog's "Auto Reset" box.
  int RequiredLevel() const override {
    return autoResetOn_ || autoResetOff_ ? kUserLevelAdmin : kUserLevelService;
  }

  void Run(CliContext& context) override {
    CKdvArchiveLong autoReset;
    LoadArchiveLong(autoReset, profile::kFirmLoadAutoReset);
    CKdvArchiveString lastFile;
    LoadArchiveString(lastFile, profile::kFirmLoadLastFile);
    if (autoResetOn_) autoReset = 1;
    if (autoResetOff_) autoReset = 0;

    // As the dialog says of a chosen file that is not there.
    std::error_code error;
    if (!std::filesystem::exists(file_, error)) {
      throw CliFailure(file_ + Translate(" is not available, cause garbled full path to file."));
    }

    // The map of both models; the scanner object's own copy is made the same way.
    CKestrelFlash flashMap;
    CFirmwareLoader loader(&flashMap);
    uint64_t fileBytes = 0;
    try {
      fileBytes = loader.ReadFile(file_);
    } catch (const CFirmwareFileError& error) {
      throw CliFailure(std::string(kFailureLoading) + "\n" + error.what());
    }
    lastFile = file_;
    StoreArchiveString(lastFile);

    CScannerKestrel& scanner = context.Scanner();
    loader.PrepareBootMode(scanner);
    loader.StartLoad(scanner);
    FollowProgress(context, loader);
    loader.WaitUntilFinished();
    StoreArchiveLong(autoReset);

    switch (loader.GetOutcome()) {
      case CFirmwareLoader::Outcome::kSucceeded:
        break;
      case CFirmwareLoader::Outcome::kFailureLoading:
        throw CliFailure(std::string(kFailureLoading) + "\n" + loader.GetFailureDetail());
      default: {
        const auto error = loader.GetCommandError();
        std::string text = error ? error->GetErrorText() : Translate(kFailureLoading);
        const std::string detail = loader.GetFailureDetail();
        if (!detail.empty()) text += "\nThe load stopped while " + detail + ".";
        text += "\nThe scanner stays in its boot firmware; load the firmware again.";
        throw CliFailure(text);
      }
    }

    const auto blocks = loader.GetBlocks();
    nlohmann::json& json = context.Out().Json();
    json["file"] = file_;
    json["file_bytes"] = fileBytes;
    json["bytes_written"] = loader.GetTotalBytes();
    json["blocks"] = nlohmann::json::array();
    for (const auto& block : blocks) json["blocks"].push_back({{"address", block.address}, {"size", block.size}});
    json["auto_reset"] = autoReset.GetValue() != 0;
    context.Out().Line(fmt::format("Loaded {}: {} bytes in {} blocks written and compared.", file_,
                                   loader.GetTotalBytes(), blocks.size()));

    if (autoReset.GetValue() != 0) {
      context.Err() << "Restarting the scanner into its new firmware...\n" << std::flush;
      if (!RestartAndReopenScanner(scanner, ScannerReturnTimings{})) {
        throw CliFailure("The firmware was loaded, but the scanner did not come back after its restart.");
      }
      json["revision"] = scanner.GetRevision();
      json["boot_mode"] = scanner.IsBootMode();
      if (scanner.IsBootMode()) {
        throw CliFailure(fmt::format("The firmware was loaded, but the scanner restarted into its boot firmware "
                                     "({}): the new firmware does not start.",
                                     scanner.GetRevision()));
      }
      context.Out().Line(fmt::format("The scanner restarted and runs firmware {}.", scanner.GetRevision()));
    } else {
      json["revision"] = nullptr;
      json["boot_mode"] = true;
      context.Out().Line("The scanner stays in its boot firmware until it is restarted.");
    }
  }

private:
  // Shows the status queue's messages until the load ends, as the dialog's timer does.
  static void FollowProgress(CliContext& context, CFirmwareLoader& loader) {
    CFirmLoadProgress progress;
    FirmwareProgressView view(context.Err(), context.ErrIsTerminal());
    while (progress.IsLoading()) {
      std::optional<MessagePtr> message = loader.StatusQueue().GetFor(std::chrono::milliseconds(100));
      if (!message) {
        // Nothing more comes once the load thread has ended.
        if (loader.IsFinished() && loader.StatusQueue().IsEmpty()) break;
        continue;
      }
      // One message at a time, so every status text is shown and in its order.
      if (*message) view.Show(progress, progress.Apply(**message), loader.GetBlocks());
    }
    view.Finish();
  }

  std::string file_;
  bool autoResetOn_ = false;
  bool autoResetOff_ = false;
};

}  // namespace

std::unique_ptr<CliCommand> MakeFirmwareCommand() { return std::make_unique<FirmwareCommand>(); }
