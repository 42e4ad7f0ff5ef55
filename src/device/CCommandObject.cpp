/*
 * Buffer forms forward the buffer's pointer and size to the transport's pointer forms; device
 * names come from the installed source, or are empty without one.
 */
#include "device/CCommandObject.h"

std::string CCommandObject::GetDeviceName(size_t index) const {
  return deviceNames_ ? deviceNames_(index) : std::string();
}

int32_t CCommandObject::ReadData(const CCDB& block, CByteArray& buffer) {
  return ReadData(block, buffer.GetData(), buffer.GetSize());
}

int32_t CCommandObject::WriteData(const CCDB& block, const CByteArray& buffer) {
  return WriteData(block, buffer.GetData(), buffer.GetSize());
}
