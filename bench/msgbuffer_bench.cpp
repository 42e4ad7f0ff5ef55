// Column means are the first reduction of every adjustment measurement: a block of scanned
// lines of the widest sensor (10368 pixels, two bytes each) folded into one mean per column.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "device/CByteArray.h"
#include "device/CMsgBuffer.h"

namespace {

constexpr size_t kRowLength = 10368 * 2;

CMsgBuffer MakeAdjustmentImage(size_t rows) {
  CMsgBuffer image(rows * kRowLength);
  // A smooth ramp with some row-to-row noise, like a white reference under uneven light.
  uint32_t noise = 12345;
  for (size_t r = 0; r < rows; ++r) {
    for (size_t c = 0; c < kRowLength; ++c) {
      noise = noise * 1103515245u + 12345u;
      image[r * kRowLength + c] = static_cast<uint8_t>(160 + (c % 64) + ((noise >> 16) & 7));
    }
  }
  return image;
}

void BM_ColumnMeans(benchmark::State& state) {
  const size_t rows = static_cast<size_t>(state.range(0));
  const CMsgBuffer image = MakeAdjustmentImage(rows);
  CByteArray means;
  for (auto _ : state) {
    image.ColumnMeans(kRowLength, means);
    benchmark::DoNotOptimize(means.GetData());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(image.GetSize()));
}

}  // namespace

BENCHMARK(BM_ColumnMeans)->Arg(16)->Arg(64)->Arg(256);
