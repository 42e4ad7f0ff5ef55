#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A dialog described as data, the way a resource script describes it: caption, size in
// dialog units and the controls with their numeric ids, kinds, texts, rectangles and
// styles. CDialog builds the real widgets from it with the localised dialog font, so the
// dialog units follow that font's metrics.

// A rectangle in dialog units: a horizontal unit is a quarter of the font's average
// character width, a vertical unit an eighth of its height.
struct DluRect {
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
};

enum class ControlKind {
  Text,           // static text; alignment from the style
  Edit,           // single-line edit unless kMultiLine
  PushButton,
  DefaultButton,  // the button that Enter presses
  CheckBox,
  RadioButton,    // radio buttons of one group exclude each other
  GroupBox,
  ListBox,
  ComboBox,       // drop-down list
  ImageCombo,     // drop-down list whose entries carry an image
  ListView,       // report view: columns, rows, optional grid lines
  Progress,
  Spin,           // up-down arrows that step the number in their buddy edit
  TrackBar,
  Picture,        // an image set by the program (drawn lamps, sensors, graphs)
  Icon,           // a standard icon; the text names it: "warning", "information", "application"
  Frame,          // an etched rectangle or line
};

enum ControlStyle : uint32_t {
  kStyleNone = 0,
  kHidden = 1u << 0,
  kDisabled = 1u << 1,
  kReadOnly = 1u << 2,
  kAlignRight = 1u << 3,
  kAlignCenter = 1u << 4,
  kMultiLine = 1u << 5,
  kNumber = 1u << 6,         // edits: digits only
  kPassword = 1u << 7,
  kGroupStart = 1u << 8,     // radio buttons: starts a new group
  kGridLines = 1u << 9,      // list views
  kSunken = 1u << 10,        // statics and pictures: sunken border
  kVertical = 1u << 11,      // track bars, progress bars, frames
  kNoPrefix = 1u << 12,      // statics: '&' is shown, not an underline mark
  kCenterVertically = 1u << 13,
  kSingleSelection = 1u << 14,  // list views
};

struct ControlTemplate {
  int id = -1;  // -1: a label or frame nobody addresses
  ControlKind kind = ControlKind::Text;
  std::string text;
  DluRect rect;
  uint32_t style = kStyleNone;
  int buddy = 0;  // spin controls: the id of the edit they step
};

struct DialogTemplate {
  std::string name;     // the template's resource name, for messages and tests
  std::string caption;  // English; translated by LocalizeDialog
  int cx = 0;           // size of the client area in dialog units
  int cy = 0;
  std::vector<ControlTemplate> controls;
  bool systemMenu = true;  // a close box in the title bar

  const ControlTemplate* Find(int id) const;
};
