#pragma once
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>

class QToolButton;

// Up and down arrows that step the integer in their buddy edit within a range, the way a
// spin control beside an edit does. The edit stays the control that holds the value.
class CSpinWidget : public QWidget {
public:
  explicit CSpinWidget(QWidget* parent = nullptr);

  void SetBuddy(QLineEdit* buddy);
  QLineEdit* Buddy() const { return buddy_; }
  void SetRange(long long lower, long long upper);
  long long Lower() const { return lower_; }
  long long Upper() const { return upper_; }
  // The buddy's number (clamped to the range; the lower bound when it is not a number).
  long long Value() const;
  // Writes the clamped number into the buddy.
  void SetValue(long long value);
  // One step as the arrows do it: the buddy is marked as changed by the user.
  void Step(int delta);
  void SetStepHandler(std::function<void()> handler) { onStep_ = std::move(handler); }

protected:
  void resizeEvent(QResizeEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  QPointer<QLineEdit> buddy_;
  QToolButton* up_;
  QToolButton* down_;
  long long lower_ = 0;
  long long upper_ = 100;
  std::function<void()> onStep_;
};
