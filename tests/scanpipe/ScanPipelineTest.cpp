// The scan threads against the in-process virtual scanner serving known pages.
#include <gtest/gtest.h>

#include <algorithm>

#include <fmt/format.h>

#include "RecordingOperator.h"
#include "ScanDeviceFixture.h"
#include "device/CCmdError.h"
#include "scan/CMessageContinue.h"
#include "scan/CMessageEnd.h"
#include "scan/CMessageLong.h"
#include "scan/CMessageRequest.h"
#include "scan/CMessageStart.h"
#include "scan/CRawToImage.h"
#include "scan/CScanReader.h"
#include "scan/CScanStream.h"
#include "scan/OnePageScan.h"
#include "scan/RawLineBytes.h"
#include "scan/ScanCodes.h"

namespace {

// Adds helpers for building requests, checking the decoded picture and searching the command
// history to the device fixture.
class ScanPipeline : public ScanDeviceFixture {
protected:
  // The scanner's own record gets the resolution before GetMaxWidth is read, so the window width
  // is the whole line at that resolution. Duplex is not part of the request and stays with the
  // record.
  OnePageRequest Request(int resolution, int lines, int samples) {
    OnePageRequest request;
    request.xResolution = request.yResolution = resolution;
    scanner_->Record().xResolution = static_cast<uint16_t>(resolution);
    request.width = scanner_->CSetting::GetMaxWidth();
    request.length = lines;
    request.samplesPerPixel = samples;
    // The segment tables follow the device's image sensor.
    request.readLayoutType = true;
    return request;
  }

  // The page's kept runs hold the picture.
  void ExpectPicture(const CMessageImage& image, const std::string& what) {
    // The geometry and line count are those of the last page the fake source served, so the check
    // follows what the device was actually asked for.
    const RawGeometry g = source_->LastGeometry();
    const size_t plane = static_cast<size_t>(image.GetBytesPerLine());
    const size_t line = plane * static_cast<size_t>(g.planes);
    ASSERT_EQ(image.GetHeight(), source_->LastLines()) << what;
    int wrong = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
      for (int p = 0; p < g.planes; ++p)
        for (int side = 0; side < (g.duplex ? 2 : 1); ++side)
          for (int x = 0; x < KeptWidth(g); ++x)
            if (image.GetData()[y * line + p * plane + static_cast<size_t>(SideStart(g, side) + x)] !=
                    TestPicture(side, p, x, y) &&
                wrong++ < 3)
              ADD_FAILURE() << what << " line " << y << " plane " << p << " side " << side << " x " << x;
    EXPECT_EQ(wrong, 0) << what;
  }

  // History entries pair an opcode with its second byte. A negative byte2 matches any second byte.
  bool Sent(const std::vector<std::pair<int, int>>& history, int opcode, int byte2 = -1) {
    return std::any_of(history.begin(), history.end(),
                       [&](auto& c) { return c.first == opcode && (byte2 < 0 || c.second == byte2); });
  }
};

}  // namespace

TEST_F(ScanPipeline, PagesOfEveryKindComeOutAsThePicture) {
  struct Mode {
    int resolution;
    bool duplex;
    int samples;
    int lines;
  };
  // 100 lines of 600 dpi duplex take more than one 1 MiB read: strips meet mid-line.
  const Mode modes[] = {{600, true, 1, 100}, {300, false, 3, 40}, {200, true, 3, 30}, {100, false, 1, 20}};
  for (int version : {0, 2}) {
    Open(version);
    LoadPaper(10);
    for (const Mode& m : modes) {
      const std::string what = fmt::format("version {} {} dpi {} {}", version, m.resolution,
                                           m.duplex ? "duplex" : "simplex", m.samples == 3 ? "colour" : "gray");
      // Duplex is set on the scanner's record before the stream is made, because the request
      // carries no side count.
      scanner_->Record().duplex = m.duplex ? 1 : 0;
      CScanStream stream(*scanner_);
      std::vector<int64_t> progress;
      // The callback gets running line counts, which must never go down and must end at the page's
      // length.
      auto page = ScanOnePage(stream, Request(m.resolution, m.lines, m.samples),
                              [&](int64_t lines) { progress.push_back(lines); });
      ASSERT_TRUE(page) << what;
      EXPECT_EQ(source_->LastGeometry().duplex, m.duplex) << what;
      EXPECT_EQ(page->GetSamplesPerPixel(), m.samples) << what;
      EXPECT_EQ(page->GetXResolution(), m.resolution) << what;
      ExpectPicture(*page, what);
      ASSERT_FALSE(progress.empty());
      EXPECT_EQ(progress.back(), m.lines) << what;
      EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << what;
      // After a page, the threads have stopped and all three queues are empty, so the next mode
      // starts clean.
      EXPECT_FALSE(stream.ThreadsRunning());
      EXPECT_TRUE(stream.ImageQueue().IsEmpty() && stream.RawQueue().IsEmpty() && stream.ControlQueue().IsEmpty());
    }
    // The history covers every mode run for this sensor version, so each opcode only has to appear
    // once somewhere in it.
    const auto history = TakeHistory();
    EXPECT_TRUE(Sent(history, 0xD6));
    EXPECT_TRUE(Sent(history, 0x24));
    EXPECT_TRUE(Sent(history, 0x1B));
    EXPECT_TRUE(Sent(history, 0x28, 0x80));  // the read that closes every page
    // Unplug comes before the next version's Open plugs in a new device.
    Unplug();
  }
}

// With only an End on the control queue, no page is started, so TakeImage returns null and opcode
// 0x1B is never sent.
TEST_F(ScanPipeline, ControlQueueWithOnlyAnEndGivesNoImage) {
  Open();
  CScanStream stream(*scanner_);
  stream.StartScanThreads();
  stream.ControlQueue().Post(std::make_unique<CMessageEnd>());
  CSetting setting(scanner_->Record());
  EXPECT_EQ(stream.TakeImage(setting), nullptr);
  stream.WaitForThreads();
  EXPECT_FALSE(stream.ThreadsRunning());
  EXPECT_TRUE(stream.ImageQueue().IsEmpty());
  EXPECT_FALSE(Sent(TakeHistory(), 0x1B));
  stream.EndScan();
}

// The reader is driven directly here, without the stream threads.
TEST_F(ScanPipeline, ReadEndingThePageIsShortenedByTheResidue) {
  Open();
  LoadPaper();
  tagSETTING& r = scanner_->Record();
  r.duplex = 0;
  r.xResolution = r.yResolution = 300;
  r.width = 2808;
  r.length = 3;
  r.bitsPerSample = 8;
  r.samplesPerPixel = 1;
  bool special = false;
  // Issuing the scan commands for this plain gray window must not report the special case.
  CScanReader::IssueScanCommands(*scanner_, special);
  EXPECT_FALSE(special);
  // The end-of-page flag is cleared before each read, so what is checked afterwards comes from
  // that read alone.
  scanner_->ClearEndOfPage();
  auto buffer = CScanReader::ReadOneBuffer(*scanner_);
  // 3 lines × 2808 bytes = 8424 bytes, less than one read, and the device marks the end of the
  // page.
  EXPECT_EQ(buffer->GetSize(), 3u * 2808);
  EXPECT_TRUE(scanner_->IsEndOfPage());

  // A device that ends the page early with a residue of its own.
  r.length = 1000;
  CScanReader::IssueScanCommands(*scanner_, special);
  // The fault makes the next 0x28 read end early with a residue of 1000, so the buffer is the full
  // read length less 1000.
  Control({{"op", "fault"}, {"kind", "short-read"}, {"opcode", 0x28}, {"residue", 1000}});
  scanner_->ClearEndOfPage();
  buffer = CScanReader::ReadOneBuffer(*scanner_);
  EXPECT_EQ(buffer->GetSize(), CScanReader::kReadLength - 1000);
  EXPECT_TRUE(scanner_->IsEndOfPage());
}

// An error on a later read must still reach the caller as a CCmdError, after strips from the first
// buffer were already queued.
TEST_F(ScanPipeline, ErrorAfterStripsReachesTheCaller) {
  Open();
  LoadPaper();
  scanner_->Record().duplex = 1;
  // The second image read fails: the first buffer's strips are already on their way.
  Control({{"op", "fault"}, {"kind", "sense"}, {"opcode", 0x28}, {"subcode", 0}, {"nth", 2}, {"key", 3},
           {"asc", 0x3A}, {"ascq", 0}});
  CScanStream stream(*scanner_);
  try {
    ScanOnePage(stream, Request(600, 200, 1));
    FAIL() << "the failed read was not reported";
  } catch (const CCmdError& error) {
    EXPECT_EQ(error.GetSenseKey(), 3);
    EXPECT_EQ(error.GetASC(), 0x3A);
  }
  // Even after the error, the threads are stopped and no message is left on any queue.
  EXPECT_FALSE(stream.ThreadsRunning());
  EXPECT_TRUE(stream.ImageQueue().IsEmpty() && stream.RawQueue().IsEmpty() && stream.ControlQueue().IsEmpty());
}

TEST_F(ScanPipeline, SeveralPagesWithRequestsBetweenThem) {
  // The operator is built before anything runs, so the message-box request below reaches it.
  RecordingOperator op;
  Open();
  LoadPaper();
  scanner_->Record().duplex = 0;
  const OnePageRequest request = Request(300, 5, 1);
  CScanStream stream(*scanner_);
  stream.StartScanThreads();
  CMessageQueue& control = stream.ControlQueue();
  // The control sequence: the settings, a message box, a first page, an object-position request,
  // Continue, a second page, then End.
  control.Post(std::make_unique<CMessageLong>(kSetXResolution, 300));
  control.Post(std::make_unique<CMessageLong>(kSetYResolution, 300));
  control.Post(std::make_unique<CMessageLong>(kSetWidth, request.width));
  control.Post(std::make_unique<CMessageLong>(kSetLength, 5));
  control.Post(std::make_unique<CMessageLong>(kSetBitsPerSample, 8));
  control.Post(std::make_unique<CMessageLong>(kSetSamplesPerPixel, 1));
  control.Post(std::make_unique<CMessageRequest>(kRequestMessageBox, "set paper", "Paper"));
  control.Post(std::make_unique<CMessageStart>());
  control.Post(std::make_unique<CMessageRequest>(kRequestObjectPosition));
  control.Post(std::make_unique<CMessageContinue>());
  control.Post(std::make_unique<CMessageStart>());
  control.Post(std::make_unique<CMessageEnd>());
  CSetting setting(scanner_->Record());
  // Each TakeImage returns the next page of the job, and a third call finds only the job's end and
  // returns null.
  auto first = stream.TakeImage(setting);
  auto second = stream.TakeImage(setting);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->GetHeight(), 5);
  EXPECT_EQ(second->GetHeight(), 5);
  EXPECT_EQ(stream.TakeImage(setting), nullptr);
  stream.EndScan();
  // The source served exactly two pages, one for each Start.
  EXPECT_EQ(source_->Pages(), 2);
  EXPECT_EQ(op.Boxes(), (std::vector<std::string>{"set paper | Paper"}));
  EXPECT_TRUE(Sent(TakeHistory(), 0x31));
  // The reader applied the caller's settings to the scanner's own record.
  EXPECT_EQ(scanner_->Record().length, 5);
}

TEST_F(ScanPipeline, PresetJobIsOnePageOfTheCallersOwnCommands) {
  Open();
  LoadPaper();
  tagSETTING& r = scanner_->Record();
  r.duplex = 1;
  r.xResolution = r.yResolution = 600;
  r.width = scanner_->CSetting::GetMaxWidth();
  r.length = 4;
  r.bitsPerSample = 8;
  r.samplesPerPixel = 1;
  bool special = false;
  CScanReader::IssueScanCommands(*scanner_, special);
  CScanStream stream(*scanner_);
  stream.SetPreset(true);
  stream.StartScanThreads();
  CSetting setting(*scanner_);
  auto page = stream.TakeImage(setting);
  ASSERT_TRUE(page);
  ExpectPicture(*page, "preset");
  // The preset job gives exactly one page and then reports the job's end.
  EXPECT_EQ(stream.TakeImage(setting), nullptr);
  stream.EndScan();
}

// What the caller sees on the image queue for one page, in order.
TEST_F(ScanPipeline, StreamOrderOfOnePage) {
  Open();
  LoadPaper();
  scanner_->Record().duplex = 0;
  const OnePageRequest request = Request(300, 3, 1);
  CScanStream stream(*scanner_);
  stream.StartScanThreads();
  const int32_t codes[] = {kSetScanKind, kSetXResolution, kSetYResolution, kSetWidth, kSetLength,
                           kSetLeft,     kSetTop,         kSetBitsPerSample, kSetSamplesPerPixel};
  // Each value goes with the code at the same index.
  const int32_t values[] = {0, 300, 300, request.width, 3, 0, 0, 8, 1};
  for (size_t i = 0; i < std::size(codes); ++i)
    stream.ControlQueue().Post(std::make_unique<CMessageLong>(codes[i], values[i]));
  stream.ControlQueue().Post(std::make_unique<CMessageStart>());
  stream.ControlQueue().Post(std::make_unique<CMessageEnd>());
  // All threads finish before the queue is read, so Get(false) can drain it without blocking.
  stream.WaitForThreads();
  std::vector<std::string> seen;
  while (MessagePtr m = stream.ImageQueue().Get(false)) {
    if (const auto* value = dynamic_cast<const CMessageLong*>(m.get())) seen.push_back(std::to_string(value->GetCode()));
    else if (m->GetType() == kMsgImage) {
      // Consecutive image messages count as one "strip" entry, so the check does not depend on how
      // many strips a page was split into.
      if (seen.empty() || seen.back() != "strip") seen.push_back("strip");
    } else seen.push_back("type " + std::to_string(m->GetType()));
  }
  // The caller's settings as forwarded (8 dropped), the page description (8 and 10
  // dropped), then the strips' own 8 and 10, the strips, the page end and the job end.
  EXPECT_EQ(seen, (std::vector<std::string>{"11", "2", "3", "4", "5", "6", "7", "9", "11", "2", "3", "4", "5",
                                            "9", "53", "8", "10", "strip", "type 9", "type 1"}));
  stream.EndScan();
}
