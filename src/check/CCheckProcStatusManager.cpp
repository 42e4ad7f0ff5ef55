/*
 * Forwards status texts to the page's queue. ShowLines builds up a multi-line text and queues each
 * stage of it.
 */
#include "check/CCheckProcStatusManager.h"

#include "check/CCheckTemplatePropertyPage.h"
#include "platform/Translate.h"

void CCheckProcStatusManager::Show(std::string_view text) { page_.QueueStatus(std::string(text)); }

void CCheckProcStatusManager::ShowLines(std::initializer_list<std::string_view> texts) {
  std::string shown;
  for (std::string_view text : texts) {
    if (text.empty()) break;
    shown += Translate(text);
    shown += "\r\n";
    // Each pass queues the whole text gathered so far. For example, {"A","B"} queues "A\r\n" and
    // then "A\r\nB\r\n", each part translated.
    Show(shown);
  }
}
