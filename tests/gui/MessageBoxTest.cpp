/*
 * Checks ShowMessageBox through ModalDriver. The test confirms that each button flag set gives the
 * matching Qt standard buttons and that each press maps to its result code. Escape answers Cancel,
 * or the only button when there is just one. The caption and text pass through the installed
 * translator. The icon, default-button and topmost flags reach the QMessageBox.
 */
#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>
#include <gtest/gtest.h>

#include "ModalDriver.h"
#include "gui/framework/MessageBoxes.h"
#include "platform/Translate.h"

namespace {

// The buttons a box offers for its flags, and what pressing each one answers.
TEST(MessageBoxTest, ButtonsAndAnswersFollowTheFlags) {
  struct Case {
    unsigned flags;
    std::vector<std::pair<int, int>> buttonToAnswer;  // QMessageBox button -> result
  };
  const Case cases[] = {
      {kMbOk, {{QMessageBox::Ok, kIdOk}}},
      {kMbOkCancel, {{QMessageBox::Ok, kIdOk}, {QMessageBox::Cancel, kIdCancel}}},
      {kMbYesNo, {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}}},
      {kMbYesNoCancel,
       {{QMessageBox::Yes, kIdYes}, {QMessageBox::No, kIdNo}, {QMessageBox::Cancel, kIdCancel}}},
      {kMbRetryCancel, {{QMessageBox::Retry, kIdRetry}, {QMessageBox::Cancel, kIdCancel}}},
      {kMbAbortRetryIgnore,
       {{QMessageBox::Abort, kIdAbort}, {QMessageBox::Retry, kIdRetry}, {QMessageBox::Ignore, kIdIgnore}}},
  };
  for (const Case& c : cases) {
    for (const auto& [button, answer] : c.buttonToAnswer) {
      SCOPED_TRACE(testing::Message() << "flags " << c.flags << " button " << button);
      ModalDriver driver;
      size_t buttonCount = 0;
      // A new driver per button means each box is answered exactly once. The init-capture copies
      // the structured binding into a plain variable for the lambda. Counting the buttons catches
      // a box that offers more buttons than the flags call for.
      driver.OnMessageBox([&, button = button](QMessageBox& box) {
        buttonCount = box.buttons().size();
        ModalDriver::Press(box, button);
      });
      EXPECT_EQ(ShowMessageBox(nullptr, "Question?", "Caption", c.flags), answer);
      EXPECT_EQ(buttonCount, c.buttonToAnswer.size());
    }
  }
}

TEST(MessageBoxTest, EscapeAnswersCancelOrTheOnlyButton) {
  struct Case {
    unsigned flags;
    int expected;
  };
  // With Cancel among the buttons, Escape maps to it. With OK alone, OK is the escape button.
  for (Case c : {Case{kMbOk, kIdOk}, Case{kMbOkCancel, kIdCancel}, Case{kMbYesNoCancel, kIdCancel}}) {
    ModalDriver driver;
    driver.OnMessageBox([](QMessageBox& box) { box.escapeButton()->click(); });
    EXPECT_EQ(ShowMessageBox(nullptr, "Text", "", c.flags), c.expected) << c.flags;
  }
}

// Stub translator: two keys have German text, and any other key comes back unchanged.
std::string Lookup(std::string_view key) {
  if (key == "Caution") return "Achtung";
  if (key == "Close PageLaunchpad and tray again.") return "Bitte schliessen.";
  return std::string(key);
}

TEST(MessageBoxTest, TranslatesAndPlacesOnTopWithTheDefaultButton) {
  SetTranslator(&Lookup);
  ModalDriver driver;
  driver.OnMessageBox([](QMessageBox& box) {
    EXPECT_EQ(box.text().toStdString(), "Bitte schliessen.");
    EXPECT_EQ(box.windowTitle().toStdString(), "Achtung");
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    // kMbDefaultButton2 picks the second button of OK/Cancel, which is Cancel.
    EXPECT_EQ(box.defaultButton(), box.button(QMessageBox::Cancel));
    EXPECT_EQ(box.icon(), QMessageBox::Warning);
    box.defaultButton()->click();
  });
  int answer = ShowMessageBox(nullptr, "Close PageLaunchpad and tray again.", "Caution",
                              kMbOkCancel | kMbIconWarning | kMbDefaultButton2 | kMbTopmost);
  EXPECT_EQ(answer, kIdCancel);
  // Restores the untranslated state so later tests see the plain texts.
  SetTranslator(nullptr);
}

TEST(MessageBoxTest, WithoutTopmostTheBoxIsAnOrdinaryWindow) {
  ModalDriver driver;
  driver.OnMessageBox([](QMessageBox& box) {
    EXPECT_FALSE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box.windowTitle().toStdString(), "");
    EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
    ModalDriver::Press(box, QMessageBox::Ok);
  });
  EXPECT_EQ(ShowMessageBox(nullptr, "Completed", "", kMbOk), kIdOk);
}

}  // namespace
