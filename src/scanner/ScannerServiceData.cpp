// Service data: every change of one field is a read-modify-write of its 128-byte page.
#include <stdexcept>

#include "scanner/CScanner.h"
#include "scanner/DocumentLength.h"

// ReadServiceData clears the page first, so fields the device does not fill read as zero.
CServiceData CScanner::ReadServicePage() {
  CServiceData page;
  ReadServiceData(page);
  return page;
}

CServiceUserData CScanner::ReadServiceUserPage() {
  CServiceUserData page;
  ReadServiceData(page);
  return page;
}

int32_t CScanner::ReadTotalCount() {
  return ReadServicePage().GetTotalCount();
}

// The whole page is read, one field is changed and the page is written back, so all other fields
// keep the values the device returned.
void CScanner::SetTotalCount(int32_t count) {
  CServiceData page = ReadServicePage();
  page.SetTotalCount(count);
  WriteServiceData(page);
}

void CScanner::ClearCounters() {
  CServiceData page = ReadServicePage();
  page.ClearCounters();
  WriteServiceData(page);
}

std::string CScanner::ReadSerialNumber() {
  return ReadServicePage().GetSerialNumber();
}

void CScanner::SetSerialNumber(std::string_view serial) {
  CServiceData page = ReadServicePage();
  page.SetSerialNumber(serial);
  WriteServiceData(page);
}

uint32_t CScanner::ReadSleepTime() {
  return ReadServiceUserPage().GetSleepTime();
}

void CScanner::SetSleepTime(uint32_t time) {
  CServiceUserData page = ReadServiceUserPage();
  page.SetSleepTime(time);
  WriteServiceData(page);
}

// On selects CServiceUserData::kSleepTimeOn and off writes 0, both through the same
// read-modify-write.
void CScanner::SetSleepMode(bool on) {
  SetSleepTime(on ? CServiceUserData::kSleepTimeOn : 0);
}

uint32_t CScanner::ReadMaxDocumentLength() {
  return ReadServiceUserPage().GetMaxDocumentLength();
}

void CScanner::SetMaxDocumentLength(uint32_t micrometres) {
  CServiceUserData page = ReadServiceUserPage();
  page.SetMaxDocumentLength(micrometres);
  WriteServiceData(page);
}

// An entry that DocumentLengthFromEntry cannot convert returns false without any device command.
bool CScanner::SetMaxDocumentLengthFromEntry(std::string_view millimetres) {
  const auto micrometres = DocumentLengthFromEntry(millimetres);
  if (!micrometres) return false;
  SetMaxDocumentLength(*micrometres);
  return true;
}

uint16_t CScanner::ReadScaleValue() {
  return ReadServiceUserPage().GetScaleValue();
}

void CScanner::SetScaleValue(uint16_t value) {
  CServiceUserData page = ReadServiceUserPage();
  page.SetScaleValue(value);
  WriteServiceData(page);
}

SensorVersionPair CScanner::ReadSensorVersion() {
  const CServiceData page = ReadServicePage();
  return {page.GetSensorVersionFirst(), page.GetSensorVersionSecond()};
}

void CScanner::SetSensorVersion(uint8_t version) {
  CServiceData page = ReadServicePage();
  page.SetSensorVersion(version);
  WriteServiceData(page);
}

// Writes one byte at CServiceData::kRollerBaseCountOffset and leaves the rest of the page as read.
void CScanner::SetServiceByte28(uint8_t value) {
  CServiceData page = ReadServicePage();
  page.Set8(CServiceData::kRollerBaseCountOffset, value);
  WriteServiceData(page);
}

// The field is checked before the page is read: with a 128-byte page, offset 124 is the last that
// fits and 125 throws std::out_of_range.
void CScanner::SetServiceField32(size_t offset, uint32_t value) {
  if (offset + 4 > CPageData::kPageSize) throw std::out_of_range("service page field");
  CServiceData page = ReadServicePage();
  page.Set32(offset, value);
  WriteServiceData(page);
}
