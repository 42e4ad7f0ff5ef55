#pragma once
#include <functional>
#include <optional>
#include <string>

class CDialog;

// The two ways the dialogs treat a failed scanner command (a CCmdError, or a transport
// that could not reach the device at all):

// Runs the operation; a failure is dropped and the caller keeps its old or empty value.
// True when the operation succeeded.
bool SwallowCommandErrors(const std::function<void()>& operation);

// Runs the operation; a failure shows its error text in a top-most message box with an
// empty caption (owned by the dialog when one is given). True when it succeeded.
bool ShowCommandErrors(CDialog* owner, const std::function<void()>& operation);

// The text a failed operation shows: the command error's text, or the transport's.
std::optional<std::string> RunForErrorText(const std::function<void()>& operation);
