// Every ordinary scan mode of the virtual scanner, with its own sensor model looking at a
// sheet of paper: the page the tool assembles shows the sheet where the simulator put it.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "ScanDeviceFixture.h"
#include "model/ScanScene.h"
#include "adjust/CAdjustReader.h"
#include "scan/CRawToImage.h"
#include "scan/CScanStream.h"
#include "scan/OnePageScan.h"

namespace {

// Mean level of each picture column of one side over the rows [from, to) of the first plane.
std::vector<int> ColumnMeans(const CMessageImage& page, const CRawToImage::SideRun& run, int from, int to) {
  const size_t stride = static_cast<size_t>(page.GetStride());
  std::vector<int> means(run.length);
  for (size_t x = 0; x < run.length; ++x) {
    int sum = 0;
    for (int y = from; y < to; ++y) sum += page.GetData()[static_cast<size_t>(y) * stride + run.start + x];
    means[x] = sum / (to - from);
  }
  return means;
}

// First and one-past-last column brighter than halfway between the backing (at the line's
// start) and the paper (its middle).
std::pair<int, int> PaperEdges(const std::vector<int>& means) {
  const int backing = means[1];
  const int paper = means[means.size() / 2];
  const int half = (backing + paper) / 2;
  int first = -1;
  int last = -1;
  for (size_t x = 0; x < means.size(); ++x)
    if (means[x] > half) {
      if (first < 0) first = static_cast<int>(x);
      last = static_cast<int>(x);
    }
  return {first, last + 1};
}

class VirtualScannerPages : public ScanDeviceFixture {};

}  // namespace

TEST_F(VirtualScannerPages, EveryModeShowsTheSheetWhereTheSimulatorPutIt) {
  const sim::SheetLayout sheet = sim::ScanScene::Layout({});
  for (int version : {0, 1, 2, 3}) {
    Open(version, true);
    LoadPaper(20);
    for (int resolution : {100, 200, 300, 600})
      for (bool duplex : {false, true})
        for (int samples : {1, 3}) {
          const std::string what = fmt::format("version {} {} dpi {} {}", version, resolution,
                                               duplex ? "duplex" : "simplex", samples == 3 ? "colour" : "gray");
          tagSETTING& r = scanner_->Record();
          r.duplex = duplex ? 1 : 0;
          r.xResolution = static_cast<uint16_t>(resolution);
          OnePageRequest request;
          request.xResolution = request.yResolution = resolution;
          request.width = scanner_->CSetting::GetMaxWidth();
          request.length = resolution / 2;  // half an inch of the sheet's start
          request.samplesPerPixel = samples;
          request.readLayoutType = true;
          CScanStream stream(*scanner_);
          std::unique_ptr<CMessageImage> page = ScanOnePage(stream, request);
          ASSERT_TRUE(page) << what;
          ASSERT_GE(page->GetHeight(), resolution / 4) << what;
          const CRawToImage layout(*scanner_, scanner_->GetLineWidthMode());
          const int from = page->GetHeight() / 2;
          const int to = page->GetHeight();
          const double scale = resolution / 600.0;
          const int left = static_cast<int>(sheet.x0 * scale + 0.5);
          const int right = static_cast<int>((sheet.x0 + sheet.width) * scale + 0.5);
          const auto [front0, front1] = PaperEdges(ColumnMeans(*page, layout.Front(), from, to));
          EXPECT_NEAR(front0, left, 2) << what;
          EXPECT_NEAR(front1, right, 2) << what;
          if (duplex) {
            const std::vector<int> back = ColumnMeans(*page, layout.Back(), from, to);
            const auto [back0, back1] = PaperEdges(back);
            EXPECT_NEAR(back1 - back0, right - left, 3) << what;
            // A centred sheet: where the back side sees it, seen from behind, is the same place.
            EXPECT_NEAR(back0, static_cast<int>(back.size()) - right, 2) << what;
          }
        }
    Unplug();
  }
}

// A sheet against the right-hand guide: the back side, seen from behind, has it on the left.
TEST_F(VirtualScannerPages, BackSideIsSeenFromBehind) {
  Open(0, true);
  LoadPaper(5);
  Control({{"op", "target"}, {"sheet", "registration-chart"}, {"position", 1}});
  const sim::SheetLayout sheet = sim::ScanScene::Layout({sim::SheetKind::kRegistrationChart, 1});
  for (int resolution : {300, 600}) {
    tagSETTING& r = scanner_->Record();
    r.duplex = 1;
    r.xResolution = static_cast<uint16_t>(resolution);
    OnePageRequest request;
    request.xResolution = request.yResolution = resolution;
    request.width = scanner_->CSetting::GetMaxWidth();
    request.length = resolution / 2;
    request.readLayoutType = true;
    CScanStream stream(*scanner_);
    std::unique_ptr<CMessageImage> page = ScanOnePage(stream, request);
    ASSERT_TRUE(page);
    const CRawToImage layout(*scanner_, scanner_->GetLineWidthMode());
    const double scale = resolution / 600.0;
    const int kept = static_cast<int>(layout.Front().length);
    const int left = static_cast<int>(sheet.x0 * scale + 0.5);
    const int right = static_cast<int>((sheet.x0 + sheet.width) * scale + 0.5);
    const int from = page->GetHeight() / 2;
    const auto [front0, front1] = PaperEdges(ColumnMeans(*page, layout.Front(), from, page->GetHeight()));
    EXPECT_NEAR(front0, left, 2) << resolution;
    EXPECT_NEAR(front1, right, 2) << resolution;
    const auto [back0, back1] = PaperEdges(ColumnMeans(*page, layout.Back(), from, page->GetHeight()));
    EXPECT_NEAR(back0, kept - right, 2) << resolution;
    EXPECT_NEAR(back1, kept - left, 2) << resolution;
  }
}

// The adjustment reads of the device's own sensors: once the dummy and gap pixels are gone,
// a white read is white on every column and a dark read dark.
TEST_F(VirtualScannerPages, ProfilesOfTheSensorsHoldNoDummyPixels) {
  for (int version : {0, 1, 2, 3}) {
    Open(version, true);
    for (int resolution : {300, 600}) {
      tagSETTING& r = scanner_->Record();
      r.xResolution = r.yResolution = static_cast<uint16_t>(resolution);
      r.samplesPerPixel = 1;
      r.scanKind = 254;
      CSumBuf white;
      CAdjustReader(*scanner_).ReadScanProfile(white);
      r.scanKind = 255;
      CSumBuf dark;
      CAdjustReader(*scanner_).ReadScanProfile(dark);
      const std::string what = fmt::format("version {} {} dpi", version, resolution);
      ASSERT_EQ(white.GetSize(), 2u * (resolution == 600 ? 5104 : 2552) - (version == 2 ? 2 : 0)) << what;
      EXPECT_GT(white.Min().value, dark.Max().value + 200) << what << " at " << white.Min().index;
    }
    Unplug();
  }
}
