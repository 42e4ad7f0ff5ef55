/*
 * Builds one page's child panel from its dialog template and lets a subclass draw sensor blocks
 * into it. Create converts the template from dialog units to pixels using the parent's font. It
 * records each control that has a non-negative id, draws the three lamp pictures, and then calls
 * the subclass's OnStart. Refresh passes each block that is long enough to the subclass's Draw,
 * which writes through ShowValue, ShowText and ShowLamp. Those helpers look controls up by id and
 * skip any id that is absent or belongs to another widget kind, so drawing before Create changes
 * nothing.
 */
#include "gui/check/CAnalogPage.h"

#include <QLabel>
#include <QProgressBar>
#include <QWidget>
#include <algorithm>
#include <fmt/format.h>

#include "check/AnalogSensorBlock.h"
#include "gui/framework/CDialogUnits.h"
#include "gui/framework/ControlFactory.h"
#include "gui/framework/PaintedPictures.h"
#include "platform/Translate.h"

CAnalogPage::CAnalogPage(DialogTemplate pageTemplate) : template_(std::move(pageTemplate)) {}

CAnalogPage::~CAnalogPage() = default;  // the panel belongs to its parent window

void CAnalogPage::Create(QWidget* parent, QPoint topLeft) {
  panel_ = new QWidget(parent);
  panel_->setObjectName(QString::fromStdString(template_.name));
  CDialogUnits units(parent->font());
  panel_->setGeometry(topLeft.x(), topLeft.y(), units.X(template_.cx), units.Y(template_.cy));
  for (const ControlTemplate& control : template_.controls) {
    // Only this copy's text is translated, so Template() keeps returning the untranslated texts.
    ControlTemplate localised = control;
    if (!localised.text.empty()) localised.text = Translate(localised.text);
    QWidget* widget = CreateControlWidget(localised, panel_);
    widget->setGeometry(units.ToPixels(control.rect));
    if (control.style & kHidden) widget->hide();
    if (control.style & kDisabled) widget->setEnabled(false);
    // Controls with a negative id, such as fixed labels and group boxes, are built but not kept,
    // so Item never finds them.
    if (control.id >= 0) items_[control.id] = widget;
  }
  // The lamp side is the smaller of ten dialog units across and ten down, which keeps the lamps
  // square.
  const int size = std::min(units.X(10), units.Y(10));
  pictures_[kLampLit] = DrawLamp(true, size);
  pictures_[kLampDark] = DrawLamp(false, size);
  pictures_[kLampPhase] = DrawLamp(true, size, QColor(90, 120, 220));
  // OnStart runs last, so a subclass can set ranges on, and enable, controls that are already in
  // items_.
  OnStart();
}

void CAnalogPage::Show(bool show) {
  if (panel_) panel_->setVisible(show);
}

void CAnalogPage::Enable(bool enable) {
  if (panel_) panel_->setEnabled(enable);
}

bool CAnalogPage::IsShown() const { return panel_ && !panel_->isHidden(); }

void CAnalogPage::Refresh(const uint8_t* block, size_t length) {
  // Because a null or short block is dropped here, Draw may read any offset below
  // AnalogSensorBlock::kLength.
  if (!block || length < AnalogSensorBlock::kLength) return;
  Draw(block);
}

QWidget* CAnalogPage::Item(int id) const {
  auto found = items_.find(id);
  return found == items_.end() ? nullptr : found->second;
}

std::string CAnalogPage::ItemText(int id) const {
  auto* label = qobject_cast<QLabel*>(Item(id));
  return label ? label->text().toStdString() : std::string();
}

int CAnalogPage::BarPos(int id) const {
  auto* bar = qobject_cast<QProgressBar*>(Item(id));
  return bar ? bar->value() : -1;
}

int CAnalogPage::LampPicture(int id) const {
  auto found = lamps_.find(id);
  return found == lamps_.end() ? 0 : found->second;
}

void CAnalogPage::ShowValue(int barId, int textId, uint8_t value) {
  if (auto* bar = qobject_cast<QProgressBar*>(Item(barId))) bar->setValue(value);
  ShowText(textId, value);
}

void CAnalogPage::ShowText(int textId, uint8_t value) {
  auto* label = qobject_cast<QLabel*>(Item(textId));
  if (!label) return;
  // The value is written as two upper-case hex digits: 10 becomes "0A" and 255 becomes "FF".
  const QString text = QString::fromStdString(fmt::format("{:02X}", value));
  // Rewriting an unchanged value would only make it flicker.
  if (label->text() == text) return;
  label->setText(text);
  ++textWrites_;
}

void CAnalogPage::ShowLamp(int id, int picture) {
  auto* label = qobject_cast<QLabel*>(Item(id));
  if (!label) return;
  // On the first call for an id, lamps_ inserts 0, so any nonzero picture is set the first time.
  if (lamps_[id] != picture) label->setPixmap(pictures_[picture]);
  lamps_[id] = picture;
}

void CAnalogPage::SetBarRange(int id) {
  // A 0–255 range lets a raw byte fill the bar exactly; bars that never get this call keep
  // QProgressBar's default range.
  if (auto* bar = qobject_cast<QProgressBar*>(Item(id))) bar->setRange(0, 255);
}

void CAnalogPage::EnableItem(int id, bool enable) {
  if (QWidget* widget = Item(id)) widget->setEnabled(enable);
}
