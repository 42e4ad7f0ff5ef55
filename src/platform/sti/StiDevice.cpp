/*
 * Ties an open device to its connection. Construction takes a connection reference. Destruction
 * releases the device on the worker first, while the worker still runs, and only then drops the
 * reference.
 */
#include "platform/sti/StiDevice.h"

#include "platform/sti/StiConnection.h"

namespace sti {

StiDevice::StiDevice(StiConnection& connection, std::unique_ptr<StillImageDevice> device)
    : connection_(connection), device_(std::move(device)) {
  connection_.AddRef();
}

StiDevice::~StiDevice() {
  if (device_) connection_.ReleaseDevice(device_);
  connection_.Release();
}

}  // namespace sti
