#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "app/tagOPTIONS.h"

// The scanner object's persistent options. A fresh object holds every default, already
// named in section "Scanner", so it reads and stores correctly even before the first load.
class COptions : public tagOPTIONS {
public:
  static constexpr const char* kDefaultSection = "Scanner";

  struct OptionInfo {
    const char* valueName;
    CKdvArchiveLong tagOPTIONS::*longMember;      // null for a string option
    CKdvArchiveString tagOPTIONS::*stringMember;  // null for a long option
    int32_t longDefault;
    const char* stringDefault;
    bool stored;  // false: loaded only
  };

  COptions();

  // The options table in member order.
  static std::span<const OptionInfo> Table();

  const std::string& GetOptionsSection() const { return m_section; }
  // Where the next load reads from; the next load also makes the stores write there.
  void SetOptionsSection(std::string section) { m_section = std::move(section); }

  // load true: every option from the section with its default. load false: every stored
  // option that was modified is written back.
  void SerializeOptions(bool load);

private:
  std::string m_section = kDefaultSection;
};
