/*
 * Checks the type number each message class reports through GetType, and that coded messages
 * expose their code through the CMessageAny base as well as their payload.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "device/CMsgBuffer.h"
#include "scan/CMessageContinue.h"
#include "scan/CMessageEnd.h"
#include "scan/CMessageImage.h"
#include "scan/CMessageLong.h"
#include "scan/CMessagePageEnd.h"
#include "scan/CMessagePageStart.h"
#include "scan/CMessageRequest.h"
#include "scan/CMessageStart.h"
#include "scan/CMessageString.h"
#include "scan/ScanCodes.h"

// Consumers switch on these numbers, so each class must answer its own.
TEST(StreamMessages, EachClassAnswersItsTypeNumber) {
  // Owning pointers to the base let one vector hold every class and delete each through its
  // virtual destructor.
  struct Case { std::unique_ptr<CMessage> message; int32_t type; };
  std::vector<Case> cases;
  cases.push_back({std::make_unique<CMessageStart>(), 0});
  cases.push_back({std::make_unique<CMessageEnd>(), 1});
  cases.push_back({std::make_unique<CMessageLong>(2, 600), 2});
  cases.push_back({std::make_unique<CMsgBuffer>(3), 5});
  cases.push_back({std::make_unique<CMessageImage>(4, 4, 2, 8, 1, 1), 7});
  cases.push_back({std::make_unique<CMessagePageStart>(), 8});
  cases.push_back({std::make_unique<CMessagePageEnd>(), 9});
  cases.push_back({std::make_unique<CMessageContinue>(), 10});
  cases.push_back({std::make_unique<CMessageString>(56, "Scanning"), 11});
  cases.push_back({std::make_unique<CMessageRequest>(59, "Set paper", "Scan"), 12});
  for (const Case& c : cases) EXPECT_EQ(c.message->GetType(), c.type);
}

TEST(StreamMessages, CodedMessagesCarryTheirPayload) {
  const CMessageLong lng(kSetWidth, -1);
  // Reads the code through a CMessageAny reference, to show that the base sees the value the long
  // was built with.
  const CMessageAny& any = lng;
  EXPECT_EQ(any.GetCode(), kSetWidth);
  EXPECT_EQ(lng.GetValue(), -1);
  EXPECT_EQ(lng.code, kSetWidth);  // the record part is the same data

  const CMessageString text(kCodeCompareText, "Compare data...");
  EXPECT_EQ(static_cast<const CMessageAny&>(text).GetCode(), kCodeCompareText);
  EXPECT_EQ(text.GetText(), "Compare data...");

  // A box request keeps its text and caption apart; the numeric checks pin kRequestMessageBox to
  // 59 and kRequestObjectPosition to 60.
  const CMessageRequest box(kRequestMessageBox, "Set the white sheet.", "Adjustment");
  EXPECT_EQ(static_cast<const CMessageAny&>(box).GetCode(), 59);
  EXPECT_EQ(box.GetText(), "Set the white sheet.");
  EXPECT_EQ(box.GetCaption(), "Adjustment");
  EXPECT_EQ(CMessageRequest(kRequestObjectPosition).GetCode(), 60);
}
