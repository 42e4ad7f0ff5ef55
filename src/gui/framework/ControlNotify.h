#pragma once

// Why a control reports to its dialog (the code beside the id in OnCommand / OnNotify).
enum ControlNotify : int {
  kNotifyClicked = 0,     // buttons, check boxes, radio buttons, accelerators, menus
  kNotifyEditChange = 1,  // an edit's text changed
  kNotifySelEndOk = 2,    // a list or combo box selection was made by the user
  kNotifyItemChanged = 3, // list view: the selected row changed
  kNotifyDeltaPos = 4,    // spin control: stepped up or down
  kNotifyScroll = 5,      // track bar: the position changed
  kNotifyDoubleClick = 6, // list boxes and list views
};

// The first number of the private messages that dialogs define for themselves.
inline constexpr unsigned kMessageUser = 0x400;
inline constexpr unsigned kMessageApp = 0x8000;
