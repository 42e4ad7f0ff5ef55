/*
 * Shows the scanner's paper-path sensor word and analog readings, or, with --watch, polls the word
 * and reports each change. Without --watch, Run decodes a four-byte status reply into a 32-bit
 * word and lists every known bit. It then reads the analog block and prints the fields of
 * kAnalogFields in hex, or a null when the answer is short. Watch polls every 100 ms until its
 * time limit. It prints each change to the error stream as it happens or, in JSON mode, collects
 * the changes for the end.
 */
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <thread>

#include "check/AnalogSensorBlock.h"
#include "check/SensorWord.h"
#include "cli/CliContext.h"
#include "cli/commands/CommandList.h"
#include "device/CCmdError.h"
#include "scanner/CScannerKestrel.h"

namespace {

using namespace std::chrono_literals;

// The sleep comes after each read, so one loop takes this interval plus the read time.
constexpr auto kWatchInterval = 100ms;

// Pairs a JSON key with the index of its reading in the analog block.
struct AnalogField {
  const char* key;
  size_t index;
};

constexpr AnalogField kAnalogFields[] = {
    {"ussLevel", AnalogSensorBlock::kUssLevel},
    {"ussNoise", AnalogSensorBlock::kUssNoise},
    {"ussDetectPaper", AnalogSensorBlock::kUssDetectPaper},
    {"ussFlags", AnalogSensorBlock::kUssFlags},
    {"registThresholdLeft", AnalogSensorBlock::kRegistThresholdLeft},
    {"registLuminantMid", AnalogSensorBlock::kRegistLuminantMid},
    {"registLuminantLeft", AnalogSensorBlock::kRegistLuminantLeft},
    {"registLuminantRight", AnalogSensorBlock::kRegistLuminantRight},
    {"registFlags", AnalogSensorBlock::kRegistFlags},
    {"registValueMid", AnalogSensorBlock::kRegistValueMid},
    {"registValueLeft", AnalogSensorBlock::kRegistValueLeft},
    {"registValueRight", AnalogSensorBlock::kRegistValueRight},
};

// Joins the names of the known bits set in the word with spaces, in KnownSensorBits order; a word
// with no known bit set gives "-".
std::string ActuatedNames(uint32_t word) {
  std::string names;
  for (const SensorBitInfo& info : KnownSensorBits()) {
    if (!((word >> info.bit) & 1u)) continue;
    if (!names.empty()) names += ' ';
    names += info.name;
  }
  return names.empty() ? "-" : names;
}

// One look at every paper-path sensor and key: the sensor word bit by bit and the analog
// readings of the ultrasonic and registration sensors. With --watch the sensor word is read
// ten times a second and every change is printed, so an engineer can work each sensor by
// hand and see it answer.
class SensorsCommand final : public CliCommand {
public:
  CLI::App* Register(CLI::App& program) override {
    CLI::App* command = program.add_subcommand("sensors", "show the paper-path sensors and keys");
    command->add_flag("--watch", watch_, "print every change of the sensors and keys");
    command->add_option("--seconds", seconds_, "with --watch: stop after this many seconds (0: never)")
        ->check(CLI::Range(0, 86400));
    return command;
  }

  void Run(CliContext& context) override {
    CScannerKestrel& scanner = context.Scanner();
    // Watch mode replaces the single look, so no analog readings are taken in it.
    if (watch_) return Watch(context, scanner);

    // A command error here is a real failure for the user, not "all released".
    CMsgBuffer reply = scanner.ReadSensorStatus(4);
    const uint32_t word = DecodeSensorWord(std::span<const uint8_t>(reply.GetData(), reply.GetSize()));
    nlohmann::json& json = context.Out().Json();
    json["word"] = fmt::format("{:08X}", word);
    nlohmann::json sensors = nlohmann::json::object();
    context.Out().Line(fmt::format("Sensor word {:08X}", word));
    for (const SensorBitInfo& info : KnownSensorBits()) {
      const bool on = (word >> info.bit) & 1u;
      sensors[info.name] = on;
      context.Out().Line(fmt::format("  bit {:2}  {:<20} {}", info.bit, info.name, on ? "ON" : "off"));
    }
    json["sensors"] = std::move(sensors);

    const AnalogSensorBlock block = AnalogSensorBlock::Read(scanner);
    // A short answer is reported as a null "analog" value rather than as an error; the sensor word
    // already written stays in the output.
    if (!block.IsValid()) {
      json["analog"] = nullptr;
      context.Out().Line("Analog block: short answer, no readings");
      return;
    }
    nlohmann::json analog = nlohmann::json::object();
    context.Out().Line("Analog readings (hex)");
    for (const AnalogField& field : kAnalogFields) {
      analog[field.key] = block.At(field.index);
      context.Out().Line(fmt::format("  {:<20} {:02X}", field.key, block.At(field.index)));
    }
    json["analog"] = std::move(analog);
  }

private:
  void Watch(CliContext& context, CScannerKestrel& scanner) {
    const auto start = std::chrono::steady_clock::now();
    const auto limit = std::chrono::seconds(seconds_);
    nlohmann::json changes = nlohmann::json::array();
    std::optional<uint32_t> shown;
    // A limit of 0 loops until the process is stopped; the limit is checked before each read, so
    // the loop ends within about one poll after the limit.
    while (seconds_ == 0 || std::chrono::steady_clock::now() - start < limit) {
      const uint32_t word = ReadSensorWord(scanner);
      // shown starts empty, so the first reading is always reported.
      if (word != shown) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        // Changes go out as they happen; the JSON form collects them for the end.
        if (context.Out().IsJson()) {
          changes.push_back({{"ms", ms.count()}, {"word", fmt::format("{:08X}", word)}});
        } else {
          // Milliseconds become seconds with one decimal; for example, 1234 ms prints as "    1.2
          // s".
          context.Err() << fmt::format("{:7.1f} s  {:08X}  {}\n", ms.count() / 1000.0, word, ActuatedNames(word));
          context.Err().flush();
        }
        shown = word;
      }
      std::this_thread::sleep_for(kWatchInterval);
    }
    // In text mode the array stays empty, so "changes" is written as an empty list.
    context.Out().Json()["changes"] = std::move(changes);
  }

  bool watch_ = false;
  int seconds_ = 0;
};

}  // namespace

std::unique_ptr<CliCommand> MakeSensorsCommand() { return std::make_unique<SensorsCommand>(); }
