/*
 * Two auto-repeating arrow buttons that never take the focus step the number held as text in a
 * buddy line edit, clamped to a range that defaults to 0..100. The buddy is held through a
 * QPointer, so once it is deleted, reads give the lower bound and writes do nothing.
 */
#include "gui/framework/CSpinWidget.h"

#include <QEvent>
#include <QLineEdit>
#include <QToolButton>
#include <algorithm>

CSpinWidget::CSpinWidget(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this)) {
  up_->setArrowType(Qt::UpArrow);
  down_->setArrowType(Qt::DownArrow);
  for (QToolButton* button : {up_, down_}) {
    button->setAutoRepeat(true);
    button->setFocusPolicy(Qt::NoFocus);
  }
  QObject::connect(up_, &QToolButton::clicked, this, [this] { Step(+1); });
  QObject::connect(down_, &QToolButton::clicked, this, [this] { Step(-1); });
}

void CSpinWidget::SetBuddy(QLineEdit* buddy) { buddy_ = buddy; }

void CSpinWidget::SetRange(long long lower, long long upper) {
  if (upper < lower) std::swap(lower, upper);
  lower_ = lower;
  upper_ = upper;
}

long long CSpinWidget::Value() const {
  if (!buddy_) return lower_;
  bool ok = false;
  // Text that is not a number reads as the lower bound: with range 5..10, "abc" reads 5 and "12"
  // reads 10.
  long long value = buddy_->text().trimmed().toLongLong(&ok);
  return ok ? std::clamp(value, lower_, upper_) : lower_;
}

void CSpinWidget::SetValue(long long value) {
  if (buddy_) buddy_->setText(QString::number(std::clamp(value, lower_, upper_)));
}

void CSpinWidget::Step(int delta) {
  // The arrows do nothing while the user could not change the edit either.
  if (!buddy_ || !buddy_->isEnabled() || buddy_->isReadOnly()) return;
  long long current = Value();
  long long next = std::clamp(current + delta, lower_, upper_);
  SetValue(next);
  // The edit is flagged as modified so that an arrow step counts as a change by the user.
  buddy_->setModified(true);
  if (onStep_) onStep_();
}

void CSpinWidget::resizeEvent(QResizeEvent*) {
  // An odd height gives the extra pixel to the down arrow: height 21 splits into 10 and 11.
  int half = height() / 2;
  up_->setGeometry(0, 0, width(), half);
  down_->setGeometry(0, half, width(), height() - half);
}

void CSpinWidget::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) {
    up_->setEnabled(isEnabled());
    down_->setEnabled(isEnabled());
  }
  QWidget::changeEvent(event);
}
