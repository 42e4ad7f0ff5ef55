/*
 * Turns one ControlTemplate into an unplaced Qt widget owned by the given parent.
 * CreateControlWidget switches on the control's kind and either builds the widget inline or hands
 * it to a helper for text, edit, list view and icon controls. Each helper reads the style bits to
 * choose alignment, frame, read-only state or orientation, while text, geometry, enabled and
 * hidden states are left to the caller. ApplyReadOnlyLook reads the edit's current read-only
 * state, so it can be called again after that state changes. StripMnemonic removes '&' marks for
 * display.
 */
#include "gui/framework/ControlFactory.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QStyle>
#include <QTableWidget>

#include "gui/framework/CSpinWidget.h"
#include "gui/framework/PaintedPictures.h"

namespace {

// Right wins over centre when both bits are set; with neither bit the text is left-aligned.
Qt::Alignment HorizontalAlignment(uint32_t style) {
  if (style & kAlignRight) return Qt::AlignRight;
  if (style & kAlignCenter) return Qt::AlignHCenter;
  return Qt::AlignLeft;
}

QWidget* MakeText(const ControlTemplate& control, QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setWordWrap(true);
  label->setTextFormat(Qt::PlainText);
  // Without kCenterVertically the text sits at the top, so kAlignCenter alone gives AlignHCenter |
  // AlignTop.
  Qt::Alignment vertical = (control.style & kCenterVertically) ? Qt::AlignVCenter : Qt::AlignTop;
  label->setAlignment(HorizontalAlignment(control.style) | vertical);
  if (control.style & kSunken) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return label;
}

QWidget* MakeEdit(const ControlTemplate& control, QWidget* parent) {
  // kMultiLine gives a QPlainTextEdit where Tab moves focus instead of inserting a tab character;
  // kPassword, kNumber and alignment apply only to the single-line branch.
  if (control.style & kMultiLine) {
    auto* edit = new QPlainTextEdit(parent);
    edit->setReadOnly(control.style & kReadOnly);
    edit->setTabChangesFocus(true);
    return edit;
  }
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(control.style & kReadOnly);
  edit->setAlignment(HorizontalAlignment(control.style) | Qt::AlignVCenter);
  if (control.style & kPassword) edit->setEchoMode(QLineEdit::Password);
  // Only digits are accepted, and the empty string too, so neither a sign nor a decimal point can
  // be typed.
  if (control.style & kNumber) {
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
  }
  // Comes after setReadOnly because ApplyReadOnlyLook reads the read-only state at the moment it
  // is called; multi-line edits do not get this look.
  ApplyReadOnlyLook(edit);
  return edit;
}

// Rows are selected whole, one at a time, and cannot be edited in place.
QWidget* MakeListView(const ControlTemplate& control, QWidget* parent) {
  auto* table = new QTableWidget(parent);
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  table->setShowGrid(control.style & kGridLines);
  table->setWordWrap(false);
  table->verticalHeader()->setVisible(false);
  // Row height is the font's line height plus 4 pixels.
  table->verticalHeader()->setDefaultSectionSize(table->fontMetrics().height() + 4);
  // The last column takes what is left, so a vertical scroll bar never forces a
  // horizontal one.
  table->horizontalHeader()->setStretchLastSection(true);
  table->horizontalHeader()->setHighlightSections(false);
  table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  return table;
}

// The control's text picks a standard message-box icon of the current style; any other text,
// "application" included, gets the drawn program icon, shown at 32 by 32 pixels.
QWidget* MakeIcon(const ControlTemplate& control, QWidget* parent) {
  auto* label = new QLabel(parent);
  QStyle* style = QApplication::style();
  QIcon icon;
  if (control.text == "warning") {
    icon = style->standardIcon(QStyle::SP_MessageBoxWarning);
  } else if (control.text == "information") {
    icon = style->standardIcon(QStyle::SP_MessageBoxInformation);
  } else if (control.text == "error") {
    icon = style->standardIcon(QStyle::SP_MessageBoxCritical);
  } else if (control.text == "question") {
    icon = style->standardIcon(QStyle::SP_MessageBoxQuestion);
  } else {
    icon = QIcon(DrawProgramIcon(32));
  }
  label->setPixmap(icon.pixmap(32, 32));
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  return label;
}

}  // namespace

// A read-only edit gets the application palette's Window colour as its base, a writable one the
// normal Base colour; all other roles of the edit's own palette are kept.
void ApplyReadOnlyLook(QLineEdit* edit) {
  QPalette palette = edit->palette();
  QPalette standard = QApplication::palette(edit);
  palette.setColor(QPalette::Base, edit->isReadOnly() ? standard.color(QPalette::Window)
                                                      : standard.color(QPalette::Base));
  edit->setPalette(palette);
}

// Each single '&' is dropped and "&&" becomes one '&': "Save &As && Exit" gives "Save As & Exit".
// A lone '&' at the end is dropped too.
QString StripMnemonic(const QString& text) {
  QString plain;
  plain.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text[i] == u'&') {
      if (i + 1 < text.size() && text[i + 1] == u'&') {
        plain += u'&';
        ++i;
      }
      continue;
    }
    plain += text[i];
  }
  return plain;
}

// Every kind gets a new widget owned by parent; a value outside the switch falls through to a
// plain QWidget.
QWidget* CreateControlWidget(const ControlTemplate& control, QWidget* parent) {
  switch (control.kind) {
    case ControlKind::Text:
      return MakeText(control, parent);
    case ControlKind::Edit:
      return MakeEdit(control, parent);
    case ControlKind::PushButton:
    case ControlKind::DefaultButton: {
      auto* button = new QPushButton(parent);
      // Auto-default lets Enter press whichever button has focus; only DefaultButton is made the
      // dialog's default.
      button->setAutoDefault(true);
      button->setDefault(control.kind == ControlKind::DefaultButton);
      return button;
    }
    case ControlKind::CheckBox:
      return new QCheckBox(parent);
    case ControlKind::RadioButton: {
      auto* radio = new QRadioButton(parent);
      // The dialog groups its radio buttons itself; siblings must not exclude each other.
      radio->setAutoExclusive(false);
      return radio;
    }
    case ControlKind::GroupBox:
      return new QGroupBox(parent);
    case ControlKind::ListBox:
      return new QListWidget(parent);
    case ControlKind::ComboBox:
    case ControlKind::ImageCombo: {
      auto* combo = new QComboBox(parent);
      combo->setEditable(false);
      return combo;
    }
    case ControlKind::ListView:
      return MakeListView(control, parent);
    // Range 0 to 100 with no text, starting empty; kVertical turns the bar upright.
    case ControlKind::Progress: {
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      bar->setRange(0, 100);
      bar->setValue(0);
      if (control.style & kVertical) bar->setOrientation(Qt::Vertical);
      return bar;
    }
    case ControlKind::Spin:
      return new CSpinWidget(parent);
    case ControlKind::TrackBar:
      return new QSlider((control.style & kVertical) ? Qt::Vertical : Qt::Horizontal, parent);
    case ControlKind::Picture: {
      auto* label = new QLabel(parent);
      label->setAlignment(Qt::AlignCenter);
      if (control.style & kSunken) label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      return label;
    }
    case ControlKind::Icon:
      return MakeIcon(control, parent);
    case ControlKind::Frame: {
      auto* frame = new QFrame(parent);
      // A frame at most 2 units thin in either direction becomes a line: cx 1, cy 50 gives a
      // vertical line and cx 100, cy 2 a horizontal one. When both sides are at most 2, the width
      // decides and it is drawn as VLine. Anything larger is a sunken box.
      bool line = control.rect.cx <= 2 || control.rect.cy <= 2;
      if (line) {
        frame->setFrameShape(control.rect.cx <= 2 ? QFrame::VLine : QFrame::HLine);
      } else {
        frame->setFrameShape(QFrame::Box);
      }
      frame->setFrameShadow(QFrame::Sunken);
      return frame;
    }
  }
  return new QWidget(parent);
}
