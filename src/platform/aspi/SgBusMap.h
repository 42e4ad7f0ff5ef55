#pragma once
#include <string>
#include <vector>

#include "platform/aspi/SgDeviceAccess.h"

namespace aspi {

// Lays the SCSI generic devices out as host adapters and targets: adapter n is the n-th SCSI
// host (by host number) that has a device, target m the m-th device on it (by channel, id,
// lun). Hosts come and go with USB devices and their numbers only grow, so numbering them
// densely keeps every device within the small adapter/target range that is searched.
class SgBusMap {
public:
  struct Position {
    int adapter = -1;
    int target = -1;
    std::string path;
  };

  // Asks every device for its address; devices that are not SCSI generic v3 are left out.
  static SgBusMap Build(SgDeviceAccess& access);

  // The device at a position; empty when there is none.
  std::string PathAt(int adapter, int target) const;
  int AdapterCount() const { return adapterCount_; }
  const std::vector<Position>& Positions() const { return positions_; }

private:
  std::vector<Position> positions_;
  int adapterCount_ = 0;
};

}  // namespace aspi
