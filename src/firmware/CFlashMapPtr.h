#pragma once
#include <memory>

#include "firmware/CFlashMap.h"

// Holds one flash map, owned (the usual case) or borrowed; replacing or destroying the
// holder deletes an owned map.
class CFlashMapPtr {
public:
  CFlashMapPtr() = default;
  explicit CFlashMapPtr(std::unique_ptr<CFlashMap> owned) : owned_(std::move(owned)) {}

  void Reset(std::unique_ptr<CFlashMap> owned = nullptr) {
    owned_ = std::move(owned);
    borrowed_ = nullptr;
  }
  // A map somebody else keeps alive for as long as this holder uses it.
  void Borrow(const CFlashMap* map) {
    owned_.reset();
    borrowed_ = map;
  }

  const CFlashMap* Get() const { return owned_ ? owned_.get() : borrowed_; }
  explicit operator bool() const { return Get() != nullptr; }
  bool IsOwner() const { return owned_ != nullptr; }

private:
  std::unique_ptr<CFlashMap> owned_;
  const CFlashMap* borrowed_ = nullptr;
};
