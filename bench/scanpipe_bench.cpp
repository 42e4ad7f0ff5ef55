// Speed of the scan pipeline, in bytes of raw data per second: the raw-to-image conversion,
// the unpack-and-sum of the adjustment line reads, a plain copy of the same bytes for
// comparison, and a whole one-page scan against the in-process virtual scanner with the
// link timing off.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "adjust/CAdjustLineDecoder.h"
#include "adjust/CSumBuf.h"
#include "app/AppNames.h"
#include "app/AppProfile.h"
#include "device/CByteArray.h"
#include "model/VirtualScanner.h"
#include "platform/sti/StiDeviceDirectory.h"
#include "platform/sti/StiDeviceRegistry.h"
#include "scan/CRawToImage.h"
#include "scan/CScanStream.h"
#include "scan/OnePageScan.h"
#include "scan/RawLineBytes.h"
#include "scanner/CScannerKestrel.h"

namespace {

// The record of a whole-line scan at 600 dpi of the common sensor.
CSetting WholeLine(bool duplex, int samples, int bits, int32_t kind = 0) {
  CSetting setting;
  tagSETTING& r = setting.Record();
  r.scanKind = kind;
  r.duplex = duplex ? 1 : 0;
  r.xResolution = r.yResolution = 600;
  r.maxWidthNumerator = 11232;
  r.maxWidthDenominator = 1200;
  r.width = setting.GetMaxWidth();
  r.bitsPerSample = static_cast<uint16_t>(bits);
  r.samplesPerPixel = static_cast<uint16_t>(samples);
  r.bytesPerLine = static_cast<int32_t>(RawBytesPerLine(samples, duplex, bits, r.width));
  return setting;
}

CByteArray Noise(size_t size) {
  CByteArray bytes(size);
  uint32_t x = 12345;
  for (size_t i = 0; i < size; ++i) {
    x = x * 1103515245 + 12345;
    bytes[i] = static_cast<uint8_t>(x >> 16);
  }
  return bytes;
}

constexpr size_t kBuffer = 1'048'576;  // one read of the scan threads

}  // namespace

// One 1 MiB read buffer converted into a strip (the assembler's work per read).
static void BM_RawToImage(benchmark::State& state) {
  const bool duplex = state.range(0) != 0;
  const int samples = static_cast<int>(state.range(1));
  const CSetting setting = WholeLine(duplex, samples, 8);
  const CRawToImage converter(setting, 0);
  const CByteArray buffer = Noise(kBuffer);
  for (auto _ : state) {
    CByteArray pending;
    auto strip = converter.Convert(pending, buffer);
    benchmark::DoNotOptimize(strip->GetData());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBuffer));
  state.SetLabel(std::string(duplex ? "duplex " : "simplex ") + (samples == 3 ? "colour" : "gray"));
}
BENCHMARK(BM_RawToImage)->Args({0, 1})->Args({1, 1})->Args({1, 3});

// 12-bit adjustment lines (both sides, feeder readout order) unpacked and summed per column.
static void BM_Unpack12AndSum(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  const CSetting setting = WholeLine(true, samples, 12, 254);
  const CAdjustLineDecoder decoder(setting, CAdjustLineDecoder::kFeederFormat);
  const size_t lines = kBuffer / decoder.LineBytes();
  const CByteArray raw = Noise(lines * decoder.LineBytes());
  std::vector<uint16_t> line(decoder.SamplesPerLine());
  for (auto _ : state) {
    CSumBuf sums(decoder.SamplesPerLine());
    for (size_t y = 0; y < lines; ++y) {
      decoder.Decode(raw.GetData() + y * decoder.LineBytes(), line);
      sums.AddLine(line);
    }
    sums.Normalize();
    benchmark::DoNotOptimize(sums.Values().data());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(raw.GetSize()));
  state.SetLabel(samples == 3 ? "colour" : "gray");
}
BENCHMARK(BM_Unpack12AndSum)->Arg(1)->Arg(3);

// The yardstick: copying the same 1 MiB.
static void BM_Memcpy(benchmark::State& state) {
  const CByteArray buffer = Noise(kBuffer);
  std::vector<uint8_t> target(kBuffer);
  for (auto _ : state) {
    std::memcpy(target.data(), buffer.GetData(), kBuffer);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(kBuffer));
}
BENCHMARK(BM_Memcpy);

// A whole 600 dpi duplex colour page from the in-process virtual scanner, through the
// transport, the reader, the assembler and the collector.
static void BM_OnePageScan600DuplexColour(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "scanpipe-bench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  setenv("KESTREL_PROFILE_DIR", folder.c_str(), 1);
  SetRegistryKey(kRegistryKey, kApplicationName);
  sti::SetDeviceDirectoryOverride(folder);
  sim::SimConfig config;
  config.realTime = false;
  config.link.latencyMicros = 0;
  config.link.bytesPerSecond = 0;
  auto device = std::make_unique<sim::VirtualScanner>(config);
  sim::VirtualScanner* raw = device.get();
  sti::LocalDeviceProvider provider;
  provider.connect = [raw] { return raw->Connect(); };
  provider.identify = [raw] { return raw->Identify(); };
  provider.isPresent = [raw] { return raw->IsPresent(); };
  const auto id = sti::StiDeviceRegistry::Instance().AddLocalDevice(std::move(provider));
  {
    CScannerKestrel scanner;
    scanner.LoadOptions();
    scanner.SetDeviceNames({"STI\\OSTRA KX-M410 USB"});
    if (!scanner.Open()) {
      state.SkipWithError("the virtual scanner did not open");
    } else {
      scanner.Record().duplex = 1;
      OnePageRequest request;
      request.xResolution = request.yResolution = 600;
      scanner.Record().xResolution = 600;
      request.width = scanner.CSetting::GetMaxWidth();
      request.samplesPerPixel = 3;
      request.readLayoutType = true;
      int64_t bytes = 0;
      for (auto _ : state) {
        state.PauseTiming();
        raw->Control({{"op", "paper"}, {"load", 1}});
        state.ResumeTiming();
        CScanStream stream(scanner);
        std::unique_ptr<CMessageImage> page = ScanOnePage(stream, request);
        if (!page) {
          state.SkipWithError("no page");
          break;
        }
        bytes += static_cast<int64_t>(page->GetHeight()) *
                 RawBytesPerLine(3, true, 8, request.width);
        state.counters["lines"] = page->GetHeight();
      }
      state.SetBytesProcessed(bytes);
      scanner.Close();
    }
  }
  sti::StiDeviceRegistry::Instance().RemoveLocalDevice(id);
  device.reset();
  sti::SetDeviceDirectoryOverride("");
  std::filesystem::remove_all(folder);
}
// Several threads work at once: real time is the measure.
BENCHMARK(BM_OnePageScan600DuplexColour)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
