// The assembler and the collector on their queues, without a device.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "RawPageEncoder.h"
#include "RecordingOperator.h"
#include "device/CCmdError.h"
#include "device/CMsgBuffer.h"
#include "scan/CImageCollector.h"
#include "scan/CMessageEnd.h"
#include "scan/CMessageLong.h"
#include "scan/CMessagePageEnd.h"
#include "scan/CMessageStart.h"
#include "scan/CScanAssembler.h"
#include "scan/CScanStream.h"
#include "scan/ScanCodes.h"
#include "scanner/CScannerKestrel.h"

namespace {

// The strip's bytes count up from first. With consecutive first values, joined strips then read 1,
// 2, 3 and so on, which shows gaps or reordering.
std::unique_ptr<CMessageImage> Strip(int32_t lines, int32_t bytesPerLine, uint8_t first, int32_t samples = 1) {
  auto strip = CMessageImage::Create(bytesPerLine, bytesPerLine, lines, 8, samples, 1);
  if (samples > 1) strip->SetHeight(lines);
  std::iota(strip->GetData(), strip->GetData() + strip->GetDataSize(), first);
  return strip;
}

// Wraps a code and value as a queue message.
MessagePtr Long(int32_t code, int32_t value) { return std::make_unique<CMessageLong>(code, value); }

// Type and, for long values, code of each message left on a queue.
std::vector<std::pair<int32_t, int32_t>> Drain(CMessageQueue& queue) {
  std::vector<std::pair<int32_t, int32_t>> seen;
  while (MessagePtr m = queue.Get(false)) {
    const auto* value = dynamic_cast<const CMessageLong*>(m.get());
    seen.emplace_back(m->GetType(), value ? value->GetCode() : -1);
  }
  return seen;
}

}  // namespace

// A job with no page returns null, but a setting on the queue still updates the caller's record,
// here to 600 dpi.
TEST(ImageCollector, JobWithoutPageAnswersNothingOrItsError) {
  CMessageQueue images;
  CSetting setting;
  images.Post(Long(kSetXResolution, 600));
  images.Post(std::make_unique<CMessageEnd>());
  EXPECT_EQ(CImageCollector(images, setting).TakeImage(), nullptr);
  EXPECT_EQ(setting.Record().xResolution, 600);

  // An error before the End is thrown from TakeImage, and the End after it is consumed as well.
  images.Post(std::make_unique<CCmdError>(std::string("device gone")));
  images.Post(std::make_unique<CMessageEnd>());
  try {
    CImageCollector(images, setting).TakeImage();
    FAIL() << "no error";
  } catch (const CCmdError& error) {
    EXPECT_EQ(error.GetErrorText(), "device gone");
  }
  EXPECT_TRUE(images.IsEmpty());
}

// Strips of 2, 0 and 1 lines join into 3 lines holding bytes 1..12. The empty strip still adds a
// progress report, which gives 2, 2, 3.
TEST(ImageCollector, JoinsThePageAndLeavesTheRest) {
  CMessageQueue images;
  CSetting setting;
  images.Post(std::make_unique<CMessageStart>());
  images.Post(Strip(2, 4, 1));
  images.Post(Strip(0, 4, 0));
  images.Post(Strip(1, 4, 9));
  images.Post(std::make_unique<CMessagePageEnd>());
  images.Post(std::make_unique<CMessageEnd>());
  std::vector<int64_t> progress;
  auto page = CImageCollector(images, setting).TakeImage([&](int64_t lines) { progress.push_back(lines); });
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetHeight(), 3);
  std::vector<uint8_t> expected(12);
  std::iota(expected.begin(), expected.end(), uint8_t{1});
  EXPECT_EQ(std::vector<uint8_t>(page->GetData(), page->GetData() + page->GetDataSize()), expected);
  EXPECT_EQ(progress, (std::vector<int64_t>{2, 2, 3}));
  // The collector stops at the page end and leaves the job's End for the next call.
  EXPECT_EQ(Drain(images), (std::vector<std::pair<int32_t, int32_t>>{{kMsgEnd, -1}}));
}

// Colour strips carry all three planes, so 3 lines × 4 bytes × 3 planes gives 36 bytes, and the
// last one holds 36.
TEST(ImageCollector, ColourLinesKeepAllTheirPlanes) {
  CMessageQueue images;
  CSetting setting;
  images.Post(Strip(2, 4, 1, 3));
  images.Post(Strip(1, 4, 25, 3));
  images.Post(std::make_unique<CMessagePageEnd>());
  auto page = CImageCollector(images, setting).TakeImage();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetHeight(), 3);
  EXPECT_EQ(page->GetDataSize(), 36u);
  EXPECT_EQ(page->GetData()[35], 36);
}

// An error after strips reaches the caller, whether the job ends or the page ends.
TEST(ImageCollector, ErrorAfterStripsIsThrown) {
  // The error is thrown whether the job end or the page end follows it.
  for (int32_t closing : {kMsgEnd, kMsgPageEnd}) {
    CMessageQueue images;
    CSetting setting;
    images.Post(Strip(2, 4, 1));
    images.Post(std::make_unique<CCmdError>(std::string("jam")));
    if (closing == kMsgEnd) images.Post(std::make_unique<CMessageEnd>());
    else images.Post(std::make_unique<CMessagePageEnd>());
    EXPECT_THROW(CImageCollector(images, setting).TakeImage(), CCmdError) << closing;
  }
}

TEST(ScanAssembler, StripsReplaceTheStreamGeometryAndPartialLinesCarryOver) {
  RecordingOperator op;
  CScannerKestrel scanner;
  CScanStream stream(scanner);
  RawGeometry g{0, 300, false, 1, 8, 2808};
  CSetting setting;
  setting.Record().maxWidthNumerator = 11232;
  setting.Record().maxWidthDenominator = 1200;
  CMessageQueue& raw = stream.RawQueue();
  // The bits-per-sample value arriving from upstream is dropped. The assembler sends its own after
  // the forwarded settings.
  raw.Post(Long(kSetBitsPerSample, 8));  // from upstream: dropped
  raw.Post(Long(kSetXResolution, 300));
  raw.Post(Long(kSetWidth, g.width));
  raw.Post(Long(kSetSamplesPerPixel, 1));
  raw.Post(Long(kSetBytesPerLine, static_cast<int32_t>(RawLineSize(g))));
  std::vector<uint8_t> page;
  for (int y = 0; y < 3; ++y) {
    const std::vector<uint8_t> line = EncodeLine(g, y, TestPicture);
    page.insert(page.end(), line.begin(), line.end());
  }
  // The page is cut after 4000 bytes, and the last 10 bytes are never sent. With L bytes per line,
  // 3L - 10 bytes arrive, so two whole lines convert and L - 10 remain.
  raw.Post(std::make_unique<CMsgBuffer>(page.data(), 4000));
  raw.Post(std::make_unique<CMsgBuffer>(page.data() + 4000, page.size() - 4000 - 10));
  raw.Post(std::make_unique<CMessagePageEnd>());
  raw.Post(std::make_unique<CMessageEnd>());
  CScanAssembler(stream, setting, 0).Run();

  std::vector<std::pair<int32_t, int32_t>> seen = Drain(stream.ImageQueue());
  // After the forwarded settings come the strips' own depth and line size, then one image per
  // buffer, the page end and the job end.
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {kMsgLong, kSetXResolution}, {kMsgLong, kSetWidth},         {kMsgLong, kSetSamplesPerPixel},
      {kMsgLong, kSetBitsPerSample}, {kMsgLong, kSetBytesPerLine}, {kMsgImage, -1},
      {kMsgImage, -1},             {kMsgPageEnd, -1},             {kMsgEnd, -1}};
  EXPECT_EQ(seen, expected);
  // Ten bytes of the last line never came.
  EXPECT_EQ(op.Boxes(), (std::vector<std::string>{"pData->GetSize() = " + std::to_string(RawLineSize(g) - 10)}));
}
