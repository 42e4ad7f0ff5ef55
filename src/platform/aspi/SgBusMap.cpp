/*
 * Builds the adapter/target layout by asking each listed device for its SCSI address, sorting
 * those addresses and numbering hosts densely in that order. PathAt then searches the resulting
 * list linearly.
 */
#include "platform/aspi/SgBusMap.h"

#include <scsi/sg.h>

#include <algorithm>
#include <tuple>

namespace aspi {

namespace {
// The SG_IO interface appeared with version 3 of the driver.
constexpr int kMinimumSgVersion = 30000;

struct Found {
  int host, channel, id, lun;
  std::string path;
};
}  // namespace

SgBusMap SgBusMap::Build(SgDeviceAccess& access) {
  std::vector<Found> found;
  for (const std::string& path : access.ListDevices()) {
    const int fd = access.Open(path);
    if (fd < 0) continue;  // not ours to use (permissions) or gone
    int version = 0;
    sg_scsi_id id{};
    // A device is kept only when both ioctls succeed and the driver is new enough, and it is
    // closed either way.
    if (access.Ioctl(fd, SG_GET_VERSION_NUM, &version) == 0 && version >= kMinimumSgVersion &&
        access.Ioctl(fd, SG_GET_SCSI_ID, &id) == 0)
      found.push_back({id.host_no, id.channel, id.scsi_id, id.lun, path});
    access.Close(fd);
  }
  std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
    return std::tie(a.host, a.channel, a.id, a.lun) < std::tie(b.host, b.channel, b.id, b.lun);
  });

  SgBusMap map;
  int adapter = -1, target = 0, lastHost = -1;
  for (const Found& f : found) {
    // Sorted hosts 0, 0, 3 give adapter 0 with targets 0 and 1, then adapter 1 with target 0.
    if (adapter < 0 || f.host != lastHost) {
      ++adapter;
      target = 0;
      lastHost = f.host;
    }
    map.positions_.push_back({adapter, target++, f.path});
  }
  // With no devices, adapter stays -1 and the count is 0.
  map.adapterCount_ = adapter + 1;
  return map;
}

std::string SgBusMap::PathAt(int adapter, int target) const {
  for (const Position& p : positions_)
    if (p.adapter == adapter && p.target == target) return p.path;
  return {};
}

}  // namespace aspi
