// The scanner object: transports, opening and identification, the command dispatch.
#include "scanner/CScanner.h"

#include <algorithm>
#include <cstring>

#include "device/CSTIIF.h"
#include "device/CScsi.h"
#include "device/CTransportError.h"
#include "firmware/CKestrelFlash.h"
#include "platform/sti/wire/StiWireProtocol.h"

namespace {

// Offsets into the 36-byte inquiry reply: the identity spans 8 to 35 and holds the product at 16
// to 23 and the revision at 32 to 35.
constexpr size_t kIdentityOffset = 8;
constexpr size_t kIdentityLength = 28;
constexpr size_t kProductOffset = 16;
constexpr size_t kModelNameLength = 8;
constexpr size_t kRevisionOffset = 32;
constexpr size_t kRevisionLength = 4;
// Passed to SetMeasurementUnit once identification succeeds.
constexpr uint16_t kMeasurementUnitsPerInch = 1200;

// Text of a fixed-size ASCII field; a zero byte ends it early (a short reply leaves zeros).
std::string FieldText(const CMsgBuffer& data, size_t offset, size_t length) {
  std::string text;
  // Stops at the end of the buffer, so a short reply gives shorter text.
  for (size_t i = offset; i < offset + length && i < data.GetSize(); ++i) {
    const auto c = static_cast<char>(data[i]);
    if (c == '\0') break;
    text.push_back(c);
  }
  return text;
}

// Text made only of blanks gives an empty string.
std::string Trimmed(std::string_view text) {
  constexpr std::string_view kBlank = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(kBlank);
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(kBlank);
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

CScanner::CScanner() : stillImage_(std::make_unique<CSTIIF>()), aspi_(std::make_unique<CScsi>()) {
  // Both transports look up device names by index through GetDeviceName, which takes the names
  // mutex.
  InstallNameSource();
}

CScanner::~CScanner() {
  // Close can throw from the transport, and a destructor must not let that escape.
  try {
    Close();
  } catch (...) {
    // Closing during destruction has no one left to tell.
  }
}

void CScanner::InstallNameSource() {
  auto source = [this](size_t index) { return GetDeviceName(index); };
  if (stillImage_) stillImage_->SetDeviceNameSource(source);
  if (aspi_) aspi_->SetDeviceNameSource(source);
}

void CScanner::SetDeviceNames(std::vector<std::string> names) {
  std::lock_guard lock(namesMutex_);
  deviceNames_ = std::move(names);
}

std::vector<std::string> CScanner::GetDeviceNames() const {
  std::lock_guard lock(namesMutex_);
  return deviceNames_;
}

std::string CScanner::GetDeviceName(size_t index) const {
  std::lock_guard lock(namesMutex_);
  // An index past the list gives an empty name.
  return index < deviceNames_.size() ? deviceNames_[index] : std::string();
}

bool CScanner::IsDevicePresent(const std::vector<std::string>& names) {
  SetDeviceNames(names);
  // Only the still-image transport is asked; when it finds nothing, the names are cleared again.
  const bool present = stillImage_ && stillImage_->IsDevicePresent();
  if (!present) SetDeviceNames({});
  return present;
}

bool CScanner::Open(uint32_t flags) {
  deviceName_.clear();
  // The still-image transport is tried first and ASPI is the fallback; the selector records which
  // one is used for every later command.
  selector_ = kSelectStillImage;
  bool opened = stillImage_ && stillImage_->Open();
  if (opened) {
    deviceName_ = stillImage_->GetOpenedDeviceName();
  } else {
    selector_ = kSelectAspi;
    opened = aspi_ && aspi_->Open();
    if (!opened) return false;
    deviceName_ = aspi_->GetOpenedDeviceName();
  }
  // Identify swallows command and transport errors, so Open answers true once a transport has
  // opened.
  Identify(flags);
  return true;
}

void CScanner::Close() {
  // Closes whichever transport is selected; a missing transport is skipped.
  if (CCommandObject* transport = SelectedOrNull()) transport->Close();
}

void CScanner::Reset() {
  Selected().Reset();
}

CCommandObject* CScanner::SelectedOrNull() {
  // Any selector other than still image picks ASPI.
  if (selector_ == kSelectStillImage) return stillImage_.get();
  return aspi_.get();
}

CCommandObject& CScanner::Selected() {
  CCommandObject* transport = SelectedOrNull();
  // Commands without a transport fail as a transport error rather than through a null pointer.
  if (!transport) throw CTransportError(stiwire::kDeviceNotConnected);
  return *transport;
}

int32_t CScanner::ReadData(const CCDB& block, CByteArray& buffer) {
  return ReadData(block, buffer.GetData(), buffer.GetSize());
}

int32_t CScanner::ReadData(const CCDB& block, uint8_t* data, size_t length) {
  try {
    return Selected().ReadData(block, data, length);
  } catch (CCmdError& error) {
    AddHardwareDetail(error);
    throw;  // only reached should an override of AddHardwareDetail return
  }
}

int32_t CScanner::WriteData(const CCDB& block, const CByteArray& buffer) {
  return WriteData(block, buffer.GetData(), buffer.GetSize());
}

int32_t CScanner::WriteData(const CCDB& block, const uint8_t* data, size_t length) {
  try {
    return Selected().WriteData(block, data, length);
  } catch (CCmdError& error) {
    AddHardwareDetail(error);
    throw;  // only reached should an override of AddHardwareDetail return
  }
}

int32_t CScanner::NoData(const CCDB& block) {
  try {
    return Selected().NoData(block);
  } catch (CCmdError& error) {
    AddHardwareDetail(error);
    throw;  // only reached should an override of AddHardwareDetail return
  }
}

uint32_t CScanner::GetDriverValue() {
  // ASPI has no driver value, so the transport is not asked.
  if (selector_ != kSelectStillImage) return CCommandObject::kNoDriverValue;
  return Selected().GetDriverValue();
}

void CScanner::Identify(uint32_t flags) {
  // With identity skipped, boot mode comes from the flags and the previous identity strings are
  // left as they were.
  if (flags & kOpenSkipIdentity) {
    bootMode_ = (flags & kOpenBootMode) != 0;
  } else {
    identityText_.clear();
    revision_.clear();
    modelName_.clear();
    try {
      const CMsgBuffer inquiry = Inquiry(36);
      identityText_ = FieldText(inquiry, kIdentityOffset, kIdentityLength);
      revision_ = FieldText(inquiry, kRevisionOffset, kRevisionLength);
      modelName_ = Trimmed(FieldText(inquiry, kProductOffset, kModelNameLength));
      // A revision beginning with 'B' marks the boot loader.
      bootMode_ = !revision_.empty() && revision_[0] == 'B';
      // The boot loader does not answer the vendor page.
      InquiryVendorPage(30);
    } catch (const CCmdError&) {
      // Any command or transport failure during identification is treated as boot mode.
      bootMode_ = true;
    } catch (const CTransportError&) {
      bootMode_ = true;
    }
  }

  // The record, extras, geometry and flash map are reset on every path, so a new open never
  // carries over the previous settings.
  Record() = tagSETTING{};
  extras_ = SettingExtras{};
  extras_.recordSize = SettingExtras::kRecordSize;
  geometry_ = ScannerGeometry{};
  flashMap_.Reset(std::make_unique<CKestrelFlash>());

  // Boot mode or skipped identity stops before the device is asked for anything more.
  if (bootMode_ || (flags & kOpenSkipIdentity)) return;
  try {
    GetDriverValue();
    ReadGeometry();
    ApplyAdjustmentDefaults();
    SetMeasurementUnit(kMeasurementUnitsPerInch);
    // A failure partway leaves the later steps undone.
    ResetSettingFromOptions();
  } catch (const CCmdError&) {
    // The device stays open; what was read so far is kept.
  } catch (const CTransportError&) {
  }
}

void CScanner::ReadGeometry() {
  const CMsgBuffer page = InquiryVendorPage(30);
  // Big-endian fields at bytes 5, 7, 20, 24 and 29 of the vendor page.
  geometry_.baseResolution = page.Get16(5);
  geometry_.secondResolution = page.Get16(7);
  geometry_.maxWidth = page.Get32(20);
  geometry_.maxLength = page.Get32(24);
  geometry_.extra = page.Get8(29);
  tagSETTING& record = Record();
  record.maxWidthNumerator = geometry_.maxWidth;
  // Both maximum extents share the base resolution as denominator.
  record.maxWidthDenominator = geometry_.baseResolution;
  record.maxLengthNumerator = geometry_.maxLength;
  record.maxLengthDenominator = geometry_.baseResolution;
}

void CScanner::ApplyAdjustmentDefaults() {
  tagSETTING& record = Record();
  const auto gain = static_cast<uint8_t>(gainDefault.GetValue());
  const auto offset = static_cast<uint8_t>(offsetDefault.GetValue());
  const auto led = static_cast<uint16_t>(ledDefault.GetValue());
  // The three channel gains, the front and back channel offsets.
  std::fill_n(record.gain[0], 3, gain);
  std::fill_n(record.offset[0], 2, offset);
  // Red, green and blue of each side.
  std::fill_n(record.frontLed, 3, led);
  std::fill_n(record.backLed, 3, led);
  // All six LED values are copied, so the opposite colours go over as the zeros they hold.
  std::copy(std::begin(record.frontLed), std::end(record.frontLed), extras_.adjustedFrontLed);
  std::copy(std::begin(record.backLed), std::end(record.backLed), extras_.adjustedBackLed);
}

std::string CScanner::GetPartNumber(std::string_view unit) const {
  return PartNumberFor(identityText_, unit);
}

std::string CScanner::PartNumberFor(std::string_view identityText, std::string_view unit) {
  constexpr size_t kMinIdentity = 24;
  // The identity starts at inquiry byte 8, so its characters 8 to 23 are the product field.
  if (identityText.size() < kMinIdentity) return {};
  const std::string product = Trimmed(identityText.substr(8, 16));
  const bool known = product == "KX-M410" || product == "KX-M400";
  // Any unit other than "MAIN" gets the QT2 number; products other than the two listed get
  // question marks.
  if (unit == "MAIN") return known ? "QR7-3367" : "QR7-????";
  return known ? "QT2-5045" : "QT2-????";
}

void CScanner::SetLineWidthMode(int mode) {
  // Modes outside 0 to 3 are ignored and the previous mode stays.
  if (mode >= 0 && mode <= 3) lineWidthMode_ = mode;
}
