/*
 * Gives a command its options, output, user level and scanner, the last two decided or opened only
 * on first use. Scanner builds the ToolSession before opening the scanner through it. Close undoes
 * this in reverse order: scanner first, then session.
 */
#include "cli/CliContext.h"

#include <unistd.h>

#include <fmt/format.h>

#include <ostream>

#include "app/ToolSession.h"
#include "app/UserLevel.h"
#include "cli/CliFailure.h"
#include "cli/CliUsageError.h"
#include "cli/TerminalPassword.h"
#include "platform/Translate.h"
#include "scanner/CScannerKestrel.h"

namespace {

// Role names for messages only; any unlisted level reads "none".
const char* LevelRole(int level) {
  switch (level) {
    case kUserLevelService: return "service";
    case kUserLevelChecker: return "checker";
    case kUserLevelSensorMonitor: return "sensor monitor";
    case kUserLevelFactory: return "factory";
    case kUserLevelAdmin: return "administrator";
    default: return "none";
  }
}

}  // namespace

CliContext::CliContext(GlobalOptions options, std::ostream& err)
    : options_(std::move(options)), err_(err), output_(options_.json) {}

// Close may throw, and an exception escaping a destructor would terminate the program.
CliContext::~CliContext() {
  try {
    Close();
  } catch (...) {
    // Nothing more can be reported on the way out.
  }
}

bool CliContext::ErrIsTerminal() const { return IsTerminal(STDERR_FILENO); }

void CliContext::RequireLevel(int level) {
  // Commands needing no level never trigger a key file read or a password prompt.
  if (level <= kUserLevelNone) return;
  // The level is decided once and cached; later calls only compare against it.
  if (userLevel_ < 0) {
    UserLevelSources sources;
    sources.keyFile = options_.keyFile;
    const bool terminal = IsTerminal(STDIN_FILENO);
    // The password prompt is offered only when stdin is a terminal, which is also what picks the
    // wording of the failure below.
    if (terminal) sources.askPassword = AskPasswordOnTerminal;
    userLevel_ = DecideUserLevel(sources);
    if (userLevel_ == kUserLevelNone) {
      throw CliFailure(
          terminal ? std::string("No access word was given; the command needs user level ") +
                         std::to_string(level) + " (" + LevelRole(level) + ") or higher."
                   : fmt::format("This command needs user level {} ({}) or higher, and no "
                                 "access word was found: give a key file (--key-file FILE, or "
                                 "KestrelTool.key beside the program), store the \"Key\" "
                                 "value, or run the command on a terminal to type the password.",
                                 level, LevelRole(level)));
    }
  }
  if (userLevel_ < level) {
    throw CliFailure(fmt::format("This command needs user level {} ({}) or higher; your level "
                                 "is {} ({}).",
                                 level, LevelRole(level), userLevel_, LevelRole(userLevel_)));
  }
}

CScannerKestrel& CliContext::Scanner() {
  if (scannerOpen_) return *scanner_;
  // An invalid_argument from the device selection is reported as a usage error, not a device
  // failure.
  if (!session_) {
    DeviceSelection selection;
    selection.simulateModel = options_.simulateModel;
    selection.simStatePath = options_.simStatePath;
    selection.deviceName = options_.deviceName;
    selection.deviceDir = options_.deviceDir;
    try {
      session_ = std::make_unique<ToolSession>(selection);
    } catch (const std::invalid_argument& e) {
      throw CliUsageError(e.what());
    }
  }
  // The scanner object is kept across a failed open; scannerOpen_ stays false, so the next call
  // tries to open it again.
  if (!scanner_) scanner_ = std::make_unique<CScannerKestrel>();
  if (!session_->OpenScanner(*scanner_)) throw CliFailure(Translate("No Devices Found."));
  scannerOpen_ = true;
  return *scanner_;
}

void CliContext::Close() {
  if (scannerOpen_) {
    // Only an opened scanner is closed, but both owners are released either way.
    scanner_->Close();
    scannerOpen_ = false;
  }
  // The scanner's transports go before the device they may still refer to.
  scanner_.reset();
  session_.reset();
}
