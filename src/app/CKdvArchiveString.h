#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "app/CKdvArchive.h"

// A persistent string. Modified when the value differs, case-sensitively, from the loaded
// copy. Copying an archive copies its names, value and loaded value.
class CKdvArchiveString : public CKdvArchive {
public:
  CKdvArchiveString() = default;
  // Starts unchanged: value and loaded value both take the given one.
  explicit CKdvArchiveString(std::string value) : m_value(value), m_loaded(std::move(value)) {}
  CKdvArchiveString(std::string value, std::string loaded)
      : m_value(std::move(value)), m_loaded(std::move(loaded)) {}

  int GetArchiveType() const override { return kTypeString; }
  bool IsModified() const override { return m_value != m_loaded; }

  CKdvArchiveString& operator=(std::string value) {
    m_value = std::move(value);
    return *this;
  }
  CKdvArchiveString& operator=(const char* value) {
    m_value = value ? value : "";
    return *this;
  }
  operator const std::string&() const { return m_value; }

  const std::string& GetValue() const { return m_value; }
  const std::string& GetLoadedValue() const { return m_loaded; }
  void SetLoaded(std::string value) {
    m_value = value;
    m_loaded = std::move(value);
  }

private:
  std::string m_value;
  std::string m_loaded;
};
