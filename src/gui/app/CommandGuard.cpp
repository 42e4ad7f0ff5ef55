/*
 * Runs a scanner operation and turns its two known failure types into text. The other two helpers
 * build on that: one drops the text, the other shows it. Any other exception passes through all
 * three unchanged.
 */
#include "gui/app/CommandGuard.h"

#include "app/Operator.h"
#include "device/CCmdError.h"
#include "device/CTransportError.h"
#include "gui/framework/CDialog.h"
#include "gui/framework/MessageBoxes.h"

std::optional<std::string> RunForErrorText(const std::function<void()>& operation) {
  try {
    operation();
    return std::nullopt;
  } catch (const CCmdError& error) {
    return error.GetErrorText();
  } catch (const CTransportError& error) {
    return std::string(error.what());
  }
}

bool SwallowCommandErrors(const std::function<void()>& operation) {
  return !RunForErrorText(operation).has_value();
}

bool ShowCommandErrors(CDialog* owner, const std::function<void()>& operation) {
  std::optional<std::string> error = RunForErrorText(operation);
  if (!error) return true;
  if (owner) {
    owner->MessageBox(*error, "", kMbOk | kMbTopmost);
  } else {
    // With no owner, the box is shown with a null parent through the free function.
    ShowMessageBox(nullptr, *error, "", kMbOk | kMbTopmost);
  }
  return false;
}
