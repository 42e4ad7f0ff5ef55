#pragma once
#include <cstdint>

#include "app/CKdvArchive.h"

// A persistent signed 32-bit value. Assigning an integer changes the value only; the
// loaded copy changes only when the value is (re)loaded.
class CKdvArchiveLong : public CKdvArchive {
public:
  CKdvArchiveLong() = default;
  // Starts unchanged: value and loaded value both take the given one.
  explicit CKdvArchiveLong(int32_t loaded) : m_value(loaded), m_loaded(loaded) {}
  CKdvArchiveLong(int32_t value, int32_t loaded) : m_value(value), m_loaded(loaded) {}

  int GetArchiveType() const override { return kTypeLong; }
  bool IsModified() const override { return m_value != m_loaded; }

  CKdvArchiveLong& operator=(int32_t value) {
    m_value = value;
    return *this;
  }
  operator int32_t() const { return m_value; }

  int32_t GetValue() const { return m_value; }
  int32_t GetLoadedValue() const { return m_loaded; }
  // What a load does: both copies take the value read.
  void SetLoaded(int32_t value) {
    m_value = value;
    m_loaded = value;
  }

private:
  int32_t m_value = 0;
  int32_t m_loaded = 0;
};
