/*
 * Maps the exception in flight to an exit code and one line on err. Usage, transport and other
 * errors get the "m410tool: " prefix; command error texts and CliFailure texts are shown as they
 * stand.
 */
#include "cli/FailureReport.h"

#include <exception>

#include "cli/CliFailure.h"
#include "cli/CliUsageError.h"
#include "cli/ExitCodes.h"
#include "device/CCmdError.h"
#include "device/CTransportError.h"

namespace {
constexpr const char* kProgram = "m410tool: ";
}

int ReportCurrentException(std::ostream& err) {
  try {
    // Rethrowing the active exception lets the handlers below pick its type. CliUsageError and
    // CliFailure derive from std::exception, so the std::exception handler must stay after them or
    // it would catch them first.
    throw;
  } catch (const CliUsageError& e) {
    err << kProgram << e.what() << '\n';
    return kExitUsage;
  } catch (const CCmdError& e) {
    // What a dialog would show in its message box.
    err << e.GetErrorText() << '\n';
    return kExitFailure;
  } catch (const CTransportError& e) {
    err << kProgram << e.what() << '\n';
    return kExitFailure;
  } catch (const CliFailure& e) {
    err << e.what() << '\n';
    return kExitFailure;
  } catch (const std::exception& e) {
    err << kProgram << e.what() << '\n';
    return kExitFailure;
  } catch (...) {
    err << kProgram << "unknown failure\n";
    return kExitFailure;
  }
}
