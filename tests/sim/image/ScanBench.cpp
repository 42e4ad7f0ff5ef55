#include "ScanBench.h"

#include <gtest/gtest.h>

#include "model/TruthProfile.h"

namespace simtest {

// 20 bytes per side: gain at 0-2, offset at 4-6, and each LED as two big-endian bytes at 8-13;
// bytes 3, 7 and 14-19 stay zero.
std::vector<uint8_t> AdjustRecord::Bytes() const {
  std::vector<uint8_t> bytes(40, 0);
  for (size_t s = 0; s < 2; ++s) {
    for (size_t c = 0; c < 3; ++c) {
      bytes[s * 20 + c] = gain[s][c];
      bytes[s * 20 + 4 + c] = offset[s][c];
      bytes[s * 20 + 8 + 2 * c] = static_cast<uint8_t>(led[s][c] >> 8);
      bytes[s * 20 + 9 + 2 * c] = static_cast<uint8_t>(led[s][c]);
    }
  }
  return bytes;
}

// Gain and offset are shared by all three colours; the LED values are given per colour.
void AdjustRecord::SetSide(int side, uint8_t g, uint8_t o, uint16_t r, uint16_t gr, uint16_t b) {
  gain[side] = {g, g, g};
  offset[side] = {o, o, o};
  led[side] = {r, gr, b};
}

ScanBench::ScanBench(sim::SimConfig config, bool recordLevels)
    : scanner(config), client(scanner.Connect()), sensorVersion_(config.sensorVersion) {
  // An empty truthPath uses a default-constructed TruthProfile instead of loading one.
  auto truth = std::make_shared<sim::TruthProfile>(config.truthPath.empty() ? sim::TruthProfile()
                                                                            : sim::TruthProfile::Load(config.truthPath));
  physics = std::make_shared<sim::PhysicalImageSource>(truth, config.seed);
  if (recordLevels) {
    physics->SetLineObserver([this](const sim::LineLevels& line) {
      if (line.line == 0) levels.clear();
      auto& copy = levels.emplace_back();
      for (int s = 0; s < line.sides; ++s) {
        for (int p = 0; p < line.planes; ++p) copy[s][p] = *line.levels[s][p];
      }
    });
  }
  scanner.SetImageSource(physics);
}

bool ScanBench::Control(const nlohmann::json& request) { return scanner.Control(request).value("ok", false); }

// At 300 dpi these widths give 2592 pixels for sensor version 2 and up, and 2808 otherwise.
uint32_t ScanBench::FullWidthUnits() const { return sensorVersion_ >= 2 ? 10368 : 11232; }

void ScanBench::SetWindow(const WindowSetup& w) {
  // An 8-byte header plus two 44-byte window descriptors; byte 7 holds the descriptor length, 0x2C
  // = 44.
  std::vector<uint8_t> data(8 + 2 * 44, 0);
  data[7] = 0x2C;
  for (uint8_t id = 0; id < 2; ++id) {
    uint8_t* d = data.data() + 8 + id * 44;
    d[0] = id;
    // The resolution is written twice, big-endian, at bytes 2-3 and 4-5.
    d[2] = d[4] = static_cast<uint8_t>(w.dpi >> 8);
    d[3] = d[5] = static_cast<uint8_t>(w.dpi);
    auto put32 = [&](size_t at, uint32_t v) {
      for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    put32(6, w.leftUnits);
    put32(10, static_cast<uint32_t>(w.topUnits));
    put32(14, w.widthUnits);
    put32(18, w.lengthUnits);
    d[25] = w.composition;
    d[26] = w.bits;
  }
  // A failing ASSERT here returns only from SetWindow; the failure is recorded but the caller
  // carries on.
  ASSERT_TRUE(client.Out(Client::Cdb10(0x24, 0, 0, static_cast<uint32_t>(data.size())), data).good);
}

Result ScanBench::Scan(const std::vector<uint8_t>& ids) {
  // The transfer length is the number of window identifiers sent.
  return client.Out(Client::Cdb6(0x1B, 0, 0, 0, static_cast<uint8_t>(ids.size())), ids);
}

std::vector<uint8_t> ScanBench::ReadPage() {
  constexpr uint32_t kTransfer = 1u << 20;
  std::vector<uint8_t> page;
  // Reads 1 MiB at a time and appends whatever arrived, even from the failing read; the first read
  // that is not good ends the page, and 1000 reads without one counts as failure.
  for (int reads = 0; reads < 1000; ++reads) {
    Result r = client.In(Client::Cdb10(0x28, 0, 0, kTransfer), kTransfer);
    page.insert(page.end(), r.data.begin(), r.data.end());
    if (r.good) continue;
    EXPECT_TRUE(r.Ili()) << r.SenseText();
    EXPECT_EQ(r.Key(), 0);
    // A short last read must report its shortfall, e.g. 300000 bytes arriving leaves 1048576 -
    // 300000 = 748576.
    EXPECT_EQ(r.Information(), kTransfer - r.data.size()) << "the residue is what did not come";
    return page;
  }
  ADD_FAILURE() << "the page did not end";
  return page;
}

void ScanBench::WriteAdjust(const AdjustRecord& record) {
  ASSERT_TRUE(client.Out({0xE1, 0, 0, 0, 0, 3, 0, 0, 40, 0}, record.Bytes()).good);
}

Profile ScanBench::AdjustmentProfile(uint8_t id, int dpi, int sides, bool colour, uint32_t lines) {
  WindowSetup w;
  w.dpi = static_cast<uint16_t>(dpi);
  w.widthUnits = FullWidthUnits();
  w.lengthUnits = lines * 1200 / dpi;
  w.composition = colour ? 5 : 2;
  w.bits = 12;
  SetWindow(w);
  Profile profile;
  Result started = Scan(std::vector<uint8_t>(sides, id));
  EXPECT_TRUE(started.good) << started.SenseText();
  if (!started.good) return profile;
  const auto page = ReadPage();
  const size_t width = static_cast<size_t>(w.widthUnits) * dpi / 1200;
  const int planes = colour ? 3 : 1;
  const size_t lineBytes = RawBytesPerLine(width, sides, 12, planes);
  // Integer division drops any trailing partial line.
  const size_t count = page.size() / lineBytes;
  EXPECT_EQ(count, lines);
  for (size_t l = 0; l < count; ++l) {
    const DecodedLine line = DecodeAdjustmentLine(page.data() + l * lineBytes, sensorVersion_, dpi, width, sides, planes);
    for (int s = 0; s < sides; ++s) {
      for (int p = 0; p < planes; ++p) {
        auto& sum = profile[s][p];
        // Sizing to the first decoded line; on later lines resize keeps the sums already made.
        sum.resize(line[s][p].size(), 0.0);
        for (size_t j = 0; j < sum.size(); ++j) sum[j] += line[s][p][j];
      }
    }
  }
  for (auto& side : profile) {
    for (auto& plane : side) {
      // max(count, 1) avoids dividing by zero when the page is empty, leaving the profile empty.
      for (double& v : plane) v /= static_cast<double>(std::max<size_t>(count, 1));
    }
  }
  return profile;
}

}  // namespace simtest
