#pragma once
#include <optional>
#include <string>

// The person at the scanner, as procedures see them: they are asked questions ("Cover
// Open.", paper prompts), told how far a long job has got and asked for files. The GUI
// answers with real dialogs, the command line on the terminal, tests with a script.
// Every call may come from any thread; an implementation that needs its own thread
// marshals the call there and blocks the caller until the answer is known.

// What a question ends with (the numbers the dialogs also return).
enum DialogResult : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdAbort = 3,
  kIdRetry = 4,
  kIdIgnore = 5,
  kIdYes = 6,
  kIdNo = 7,
};

// Buttons, icon and placement of a question; one value of each group may be combined.
enum MessageBoxFlags : unsigned {
  kMbOk = 0x0,
  kMbOkCancel = 0x1,
  kMbAbortRetryIgnore = 0x2,
  kMbYesNoCancel = 0x3,
  kMbYesNo = 0x4,
  kMbRetryCancel = 0x5,
  kMbButtonsMask = 0xF,

  kMbIconError = 0x10,
  kMbIconQuestion = 0x20,
  kMbIconWarning = 0x30,
  kMbIconInformation = 0x40,
  kMbIconMask = 0xF0,

  // The second or third button is the default instead of the first.
  kMbDefaultButton2 = 0x100,
  kMbDefaultButton3 = 0x200,
  kMbDefaultMask = 0xF00,

  // Stays above every other window.
  kMbTopmost = 0x40000,
};

// A file to open or to save. The filter is written the way the tool's texts write it:
// pairs of "description|pattern" separated by '|', ending with "||", e.g.
// "MOT File(*.MOT)|*.mot|All Files(*.*)|*.*||"; several patterns in one pair are
// separated by ';'.
struct FileDialogRequest {
  bool save = false;
  std::string title;             // empty: the usual "Open" / "Save As"
  std::string filter;
  std::string defaultExtension;  // without the dot; appended to a saved name without one
  std::string initialFile;       // a file name or a full path; may be empty
  std::string initialFolder;     // used when the initial file names no folder
  bool overwritePrompt = true;   // saving over an existing file asks first
};

class COperator {
public:
  virtual ~COperator() = default;
  // Text and caption pass through Translate before they are shown (a text that is already
  // translated comes back unchanged). Returns a DialogResult.
  virtual int MessageBox(const std::string& text, const std::string& caption, unsigned flags) = 0;
  // The latest progress of the running job; an empty text clears it.
  virtual void ProgressText(const std::string& text) = 0;
  // The chosen path, nullopt when the person cancels.
  virtual std::optional<std::string> ChooseFile(const FileDialogRequest& request) = 0;
};

// The process-wide operator. Until a front end installs one, questions are answered by
// COperatorFallback (see there). The installer keeps the object alive while installed.
COperator& TheOperator();
// nullptr returns to the fallback.
void SetOperator(COperator* op);
