/*
 * Implements the console fallback operator: questions and progress texts go to standard error, and
 * each question is answered by CautiousAnswer.
 */
#include "app/COperatorFallback.h"

#include <cstdio>

#include "platform/Translate.h"

int COperatorFallback::CautiousAnswer(unsigned flags) {
  // Only the button bits count; a Yes/No/Cancel question gets Cancel, and an OK-only message falls
  // to the default, OK.
  switch (flags & kMbButtonsMask) {
    case kMbOkCancel:
    case kMbYesNoCancel:
    case kMbRetryCancel:
      return kIdCancel;
    case kMbYesNo:
      return kIdNo;
    case kMbAbortRetryIgnore:
      return kIdAbort;
    default:
      return kIdOk;
  }
}

int COperatorFallback::MessageBox(const std::string& text, const std::string& caption,
                                  unsigned flags) {
  std::string shownCaption = Translate(caption);
  // With an empty translated caption only the text is printed, without ": ".
  std::fprintf(stderr, "%s%s%s\n", shownCaption.c_str(), shownCaption.empty() ? "" : ": ",
               Translate(text).c_str());
  return CautiousAnswer(flags);
}

void COperatorFallback::ProgressText(const std::string& text) {
  if (!text.empty()) std::fprintf(stderr, "%s\n", text.c_str());
}

std::optional<std::string> COperatorFallback::ChooseFile(const FileDialogRequest&) {
  return std::nullopt;
}
