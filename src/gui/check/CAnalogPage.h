#pragma once
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "gui/framework/DialogTemplate.h"

class QWidget;

// One page of the analog monitor: a child panel built from its own template (its control
// ids are its own, apart from the monitor's), laid on the monitor at a given point. It has
// no logic beyond drawing one analog sensor block.
class CAnalogPage {
public:
  // The lamp pictures every page shows.
  static constexpr int kLampLit = 187;
  static constexpr int kLampDark = 186;
  static constexpr int kLampPhase = 188;

  explicit CAnalogPage(DialogTemplate pageTemplate);
  virtual ~CAnalogPage();
  CAnalogPage(const CAnalogPage&) = delete;
  CAnalogPage& operator=(const CAnalogPage&) = delete;

  // Builds the panel as a child of the window with its top-left corner at the point; then
  // starts the page (bar ranges, lamp pictures).
  void Create(QWidget* parent, QPoint topLeft);
  void Show(bool show);
  void Enable(bool enable);
  bool IsShown() const;
  const DialogTemplate& Template() const { return template_; }

  // Draws the block of that length; a block shorter than the analog block changes nothing.
  void Refresh(const uint8_t* block, size_t length);

  // What the page shows, for the people who test it.
  QWidget* Item(int id) const;
  std::string ItemText(int id) const;
  int BarPos(int id) const;
  // The picture a lamp shows (kLampLit, kLampDark or kLampPhase); 0 before any.
  int LampPicture(int id) const;
  // Texts written since the page was created (unchanged values are not rewritten).
  int TextWrites() const { return textWrites_; }

protected:
  virtual void OnStart() {}
  virtual void Draw(const uint8_t* block) = 0;

  // Bar to the byte, text to its two hex digits.
  void ShowValue(int barId, int textId, uint8_t value);
  void ShowText(int textId, uint8_t value);
  void ShowLamp(int id, int picture);
  void SetBarRange(int id);
  void EnableItem(int id, bool enable);

private:
  DialogTemplate template_;
  QPointer<QWidget> panel_;
  std::map<int, QWidget*> items_;
  std::map<int, int> lamps_;
  std::map<int, QPixmap> pictures_;
  int textWrites_ = 0;
};
