// The place where image physics plug in: READ image data serves the source's bytes and
// ends the page with ILI and the residue, as the tool's page loop expects.
#include <gtest/gtest.h>

#include "SimTestClient.h"
#include "model/ImageSource.h"

using simtest::Client;

namespace {

// Serves a page of pageBytes_ bytes in which each byte is the low 8 bits of its offset, so tests
// can check both position and total. BeginPage resets the offset and records the job.
class CountingSource : public sim::ImageSource {
public:
  explicit CountingSource(size_t pageBytes) : pageBytes_(pageBytes) {}
  void BeginPage(const sim::ScanJob& job) override {
    sent_ = 0;
    lastJob = job;
  }
  std::vector<uint8_t> ReadImage(uint32_t maxBytes) override {
    // Each read hands out min(maxBytes, remaining). For 2500 bytes read in 1024-byte chunks, that
    // gives 1024, 1024, 452 and then 0.
    const size_t n = std::min<size_t>(maxBytes, pageBytes_ - sent_);
    std::vector<uint8_t> data(n);
    for (size_t i = 0; i < n; ++i) data[i] = static_cast<uint8_t>(sent_ + i);
    sent_ += n;
    return data;
  }
  // Fixed answers that the tests can recognise in the device's replies.
  std::vector<uint8_t> ReadSensorData16() override { return std::vector<uint8_t>(16, 0x42); }
  void StartShading(const sim::ScanJob&) override { shadingStarted = true; }
  std::vector<uint8_t> ShadingStatus() override { return {1, 2, 3, 4, 5, 6, 7, 8}; }

  sim::ScanJob lastJob;
  bool shadingStarted = false;

private:
  size_t pageBytes_;
  size_t sent_ = 0;
};

// Sends a 52-byte window: descriptor length 0x2C in byte 7, 600 dpi in both axes, the width and
// length set below, and composition 2 with 12 bits per sample in bytes 33–34 (the offsets the
// refusal cases name). The window must be accepted.
void SetWindow(Client& client) {
  std::vector<uint8_t> data(52, 0);
  data[7] = 0x2C;
  data[10] = 0x02;
  data[11] = 0x58;  // 600 dpi
  data[12] = 0x02;
  data[13] = 0x58;
  data[25] = 0x10;  // width 4096 units
  data[29] = 0x60;  // length 96 units
  data[33] = 2;
  data[34] = 12;
  ASSERT_TRUE(client.Out(Client::Cdb10(0x24, 0, 0, 52), data).good);
}

TEST(ImageSource, PageIsReadUntilTheShortTransfer) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  auto source = std::make_shared<CountingSource>(2500);
  scanner.SetImageSource(source);
  Client client(scanner.Connect());
  SetWindow(client);
  // Opcode 0x1B starts the scan with window list {254}. BeginPage receives a job holding that list
  // and one window under id 0.
  ASSERT_TRUE(client.Out(Client::Cdb6(0x1B, 0, 0, 0, 1), {254}).good);
  EXPECT_EQ(source->lastJob.windowList, std::vector<uint8_t>{254});
  EXPECT_EQ(source->lastJob.windows.count(0), 1u);
  auto first = client.In(Client::Cdb10(0x28, 0, 0, 1024), 1024);
  ASSERT_TRUE(first.good);
  EXPECT_EQ(first.data[1000], static_cast<uint8_t>(1000));
  ASSERT_TRUE(client.In(Client::Cdb10(0x28, 0, 0, 1024), 1024).good);
  auto last = client.In(Client::Cdb10(0x28, 0, 0, 1024), 1024);
  EXPECT_FALSE(last.good);
  EXPECT_TRUE(last.Ili());
  // The third read delivers 452 bytes, with ILI set and a residue of 3 × 1024 − 2500 = 572.
  EXPECT_EQ(last.Information(), 1024u * 3 - 2500);
  EXPECT_EQ(last.data.size(), 2500u - 2048);
  EXPECT_EQ(client.In(Client::Cdb10(0x28, 0, 0, 1024), 1024).SenseText(), "5/2C/00") << "page over";
}

// Without a source, the sensor read (typed 0x80) and the shading start (opcode 0xC2) are refused
// with 5/2C/00. With a source, both pass through to it, and opcode 0xC5 returns ShadingStatus.
TEST(ImageSource, SensorDataAndShadingRunComeFromTheSource) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  scanner.SetImageSource(nullptr);  // without any source these reads have nothing to answer
  EXPECT_EQ(client.In(Client::Typed(0x28, 0x80, 0, 16), 16).SenseText(), "5/2C/00");
  EXPECT_EQ(client.None(Client::Cdb6(0xC2, 0, 0, 0, 0)).SenseText(), "5/2C/00");
  auto source = std::make_shared<CountingSource>(0);
  scanner.SetImageSource(source);
  EXPECT_EQ(client.In(Client::Typed(0x28, 0x80, 0, 16), 16).data, std::vector<uint8_t>(16, 0x42));
  EXPECT_TRUE(client.None(Client::Cdb6(0xC2, 0, 0, 0, 0)).good);
  EXPECT_TRUE(source->shadingStarted);
  EXPECT_EQ(client.In(Client::Cdb6(0xC5, 0, 0, 0, 8), 8).data, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

// A scan mode page is read with 0xD5 and written with 0xD6, and its total length is 6 plus the
// length byte: 6 + 0x0E = 20 for page 0x32 and 6 + 0x54 = 90 for page 0x34. A written page is read
// back byte for byte.
TEST(ImageSource, ScanModePagesAreKeptAndReportedBack) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  auto page32 = client.In(Client::Cdb6(0xD5, 0x10, 0x32, 0, 0x14), 20);
  ASSERT_TRUE(page32.good);
  EXPECT_EQ(page32.data[4], 0x32);
  EXPECT_EQ(page32.data[5], 0x0E);
  std::vector<uint8_t> defined(20, 0);
  defined[4] = 0x32;
  defined[5] = 0x0E;
  defined[6] = 2;
  defined[7] = 1;
  defined[10] = 0x21;
  ASSERT_TRUE(client.Out(Client::Cdb6(0xD6, 0x10, 0, 0, 20), defined).good);
  EXPECT_EQ(client.In(Client::Cdb6(0xD5, 0x10, 0x32, 0, 0x14), 20).data, defined);
  std::vector<uint8_t> imprinter(90, 0);
  imprinter[4] = 0x34;
  imprinter[5] = 0x54;
  EXPECT_TRUE(client.Out(Client::Cdb6(0xD6, 0x10, 0, 0, 90), imprinter).good);
}

// Each case patches one field of an otherwise valid window. Every case is refused with 5/26/00,
// and none leaves a window behind.
TEST(ImageSource, WindowsOutsideTheSensorAreRefusedWhole) {
  sim::VirtualScanner scanner(simtest::TestConfig());
  Client client(scanner.Connect());
  struct Case {
    const char* what;
    size_t at;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"resolution 0", 10, {0, 0}},
      {"too wide", 22, {0, 0, 0x2B, 0xE1}},  // 11233 units
      {"bits per sample 4", 34, {4}},
      {"composition 3", 33, {3}},
      {"descriptor length 40", 6, {0, 40}},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> data(52, 0);
    data[7] = 0x2C;
    // The base window is 300 dpi (0x012C) in both axes with 8 bits per sample. The too-wide case
    // sets 11233 units, one above the 11232 maximum width of the geometry page.
    data[10] = data[12] = 0x01;
    data[11] = data[13] = 0x2C;
    data[25] = 0x10;
    data[29] = 0x60;
    data[33] = 2;
    data[34] = 8;
    std::copy(c.bytes.begin(), c.bytes.end(), data.begin() + c.at);
    auto r = client.Out(Client::Cdb10(0x24, 0, 0, 52), data);
    EXPECT_EQ(r.SenseText(), "5/26/00") << c.what;
  }
  EXPECT_TRUE(scanner.StateJson()["device"]["windows"].empty());
}

}  // namespace
