#pragma once
#include <string>
#include <utility>

// A named persistent value: where it lives in the profile store. The typed values derive
// from it and remember the value as loaded, so a store writes only what was changed.
class CKdvArchive {
public:
  static constexpr int kTypeNone = 0;
  static constexpr int kTypeLong = 1;
  static constexpr int kTypeString = 2;

  CKdvArchive() = default;
  CKdvArchive(const CKdvArchive&) = default;
  CKdvArchive& operator=(const CKdvArchive&) = default;
  virtual ~CKdvArchive() = default;

  virtual int GetArchiveType() const { return kTypeNone; }
  virtual bool IsModified() const { return false; }

  const std::string& GetSectionName() const { return m_sectionName; }
  const std::string& GetValueName() const { return m_valueName; }
  void SetNames(std::string section, std::string valueName) {
    m_sectionName = std::move(section);
    m_valueName = std::move(valueName);
  }

private:
  std::string m_sectionName;
  std::string m_valueName;
};
