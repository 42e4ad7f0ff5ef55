#pragma once
// Scan set-up and the running page: windows, scan mode pages, the SCAN start and the
// image read, which is served by a pluggable image source.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "model/ImageSource.h"

namespace sim {

class ScanEngine {
public:
  static constexpr size_t kWindowDescriptorSize = 44;
  static constexpr size_t kWindowHeaderSize = 8;

  ScanEngine();

  std::map<uint8_t, std::vector<uint8_t>> windows;
  std::map<uint8_t, std::vector<uint8_t>> scanModePages;  // full records (header included)
  bool pageActive = false;
  bool pageFed = false;  // the running page carries a fed sheet
  std::optional<ScanJob> lastJob;

  void SetImageSource(std::shared_ptr<ImageSource> source) { source_ = std::move(source); }
  ImageSource* Source() const { return source_.get(); }
  bool AddOnFlag() const;  // byte 6 of scan mode page 30h
  void Reset();            // power on: set-up forgotten, no page running

private:
  std::shared_ptr<ImageSource> source_;
};

}  // namespace sim
