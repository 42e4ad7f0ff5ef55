/*
 * Exercises the dialog framework through ScriptedDialog, which records handler calls as strings in
 * events and takes per-test lambdas for init, keys, commands, timers and messages. Each test
 * builds the dialog from SampleTemplate and then does one of two things. It either acts inside
 * onInit, where EndDialog ends the run before any modal loop, or it registers a ModalDriver
 * callback that gets the open dialog, found by its template name "Sample", while DoModal runs.
 * DoModal returns the code given to EndDialog, and the events list then shows which handlers ran.
 * Dialog-unit conversion, translation and cross-thread posting are tested against the same
 * template.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QThread>
#include "KeyInput.h"
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "ModalDriver.h"
#include "ScriptedDialog.h"
#include "device/CCmdError.h"
#include "gui/framework/CDialogMessageEvent.h"
#include "gui/framework/CDialogUnits.h"
#include "gui/framework/CSpinWidget.h"
#include "gui/framework/DialogQtFont.h"
#include "platform/Translate.h"

namespace {

// Builds one control of each kind the tests touch; each entry gives id, kind, text, rectangle in
// dialog units, then an optional style and buddy id. 1004 and 1006 each start a radio group, so
// 1005 joins the group of 1004, and the spin's trailing 1001 is the edit it steps.
// withDefaultButton picks whether OK is a DefaultButton or a plain PushButton for the Enter test.
DialogTemplate SampleTemplate(bool withDefaultButton = true) {
  DialogTemplate t;
  t.name = "Sample";
  t.caption = "Sample Caption";
  t.cx = 200;
  t.cy = 150;
  t.controls = {
      {-1, ControlKind::Text, "&Name:", {7, 8, 40, 8}},
      {1001, ControlKind::Edit, "", {50, 7, 70, 12}, kAlignRight},
      {1002, ControlKind::Spin, "", {120, 7, 10, 12}, kStyleNone, 1001},
      {1003, ControlKind::CheckBox, "Check", {7, 24, 60, 10}},
      {1004, ControlKind::RadioButton, "A", {7, 38, 40, 10}, kGroupStart},
      {1005, ControlKind::RadioButton, "B", {50, 38, 40, 10}},
      {1006, ControlKind::RadioButton, "C", {7, 50, 40, 10}, kGroupStart},
      {1007, ControlKind::PushButton, "Hidden", {100, 50, 40, 14}, kHidden},
      {1008, ControlKind::PushButton, "Off", {150, 50, 40, 14}, kDisabled},
      {1009, ControlKind::ListView, "", {7, 66, 186, 50}, kGridLines},
      {1010, ControlKind::ComboBox, "", {140, 24, 50, 60}},
      {1011, ControlKind::Text, "", {140, 7, 50, 8}},
      {kIdOk, withDefaultButton ? ControlKind::DefaultButton : ControlKind::PushButton, "OK",
       {90, 128, 50, 14}},
      {kIdCancel, ControlKind::PushButton, "Cancel", {143, 128, 50, 14}},
  };
  return t;
}

TEST(CDialogUnitsTest, ConvertsWithRoundingAndSharedEdges) {
  // Built from base units 6 and 13 directly rather than from a font, so the expected pixels below
  // are fixed numbers.
  CDialogUnits units(6, 13);
  struct Case {
    int dialogUnits;
    int x;
    int y;
  };
  // The expected pixels equal dialogUnits × 6 / 4 and dialogUnits × 13 / 8, rounded half up: 1
  // gives 1.5 → 2 and 1.625 → 2, and 239 gives 358.5 → 359 and 388.375 → 388.
  for (Case c : {Case{0, 0, 0}, Case{4, 6, 7}, Case{8, 12, 13}, Case{1, 2, 2}, Case{239, 359, 388},
                 Case{293, 440, 476}}) {
    EXPECT_EQ(units.X(c.dialogUnits), c.x) << c.dialogUnits;
    EXPECT_EQ(units.Y(c.dialogUnits), c.y) << c.dialogUnits;
  }
  // Two controls that touch in dialog units touch in pixels.
  QRect left = units.ToPixels({3, 5, 7, 9});
  QRect right = units.ToPixels({10, 5, 7, 9});
  // The left rectangle spans x 3 to 10 and the right one starts at 10; QRect::right() is left +
  // width - 1, so the pixel after it must be the right rectangle's left edge.
  EXPECT_EQ(left.right() + 1, right.left());
}

TEST(CDialogUnitsTest, FollowTheFont) {
  QFont small = MakeDialogFont({"MS Sans Serif", 8});
  QFont large = MakeDialogFont({"MS Sans Serif", 16});
  // Same face at 8 and 16 points: both base units must grow with the point size.
  EXPECT_LT(CDialogUnits(small).BaseY(), CDialogUnits(large).BaseY());
  EXPECT_LT(CDialogUnits(small).BaseX(), CDialogUnits(large).BaseX());
}

TEST(CDialogTest, BuildsEveryControlFromTheTemplate) {
  ScriptedDialog dialog(SampleTemplate());
  dialog.onInit = [](ScriptedDialog& d) {
    EXPECT_EQ(d.GetCaption(), "Sample Caption");
    EXPECT_NE(qobject_cast<QLineEdit*>(d.GetDlgItem(1001)), nullptr);
    EXPECT_NE(dynamic_cast<CSpinWidget*>(d.GetDlgItem(1002)), nullptr);
    EXPECT_NE(qobject_cast<QCheckBox*>(d.GetDlgItem(1003)), nullptr);
    EXPECT_NE(qobject_cast<QRadioButton*>(d.GetDlgItem(1004)), nullptr);
    EXPECT_NE(qobject_cast<QTableWidget*>(d.GetDlgItem(1009)), nullptr);
    EXPECT_NE(qobject_cast<QComboBox*>(d.GetDlgItem(1010)), nullptr);
    // An id absent from the template gives null rather than some other widget.
    EXPECT_EQ(d.GetDlgItem(4711), nullptr);
    // kHidden hides 1007, while kDisabled leaves 1008 visible but not enabled.
    EXPECT_FALSE(d.IsItemVisible(1007));
    EXPECT_TRUE(d.IsItemVisible(1008));
    EXPECT_FALSE(d.IsItemEnabled(1008));
    EXPECT_TRUE(d.ListView(1009).HasGridLines());
    EXPECT_FALSE(d.ListView(1010).IsValid());  // a combo box is not a list view
    EXPECT_EQ(qobject_cast<QLineEdit*>(d.GetDlgItem(1001))->alignment() & Qt::AlignRight,
              Qt::AlignRight);
    // The size follows the dialog font.
    CDialogUnits units(d.Window()->font());
    EXPECT_EQ(d.Window()->size(), QSize(units.X(200), units.Y(150)));
    EXPECT_EQ(d.GetDlgItem(1009)->geometry(), units.ToPixels({7, 66, 186, 50}));
    // The label's '&' leads to the edit after it.
    QLabel* label = nullptr;
    // The label whose text contains Name must have the edit as buddy, so its & mnemonic moves
    // focus there.
    for (QLabel* candidate : d.Window()->findChildren<QLabel*>()) {
      if (candidate->text().contains(QStringLiteral("Name"))) label = candidate;
    }
    EXPECT_TRUE(label && label->buddy() == d.GetDlgItem(1001));
    // The code given here becomes DoModal's result even though onInit still returns true
    // afterwards.
    d.EndDialog(kIdOk);
    return true;
  };
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  // Ended in the initialisation: no modal loop ran, the window is gone.
  EXPECT_EQ(dialog.events, (std::vector<std::string>{"init", "destroy"}));
  EXPECT_FALSE(dialog.IsOpen());
}

TEST(CDialogTest, RunsAgainAfterItEnded) {
  ScriptedDialog dialog(SampleTemplate());
  // onInit fires again on the second DoModal and its 42 is again the result, so a finished run
  // leaves the object reusable.
  dialog.onInit = [](ScriptedDialog& d) {
    d.EndDialog(42);
    return true;
  };
  EXPECT_EQ(dialog.DoModal(), 42);
  EXPECT_EQ(dialog.DoModal(), 42);
}

// How Enter ends the dialog, by where the focus is and what the template offers.
TEST(CDialogTest, EnterPressesFocusedThenDefaultButtonElseOk) {
  struct Case {
    const char* name;
    bool defaultButton;
    int focusId;
    bool swallowInEdit;
    // Zero marks the one case where the dialog must survive Enter; the driver then ends it with
    // 99, which the check below maps back.
    int expected;  // 0: still open after Enter
  };
  const Case cases[] = {
      {"edit, default OK", true, 1001, false, kIdOk},
      {"focused Cancel", true, kIdCancel, false, kIdCancel},
      {"no default button", false, 1001, false, kIdOk},
      {"swallowed in edit", true, 1001, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case builds a fresh dialog and driver, so nothing carries over between cases.
    ScriptedDialog dialog(SampleTemplate(c.defaultButton));
    dialog.onKey = [&c](ScriptedDialog&, int key, int focusId) {
      // Returning true swallows the key, here only Return in edit 1001 when the case asks for it.
      return c.swallowInEdit && key == Qt::Key_Return && focusId == 1001;
    };
    ModalDriver driver;
    driver.OnDialog("Sample", [&c](CDialog& d) {
      // Focus goes to the item before the key is sent to it, so a focused Cancel wins over the
      // default OK, and without a DefaultButton Enter in the edit still gives kIdOk.
      d.SetFocusItem(c.focusId);
      QWidget* target = d.GetDlgItem(c.focusId);
      PressKey(target, Qt::Key_Return, QStringLiteral("\r"));
      if (c.expected == 0) {
        EXPECT_TRUE(d.Window()->isVisible());
        d.EndDialog(99);
      }
    });
    int result = dialog.DoModal();
    EXPECT_EQ(result, c.expected == 0 ? 99 : c.expected);
  }
}

TEST(CDialogTest, EscapeAndCloseBoxAskTheCancelHandler) {
  ScriptedDialog dialog(SampleTemplate());
  // refuseCancel keeps the dialog open from the cancel handler; Escape and the first close are
  // both refused, the second close is allowed, so the handler is asked three times and DoModal
  // gives kIdCancel.
  dialog.refuseCancel = true;
  ModalDriver driver;
  driver.OnDialog("Sample", [&dialog](CDialog& d) {
    PressKey(d.GetDlgItem(1001), Qt::Key_Escape);
    d.Window()->close();
    // The handler refused both times.
    EXPECT_TRUE(d.Window()->isVisible());
    dialog.refuseCancel = false;
    d.Window()->close();
  });
  EXPECT_EQ(dialog.DoModal(), kIdCancel);
  EXPECT_EQ(std::count(dialog.events.begin(), dialog.events.end(), "cancel"), 3);
}

TEST(CDialogTest, ButtonsReachTheCommandHandlerOnlyWhenUsable) {
  ScriptedDialog dialog(SampleTemplate());
  ModalDriver driver;
  driver.OnDialog("Sample", [](CDialog& d) {
    EXPECT_FALSE(d.ClickItem(1007));  // hidden
    EXPECT_FALSE(d.ClickItem(1008));  // disabled
    // ClickItem returns whether the click reached the command handler; enabling 1008 makes the
    // same button clickable.
    d.EnableItem(1008, true);
    EXPECT_TRUE(d.ClickItem(1008));
    EXPECT_TRUE(d.ClickItem(1003));
    EXPECT_TRUE(d.IsItemChecked(1003));
    d.ClickItem(kIdCancel);
  });
  EXPECT_EQ(dialog.DoModal(), kIdCancel);
  // Command events read id/code, and each click here carries 0; the hidden 1007 must not appear at
  // all.
  EXPECT_NE(std::find(dialog.events.begin(), dialog.events.end(), "command 1008/0"), dialog.events.end());
  EXPECT_NE(std::find(dialog.events.begin(), dialog.events.end(), "command 1003/0"), dialog.events.end());
  EXPECT_EQ(std::find(dialog.events.begin(), dialog.events.end(), "command 1007/0"), dialog.events.end());
}

TEST(CDialogTest, RadioButtonsExcludeEachOtherWithinTheirGroup) {
  ScriptedDialog dialog(SampleTemplate());
  dialog.onInit = [](ScriptedDialog& d) {
    // 1006 is checked first to show that the later calls on the first group leave it alone.
    d.CheckItem(1006, true);
    // Checks 1004, the last argument, within the range 1004 to 1005.
    d.CheckRadioButton(1004, 1005, 1004);
    EXPECT_TRUE(d.IsItemChecked(1004));
    // Checking 1005 clears 1004 because both sit in the group that 1004 starts.
    d.CheckItem(1005, true);
    EXPECT_FALSE(d.IsItemChecked(1004));
    EXPECT_TRUE(d.IsItemChecked(1005));
    EXPECT_TRUE(d.IsItemChecked(1006));  // another group
    // Unchecking a radio button directly leaves it unchecked; no other button takes its place.
    d.CheckItem(1005, false);
    EXPECT_FALSE(d.IsItemChecked(1005));
    d.EndDialog(kIdOk);
    return true;
  };
  dialog.DoModal();
}

TEST(CDialogTest, EditModifiedOnlyByTheUser) {
  ScriptedDialog dialog(SampleTemplate());
  ModalDriver driver;
  driver.OnDialog("Sample", [](CDialog& d) {
    // Text set by code does not count as a change; only TypeText, which goes through key events,
    // sets the modified flag, and SetDlgItemInt clears it again.
    d.SetDlgItemText(1001, "12");
    EXPECT_FALSE(d.IsItemModified(1001));
    TypeText(d.GetDlgItem(1001), QStringLiteral("3"));
    EXPECT_TRUE(d.IsItemModified(1001));
    d.SetDlgItemInt(1001, -5);
    EXPECT_FALSE(d.IsItemModified(1001));
    // Negative numbers round-trip, while text that is not a whole number, like x1, yields nullopt
    // instead of 0.
    EXPECT_EQ(d.GetDlgItemInt(1001), -5);
    d.SetDlgItemText(1001, "x1");
    EXPECT_EQ(d.GetDlgItemInt(1001), std::nullopt);
    d.EndDialog(kIdOk);
  });
  dialog.DoModal();
}

TEST(CDialogTest, SpinStepsItsBuddyWithinTheRange) {
  ScriptedDialog dialog(SampleTemplate());
  ModalDriver driver;
  driver.OnDialog("Sample", [&dialog](CDialog& d) {
    CSpinCtrl spin = d.Spin(1002);
    ASSERT_TRUE(spin.IsValid());
    // 0x7FFFFFFF is 2147483647, the int maximum; starting one below it, the first Step reaches it
    // and the second must stay there rather than overflow.
    spin.SetRange(0, 0x7FFFFFFF);
    spin.SetPos(0x7FFFFFFE);
    // SetPos writes the buddy's text but, like other code-driven changes, leaves it unmodified;
    // Step counts as user input.
    EXPECT_FALSE(d.IsItemModified(1001));
    spin.Widget()->Step(+1);
    spin.Widget()->Step(+1);
    EXPECT_EQ(d.GetDlgItemText(1001), "2147483647");
    EXPECT_TRUE(d.IsItemModified(1001));
    // -3 lies below the range, so the position and the buddy's text clamp to 0, and stepping down
    // from 0 stays at 0.
    spin.SetPos(-3);
    EXPECT_EQ(d.GetDlgItemText(1001), "0");
    spin.Widget()->Step(-1);
    EXPECT_EQ(spin.GetPos(), 0);
    // Only the three Step calls notify, the ones stopped at a bound included; the SetPos calls add
    // none.
    EXPECT_EQ(std::count(dialog.events.begin(), dialog.events.end(), "notify 1002/4"), 3);
    d.EndDialog(kIdOk);
  });
  dialog.DoModal();
}

TEST(CDialogTest, ListViewAndComboBoxHelpers) {
  ScriptedDialog dialog(SampleTemplate());
  dialog.onInit = [](ScriptedDialog& d) {
    CListViewCtrl list = d.ListView(1009);
    EXPECT_EQ(list.InsertColumn(0, "Device", 80), 0);
    // A column index past the end appends, so 5 with one column present becomes 1.
    EXPECT_EQ(list.InsertColumn(5, "Version", 81), 1);
    EXPECT_EQ(list.GetColumnHeading(1), "Version");
    EXPECT_EQ(list.GetColumnWidth(0), 80);
    // The last column takes the rest of the width.
    EXPECT_EQ(list.GetColumnWidth(0) + list.GetColumnWidth(1), list.GetClientWidth());
    EXPECT_EQ(list.InsertItem(0, "MAIN"), 0);
    // InsertItem clamps the same way: 99 with one row present appends as row 1.
    EXPECT_EQ(list.InsertItem(99, "FPGA"), 1);
    EXPECT_TRUE(list.SetItemText(1, 1, "1.05"));
    // Row 2 does not exist, so SetItemText fails instead of adding a row.
    EXPECT_FALSE(list.SetItemText(2, 0, "nope"));
    EXPECT_EQ(list.GetItemCount(), 2);
    EXPECT_EQ(list.GetItemText(1, 0), "FPGA");
    EXPECT_EQ(list.GetItemText(1, 1), "1.05");
    // A sub-item never set reads as empty.
    EXPECT_EQ(list.GetItemText(0, 1), "");
    list.DeleteAllItems();
    EXPECT_EQ(list.GetItemCount(), 0);

    CComboBoxCtrl combo = d.ComboBox(1010);
    EXPECT_EQ(combo.AddString("one"), 0);
    EXPECT_EQ(combo.AddString("two"), 1);
    EXPECT_TRUE(combo.SetCurSel(1));
    // An out-of-range selection is refused and the earlier selection of 1 stays.
    EXPECT_FALSE(combo.SetCurSel(2));
    EXPECT_EQ(combo.GetCurSel(), 1);
    // For a combo box the item text is the selected string.
    EXPECT_EQ(d.GetDlgItemText(1010), "two");
    combo.ResetContent();
    // -1 means no selection once the list is emptied.
    EXPECT_EQ(combo.GetCurSel(), -1);

    // Handles of the wrong kind do nothing.
    CProgressCtrl none = d.Progress(1001);
    EXPECT_FALSE(none.IsValid());
    // SetPos on a handle that is not valid is ignored, and GetPos gives 0.
    none.SetPos(5);
    EXPECT_EQ(none.GetPos(), 0);
    d.EndDialog(kIdOk);
    return true;
  };
  dialog.DoModal();
}

TEST(CDialogTest, TimersRepeatUntilKilledAndRestartUnderTheirId) {
  ScriptedDialog dialog(SampleTemplate());
  int ticks = 0;
  dialog.onInit = [](ScriptedDialog& d) {
    d.SetTimer(7, 5);
    d.SetTimer(7, 5);  // restarts, does not add a second timer
    return true;
  };
  // Timer 8 is the way out; timer 7 is the one counted.
  dialog.onTimer = [&ticks](ScriptedDialog& d, int id) {
    if (id == 8) {
      d.EndDialog(kIdOk);
      return;
    }
    EXPECT_EQ(id, 7);
    // Had the second SetTimer added a timer, killing id 7 once could leave one ticking; the count
    // of 3 after DoModal catches that.
    if (++ticks == 3) {
      d.KillTimer(7);
      EXPECT_FALSE(d.HasTimer(7));
      // End a little later, so that a timer 7 that kept running would show.
      d.SetTimer(8, 50);
    }
  };
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  EXPECT_EQ(ticks, 3);
}

TEST(CDialogTest, PostMessageFromAWorkerArrivesOnTheGuiThread) {
  ScriptedDialog dialog(SampleTemplate());
  std::thread worker;
  Qt::HANDLE guiThread = QThread::currentThreadId();
  Qt::HANDLE handlerThread = nullptr;
  dialog.onInit = [&worker](ScriptedDialog& d) {
    CMessagePoster poster = d.GetPoster();
    // The poster is captured by value and Post is called on the worker thread; true means the
    // message was accepted.
    worker = std::thread([poster] { EXPECT_TRUE(poster.Post(0x8006, 12, -34)); });
    return true;
  };
  dialog.onMessage = [&handlerThread](ScriptedDialog& d, unsigned message, uintptr_t w, intptr_t l) {
    // Recorded here and compared with the GUI thread's id after the run.
    handlerThread = QThread::currentThreadId();
    EXPECT_EQ(message, 0x8006u);
    EXPECT_EQ(w, 12u);
    EXPECT_EQ(l, -34);
    d.EndDialog(kIdOk);
    return true;
  };
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  // Joined only after DoModal; a std::thread still joinable when destroyed would call
  // std::terminate.
  worker.join();
  EXPECT_EQ(handlerThread, guiThread);
}

TEST(CDialogTest, MessagesPendingAtTheEndAreDroppedAndLatePostsRefused) {
  ScriptedDialog dialog(SampleTemplate());
  CMessagePoster poster;
  dialog.onInit = [&poster](ScriptedDialog& d) {
    // Kept past the run so that a post after the end can be tried.
    poster = d.GetPoster();
    // Posted, then the dialog ends before the loop could deliver it.
    EXPECT_TRUE(d.PostMessage(0x404));
    d.EndDialog(kIdOk);
    return true;
  };
  dialog.DoModal();
  // Once the dialog has ended, Post returns false.
  EXPECT_FALSE(poster.Post(0x404));
  // A second run must not see the first run's message.
  dialog.onInit = [](ScriptedDialog& d) {
    d.SetTimer(1, 30);
    return true;
  };
  dialog.onTimer = [](ScriptedDialog& d, int) { d.EndDialog(kIdOk); };
  dialog.events.clear();
  dialog.DoModal();
  EXPECT_EQ(std::count(dialog.events.begin(), dialog.events.end(), "message 1028"), 0);
}

TEST(CDialogTest, RemovePendingDialogMessagesDropsQueuedMessages) {
  ScriptedDialog dialog(SampleTemplate());
  dialog.onInit = [](ScriptedDialog& d) {
    d.PostMessage(0x8008);
    // Called inside onInit, so the queued 0x8008, which is 32776, is dropped before the loop
    // starts; the timer gives it time to show if it were not.
    RemovePendingDialogMessages();
    d.SetTimer(1, 30);
    return true;
  };
  dialog.onTimer = [](ScriptedDialog& d, int) { d.EndDialog(kIdOk); };
  dialog.DoModal();
  EXPECT_EQ(std::count(dialog.events.begin(), dialog.events.end(), "message 32776"), 0);
}

TEST(CDialogTest, AcceleratorRunsItsCommand) {
  ScriptedDialog dialog(SampleTemplate());
  // F1 maps to command 1029, which the handler turns into the DoModal result.
  dialog.AddAccelerator(Qt::Key_F1, 1029);
  dialog.onCommand = [](ScriptedDialog& d, int id, int) {
    if (id == 1029) d.EndDialog(1029);
  };
  ModalDriver driver;
  driver.OnDialog("Sample", [](CDialog& d) {
    d.Window()->activateWindow();
    PressKey(d.Window(), Qt::Key_F1);
  });
  EXPECT_EQ(dialog.DoModal(), 1029);
}

TEST(CDialogTest, UncaughtCommandErrorIsShownAndTheDialogGoesOn) {
  ScriptedDialog dialog(SampleTemplate());
  dialog.onCommand = [](ScriptedDialog&, int id, int) {
    // The exception leaves the command handler; the text must appear in a message box and the
    // dialog must stay open.
    if (id == 1003) throw CCmdError(std::string("Scanner is busy"));
  };
  ModalDriver driver;
  // The steps run in order: click, answer the box, then end the dialog, which works only because
  // it stayed open.
  driver.OnDialog("Sample", [](CDialog& d) { d.ClickItem(1003); })
      .OnMessageBox([](QMessageBox& box) { ModalDriver::Press(box, QMessageBox::Ok); })
      .OnDialog("Sample", [](CDialog& d) { d.EndDialog(kIdOk); });
  EXPECT_EQ(dialog.DoModal(), kIdOk);
  ASSERT_EQ(driver.MessageTexts().size(), 1u);
  EXPECT_NE(driver.MessageTexts()[0].find("Scanner is busy"), std::string::npos);
}

// Translates the keys listed and gives any other key back unchanged, so OK stays OK.
std::string GermanLookup(std::string_view key) {
  if (key == "Sample Caption") return "Beispiel";
  if (key == "Check") return "Prüfen";
  if (key == "&Name:") return "&Name (de):";
  if (key == "data") return "Daten";
  return std::string(key);
}

TEST(CDialogTest, LocalizeDialogTranslatesCaptionAndNonEmptyTexts) {
  SetTranslator(&GermanLookup);
  ScriptedDialog dialog(SampleTemplate());
  dialog.onInit = [](ScriptedDialog& d) {
    // Edit text set before LocalizeDialog is translated too.
    d.SetDlgItemText(1001, "data");
    d.LocalizeDialog();
    EXPECT_EQ(d.GetCaption(), "Beispiel");
    EXPECT_EQ(d.GetDlgItemText(1003), "Prüfen");
    EXPECT_EQ(d.GetDlgItemText(1001), "Daten");
    EXPECT_EQ(d.GetDlgItemText(1011), "");  // empty stays empty
    EXPECT_EQ(d.GetDlgItemText(kIdOk), "OK");
    bool labelTranslated = false;
    for (QLabel* label : d.Window()->findChildren<QLabel*>()) {
      // The label must keep its buddy after its text is replaced.
      if (label->text() == QStringLiteral("&Name (de):")) labelTranslated = label->buddy() != nullptr;
    }
    EXPECT_TRUE(labelTranslated);
    d.EndDialog(kIdOk);
    return true;
  };
  dialog.DoModal();
  // Cleared so the lookup does not reach later tests.
  SetTranslator(nullptr);
}

}  // namespace
