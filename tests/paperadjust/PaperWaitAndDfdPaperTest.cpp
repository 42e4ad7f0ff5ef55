// The paper waits and the paper-guided double-feed adjustment on the virtual scanner.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "adjust/CPaperWait.h"
#include "adjust/DFDPaperAdjustment.h"
#include "paperadjust/ScriptedOperator.h"
#include "support/VirtualScannerFixture.h"

namespace {

using namespace std::chrono_literals;

// Codes the tests hand to the waits and the scanner: the paper state waited for, and the object
// positions that hold the sheet and eject it.
constexpr uint32_t kSheetInPath = 0x100;
constexpr uint8_t kHoldSheet = 5;
constexpr uint8_t kEject = 4;

class PaperWaitTest : public testsupport::VirtualScannerFixture {
protected:
  void SetUp() override {
    VirtualScannerFixture::SetUp();
    Plug();
    OpenScanner();
  }
  // Builds a wait on the fixture's scanner whose animation callback records each start as true and
  // each stop as false.
  CPaperWait Wait() {
    return CPaperWait(*scanner_, [this](bool running) { animation_.push_back(running); }, 1ms);
  }
  // The boxes the waits show are read back from operator_, and the animation calls are collected
  // in animation_.
  ScriptedOperator operator_;
  std::vector<bool> animation_;
};

TEST_F(PaperWaitTest, SheetArrivingAndLeavingEndTheWaits) {
  Control({{"op", "paper"}, {"load", 2}});
  // Holding the sheet keeps it in the path so the first wait can end. Ejecting it lets the second
  // wait end.
  scanner_->ObjectPosition(kHoldSheet);
  CPaperWait wait = Wait();
  EXPECT_TRUE(wait.WaitForPaper(kSheetInPath, 5000ms));
  scanner_->ObjectPosition(kEject);
  EXPECT_TRUE(wait.WaitForPaperToPass(0x2000100, 5000ms));
  // The animation ran during each wait and stopped again.
  EXPECT_EQ(animation_, (std::vector<bool>{true, false, true, false}));
  EXPECT_TRUE(operator_.Boxes().empty());
}

TEST_F(PaperWaitTest, FailuresSayWhy) {
  struct Case {
    const char* why;
    std::function<void()> prepare;
    const char* text;
  };
  const Case cases[] = {
      {"empty tray", [] {}, "Not Paper"},
      {"cover open",
       [this] {
         Control({{"op", "paper"}, {"load", 1}});
         Control({{"op", "cover"}, {"open", true}});
       },
       "Cover Open."},
      {"no sheet comes", [this] { Control({{"op", "paper"}, {"load", 1}}); },
       "Not Paper or Jam Error or Too Short."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case starts with the cover closed and the tray empty, so no case inherits the paper or
    // cover of the one before.
    Control({{"op", "cover"}, {"open", false}});
    Control({{"op", "paper"}, {"remove", true}});
    c.prepare();
    const size_t before = operator_.Boxes().size();
    // Each failed wait adds exactly one box, and its text names the cause.
    EXPECT_FALSE(Wait().WaitForPaper(kSheetInPath, 200ms));
    ASSERT_EQ(operator_.Boxes().size(), before + 1);
    EXPECT_EQ(operator_.Boxes().back(), c.text);
  }
}

TEST_F(PaperWaitTest, DoubleFeedByPaperBringsTheFedSheetToTheReceiveLight) {
  Control({{"op", "paper"}, {"load", 6}});
  scanner_->ObjectPosition(kHoldSheet);
  // The person takes the held sheet away once the tool waits for that.
  int waits = 0;
  // The second animation start is the wait for the held sheet to leave. Ejecting then stands in
  // for the person removing it.
  CPaperWait wait(*scanner_, [&](bool running) {
    if (running && ++waits == 2) scanner_->ObjectPosition(kEject);
  }, 1ms);
  DfdPaperResult result;
  const bool ok = DFDPaperAdjustment(*scanner_, wait, &result);
  ASSERT_TRUE(ok) << (operator_.Boxes().empty() ? "" : operator_.Boxes().back());
  const int receiveLight = scanner_->dfdDefaultReceiveLight.GetValue();
  // The adjusted sensor reading must lie within the target range of the default receive light,
  // reached in one to four rounds.
  EXPECT_LE(std::abs(result.sensorValue - receiveLight), scanner_->dfdDefaultTargetLightRange.GetValue());
  EXPECT_GE(result.rounds, 1);
  EXPECT_LE(result.rounds, 4);
  // The target that passed is the one the device keeps.
  EXPECT_EQ(scanner_->ReadDfdData().Get16(6), result.target);
}

}  // namespace
