/*
 * Checks that operator prompts and progress text raised on worker threads are handled on the GUI
 * thread. A message box asked for from a worker is shown and answered there while a dialog keeps
 * the event loop running, and progress goes to the innermost CProgressSinkScope. What
 * COperatorFallback answers without a GUI is checked as well.
 */
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "GuiWait.h"
#include "ModalDriver.h"
#include "ScriptedDialog.h"
#include "app/COperatorFallback.h"
#include "gui/framework/CGuiOperator.h"

namespace {

DialogTemplate WaitTemplate() {
  DialogTemplate t;
  t.name = "Worker";
  t.caption = "Worker";
  t.cx = 120;
  t.cy = 40;
  t.controls = {{1134, ControlKind::Text, "", {7, 7, 106, 26}}};
  return t;
}

// A worker asks the operator while a dialog polls for it, as the wait dialogs do.
TEST(CGuiOperatorTest, WorkerQuestionIsAnsweredOnTheGuiThread) {
  CGuiOperator& op = TheGuiOperator();
  ScriptedDialog dialog(WaitTemplate());
  std::atomic<int> answer{0};
  std::atomic<bool> done{false};
  std::thread worker;
  // The worker blocks in MessageBox until the box is answered; the 20 timer polls done, so the
  // dialog ends only after the answer is back.
  dialog.onInit = [&](ScriptedDialog& d) {
    worker = std::thread([&] {
      answer = op.MessageBox("Set the white sheet.", "Light Adjustment", kMbOkCancel);
      done = true;
    });
    d.SetTimer(100, 20);
    return true;
  };
  dialog.onTimer = [&](ScriptedDialog& d, int) {
    if (done) d.EndDialog(kIdOk);
  };
  ModalDriver driver;
  driver.OnMessageBox([](QMessageBox& box) {
    EXPECT_EQ(ModalDriver::TextOf(box), "Set the white sheet.");
    EXPECT_EQ(box.windowTitle().toStdString(), "Light Adjustment");
    ModalDriver::Press(box, QMessageBox::Cancel);
  });
  dialog.DoModal();
  worker.join();
  // Pressing Cancel in the box reaches the worker as kIdCancel.
  EXPECT_EQ(answer, kIdCancel);
}

TEST(CGuiOperatorTest, ProgressReachesTheInnermostListener) {
  CGuiOperator& op = TheGuiOperator();
  std::vector<std::string> outer;
  std::vector<std::string> inner;
  CProgressSinkScope outerScope([&](const std::string& text) { outer.push_back(text); });
  {
    CProgressSinkScope innerScope([&](const std::string& text) { inner.push_back(text); });
    std::thread worker([&] { op.ProgressText("Step 1"); });
    worker.join();
    // Delivered through the event loop, never blocking the worker.
    ASSERT_TRUE(WaitFor([&] { return inner.size() == 1; }));
    EXPECT_EQ(inner[0], "Step 1");
  }
  // Called on the GUI thread after the inner scope ended, so the outer sink gets it at once, with
  // no waiting.
  op.ProgressText("Step 2");
  EXPECT_EQ(outer, std::vector<std::string>{"Step 2"});
  EXPECT_EQ(op.LastProgressText(), "Step 2");
}

TEST(COperatorFallbackTest, TakesTheMostCautiousAnswer) {
  struct Case {
    unsigned flags;
    int expected;
  };
  for (Case c : {Case{kMbOk, kIdOk}, Case{kMbOkCancel, kIdCancel}, Case{kMbYesNo, kIdNo},
                 Case{kMbYesNoCancel, kIdCancel}, Case{kMbRetryCancel, kIdCancel},
                 Case{kMbAbortRetryIgnore, kIdAbort}}) {
    // kMbTopmost is ORed in to show that it does not change the answer; wherever Cancel, No or
    // Abort is offered, that is chosen.
    EXPECT_EQ(COperatorFallback::CautiousAnswer(c.flags | kMbTopmost), c.expected) << c.flags;
  }
  // Without an operator to ask, ChooseFile gives no file.
  EXPECT_FALSE(COperatorFallback().ChooseFile({}).has_value());
}

}  // namespace
