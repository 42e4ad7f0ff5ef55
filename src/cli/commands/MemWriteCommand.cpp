/*
 * Implements the mem-write subcommand. Validate parses the address and the hex bytes and, before
 * any scanner access, rejects a write longer than one transfer or one reaching past the 32-bit
 * address space. Run then issues the single write and reports the address and length.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "app/UserLevel.h"
#include "cli/ArgumentParsing.h"
#include "cli/CliContext.h"
#include "cli/CliUsageError.h"
#include "cli/commands/CommandList.h"
#include "scanner/CScannerKestrel.h"

namespace {

// Writes bytes into the scanner's address space with one WRITE memory command.
class MemWriteCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    CLI::App* command = program.add_subcommand("mem-write", "write bytes into the scanner's memory");
    command->add_option("ADDR", addressText_, "address, hexadecimal")->required();
    command->add_option("HEXBYTES", bytesText_, "the bytes as hexadecimal pairs, e.g. 01A0FF or \"01 A0 FF\"")
        ->required();
    return command;
  }

  void Validate() override {
    address_ = ParseAddressArgument("ADDR", addressText_);
    bytes_ = ParseHexBytesArgument("HEXBYTES", bytesText_);
    // A longer run is refused rather than split, as one WRITE command carries at most
    // kMaxTransferLength bytes.
    if (bytes_.size() > CScanner::kMaxTransferLength) {
      throw CliUsageError(fmt::format("HEXBYTES: at most {} bytes go into one write", CScanner::kMaxTransferLength));
    }
    // A write may end exactly at the top of the space: address FFFFFFF0h with 16 bytes ends at 1
    // << 32 and passes, while 17 bytes are refused.
    if (address_ + bytes_.size() > (uint64_t{1} << 32)) {
      throw CliUsageError("the bytes would go beyond the end of the 32-bit address space");
    }
  }

  int RequiredLevel() const override { return kUserLevelFactory; }

  void Run(CliContext& context) override {
    context.Scanner().WriteMemory(address_, bytes_.data(), bytes_.size());
    context.Out().Json()["address"] = address_;
    context.Out().Json()["length"] = bytes_.size();
    context.Out().Line(fmt::format("Wrote {} bytes at {:08X}h", bytes_.size(), address_));
  }

private:
  std::string addressText_;
  std::string bytesText_;
  uint32_t address_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<CliCommand> MakeMemWriteCommand() { return std::make_unique<MemWriteCommand>(); }
