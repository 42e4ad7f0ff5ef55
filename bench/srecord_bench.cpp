#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "firmware/BuildFlashBlocks.h"
#include "firmware/CFlashMap.h"
#include "firmware/MotFile.h"
#include "scan/CMessageQueue.h"

extern char** environ;

// Reading a 4 MiB firmware image from its S-record text and assembling it into flash
// blocks, reported in bytes of file text per second of CPU time; and srec_cat converting the
// same file to binary, timed in the same run by the CPU time of its process, as the
// yardstick. CPU time keeps the comparison fair on a machine that is busy with other work.

namespace {

constexpr uint32_t kImageAddress = 0x10000000;
constexpr size_t kImageSize = 4u << 20;

// 64 blocks of 64 KiB from the image's address: a flash as large as the image, so every
// record finds its block.
class FourMegabyteFlash : public CFlashMap {
public:
  uint32_t BlockAddress(size_t index) const override { return kImageAddress + static_cast<uint32_t>(index) * 0x10000; }
  uint32_t BlockSize(size_t index) const override { return index < 64 ? 0x10000 : 0; }
  uint32_t FirstEraseAddress() const override { return kImageAddress; }
  uint32_t FirstEraseSize() const override { return 0x10000; }
};

// S3 lines of 32 data bytes, the common layout of firmware files.
const std::string& ImageFile() {
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() /
                              fmt::format("srecord-bench-{}.mot", getpid())).string();
    std::mt19937 random(42);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    for (size_t offset = 0; offset < kImageSize; offset += 32) {
      const uint32_t address = kImageAddress + static_cast<uint32_t>(offset);
      unsigned sum = 37 + (address & 0xFF) + (address >> 8 & 0xFF) + (address >> 16 & 0xFF) + (address >> 24);
      std::string line = fmt::format("S325{:08X}", address);
      for (int i = 0; i < 32; ++i) {
        const uint8_t byte = static_cast<uint8_t>(random());
        sum += byte;
        line += fmt::format("{:02X}", byte);
      }
      out << line << fmt::format("{:02X}\n", static_cast<uint8_t>(~sum));
    }
    std::atexit([] { std::remove(ImageFile().c_str()); });
    return file;
  }();
  return path;
}

int64_t FileBytes() { return static_cast<int64_t>(std::filesystem::file_size(ImageFile())); }

void BM_LoadMotFile(benchmark::State& state) {
  ImageFile();  // made once, outside the timing
  for (auto _ : state) {
    CAddressDataList records;
    benchmark::DoNotOptimize(LoadMotFile(records, ImageFile()));
    DecodeAllRecords(records);
  }
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_LoadMotFile)->Unit(benchmark::kMillisecond);

void BM_BuildFlashBlocks(benchmark::State& state) {
  ImageFile();
  const FourMegabyteFlash map;
  for (auto _ : state) {
    state.PauseTiming();
    CAddressDataList records;
    LoadMotFile(records, ImageFile());
    DecodeAllRecords(records);
    CMessageQueue commands(true), status(true);
    CAddressDataList compare;
    state.ResumeTiming();
    benchmark::DoNotOptimize(BuildFlashBlocks(map, records, commands, status, compare));
  }
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_BuildFlashBlocks)->Unit(benchmark::kMillisecond);

void BM_LoadAndAssemble(benchmark::State& state) {
  ImageFile();
  const FourMegabyteFlash map;
  for (auto _ : state) {
    CAddressDataList records;
    LoadMotFile(records, ImageFile());
    CMessageQueue commands(true), status(true);
    CAddressDataList compare;
    benchmark::DoNotOptimize(BuildFlashBlocks(map, records, commands, status, compare));
  }
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_LoadAndAssemble)->Unit(benchmark::kMillisecond);

// srec_cat reading the same file and writing it as binary; each iteration counts the CPU
// time of the srec_cat process.
void BM_SrecCatToBinary(benchmark::State& state) {
  const std::string out = ImageFile() + ".bin";
  const std::string offset = fmt::format("-0x{:X}", kImageAddress);
  std::vector<std::string> args{"srec_cat", ImageFile(), "-offset", offset, "-o", out, "-binary"};
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Its warnings about the missing header and start records are of no interest here.
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = -1;
    if (posix_spawnp(&pid, "srec_cat", &actions, nullptr, argv.data(), environ) != 0) {
      state.SkipWithError("srec_cat cannot be started");
      break;
    }
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("srec_cat failed");
      break;
    }
    const double seconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    state.SetIterationTime(seconds);
  }
  posix_spawn_file_actions_destroy(&actions);
  std::remove(out.c_str());
  state.SetBytesProcessed(state.iterations() * FileBytes());
}
BENCHMARK(BM_SrecCatToBinary)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
