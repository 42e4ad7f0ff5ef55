#pragma once
#include <initializer_list>
#include <string>
#include <string_view>

class CCheckTemplatePropertyPage;

// How a check reports progress to its page's status line.
class CCheckProcStatusManager {
public:
  explicit CCheckProcStatusManager(CCheckTemplatePropertyPage& page) : page_(page) {}
  virtual ~CCheckProcStatusManager() = default;

  virtual void Show(std::string_view text);
  // Localises each text and shows the lines gathered so far after each one, each ended by a
  // carriage return and line feed; an empty text ends the list.
  virtual void ShowLines(std::initializer_list<std::string_view> texts);

private:
  CCheckTemplatePropertyPage& page_;
};
