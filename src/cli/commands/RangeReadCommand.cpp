/*
 * Copies a range of the scanner's flash or memory into a file, using a reader function chosen at
 * construction. Register binds the three positional arguments as text. Validate turns them into an
 * address and a length and refuses ranges that pass the end of the address space. Run opens the
 * file and streams each chunk the reader hands to the sink into it, drawing progress on the error
 * stream. On a failure the partial file is kept and the exception is passed on.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>

#include "app/ScannerRangeRead.h"
#include "app/UserLevel.h"
#include "cli/ArgumentParsing.h"
#include "cli/CliContext.h"
#include "cli/CliFailure.h"
#include "cli/CliUsageError.h"
#include "cli/TerminalProgress.h"
#include "cli/commands/CommandList.h"
#include "scanner/CScannerKestrel.h"

namespace {

using RangeReader = void (*)(CScanner&, uint32_t, uint64_t, const RangeSink&, const RangeProgress&);

// Copies a range of the scanner's flash or memory, unchanged, into a file.
class RangeReadCommand final : public CliCommand {
public:
  // name is the subcommand, what is the noun used in the help and the output, level is the user
  // level Run needs, and reader is the function that fetches the range.
  RangeReadCommand(const char* name, const char* what, int level, RangeReader reader)
      : name_(name), what_(what), level_(level), reader_(reader) {}

  CLI::App* Register(CLI::App& program) override {
    CLI::App* command =
        program.add_subcommand(name_, fmt::format("copy a range of the scanner's {} into a file", what_));
    command->add_option("ADDR", addressText_, "start address, hexadecimal")->required();
    command->add_option("LEN", lengthText_, "byte count, decimal or 0x hexadecimal")->required();
    command->add_option("FILE", file_, "the file to write (created or replaced)")->required();
    return command;
  }

  void Validate() override {
    address_ = ParseAddressArgument("ADDR", addressText_);
    length_ = ParseLengthArgument("LEN", lengthText_);
    // address_ is promoted to the 64-bit type of length_, so the sum cannot wrap and a range that
    // runs past the top is caught here, before any device access.
    if (address_ + length_ > kAddressSpaceSize) {
      throw CliUsageError("ADDR + LEN goes beyond the end of the 32-bit address space");
    }
  }

  int RequiredLevel() const override { return level_; }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    std::ofstream out(file_, std::ios::binary | std::ios::trunc);
    if (!out) throw CliFailure(fmt::format("Cannot write \"{}\": {}", file_, std::strerror(errno)));

    uint64_t written = 0;
    TerminalProgress progress(context.Err(), name_, context.ErrIsTerminal());
    // Each chunk is written as it arrives; written counts only bytes the stream accepted, so both
    // failure messages give how many bytes really reached the file.
    auto sink = [&](std::span<const uint8_t> bytes) {
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      if (!out) throw CliFailure(fmt::format("Writing \"{}\" failed after {} bytes", file_, written));
      written += bytes.size();
    };
    try {
      reader_(scanner, address_, length_, sink,
              [&](uint64_t done, uint64_t total) { progress.Update(done, total); });
    } catch (...) {
      progress.Finish();
      out.close();
      // The bytes before the failure are kept, and the user is told how far it got.
      context.Err() << fmt::format("{}: stopped after {} of {} bytes; \"{}\" holds what was read\n",
                                   name_, written, length_, file_);
      // The original exception goes on after the stream is closed and the partial count is
      // printed, so the caller still sees the real cause.
      throw;
    }
    progress.Finish();
    out.close();
    // Closing flushes buffered bytes, so a write error can first show up here, after the reader
    // has finished.
    if (!out) throw CliFailure(fmt::format("Writing \"{}\" failed", file_));

    nlohmann::json& json = context.Out().Json();
    json["address"] = address_;
    json["length"] = length_;
    json["file"] = file_;
    context.Out().Line(fmt::format("Read {} bytes of {} from {:08X}h into {}", length_, what_, address_, file_));
  }

private:
  const char* name_;
  const char* what_;
  int level_;
  RangeReader reader_;
  std::string addressText_;
  std::string lengthText_;
  std::string file_;
  uint32_t address_ = 0;
  uint64_t length_ = 0;
};

}  // namespace

std::unique_ptr<CliCommand> MakeFlashReadCommand() {
  // Flash holds the firmware and the adjustment data: factory level and above.
  return std::make_unique<RangeReadCommand>("flash-read", "flash", kUserLevelFactory, ReadFlashRange);
}

std::unique_ptr<CliCommand> MakeMemReadCommand() {
  return std::make_unique<RangeReadCommand>("mem-read", "memory", kUserLevelNone, ReadMemoryRange);
}
