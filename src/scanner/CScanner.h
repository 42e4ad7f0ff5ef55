#pragma once
#include <cstddef>
#include <cstdint>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/COptions.h"
#include "device/CCDB.h"
#include "device/CCDB_AdjustData.h"
#include "device/CCDB_DefineAddScanModeData.h"
#include "device/CCDB_DefineFilterScanModeData.h"
#include "device/CCDB_DefineImprinterScanModeData.h"
#include "device/CCDB_DefineScanModeData.h"
#include "device/CCDB_DefineTimeDateScanModeData.h"
#include "device/CCDB_LightAdjMode.h"
#include "device/CCDB_SetWindowData.h"
#include "device/CCmdError.h"
#include "device/CCommandObject.h"
#include "device/CMsgBuffer.h"
#include "firmware/CFlashMapPtr.h"
#include "scan/CSetting.h"
#include "scanner/CServiceData.h"
#include "scanner/CServiceUserData.h"
#include "scanner/ScannerRecords.h"

// The one scanner the tool serves: the scan setting record (primary base), the persistent
// scanner options, both command transports with the selector between them, the identity of
// the connected device, and every scanner command as an operation.
//
// Every command is written once against this object: it builds its block, issues it with
// ReadData / WriteData / NoData, which forward to the selected transport, and decodes the
// reply. A failed command arrives as CCmdError; the scanner adds the hardware detail text
// where the sense says "hardware problem" and throws it on. The transports serialise the
// device access, so commands may come from any thread.
class CSTIIF;
class CScsi;

class CScanner : public CSetting, public COptions {
public:
  // Open / Identify flags.
  static constexpr uint32_t kOpenSkipIdentity = 1;  // no identity read
  static constexpr uint32_t kOpenBootMode = 2;      // with kOpenSkipIdentity: the device is in boot mode
  // Transport selector values.
  static constexpr int kSelectAspi = 0;
  static constexpr int kSelectStillImage = 1;
  // The largest transfer a 24-bit length field can carry.
  static constexpr size_t kMaxTransferLength = 0xFFFFFF;
  // Image data is read in buffers of this size until the page ends.
  static constexpr size_t kImageReadLength = 1'048'576;
  // The event drain reads at most this many pending events.
  static constexpr int kMaxDrainedEvents = 100;

  // Owns one transport of each kind: Still Image first, SCSI generic (ASPI's place) as the
  // fallback.
  CScanner();
  CScanner(const CScanner&) = delete;
  CScanner& operator=(const CScanner&) = delete;
  ~CScanner() override;

  // ---- Accepted names, opening, identity -------------------------------------------------

  // The names the transports may open ("STI\OSTRA KX-M410 USB", ...). Replace it only while
  // no command is running.
  void SetDeviceNames(std::vector<std::string> names);
  std::vector<std::string> GetDeviceNames() const;
  // The index-th accepted name; empty past the end.
  std::string GetDeviceName(size_t index) const;
  // Replaces the accepted names and asks the Still Image transport whether such a device is
  // present, opening nothing; the list is emptied again when none is.
  virtual bool IsDevicePresent(const std::vector<std::string>& names);

  // Still Image first, then the fallback transport; then Identify(flags). False when neither
  // transport found a device.
  bool Open(uint32_t flags = 0);
  void Close();
  void Reset();
  void Identify(uint32_t flags);
  int GetTransportSelector() const { return selector_; }
  // The accepted name that matched at opening.
  const std::string& GetOpenedDeviceName() const { return deviceName_; }

  // INQUIRY bytes 8-35 (vendor, product, revision).
  const std::string& GetIdentityText() const { return identityText_; }
  // INQUIRY bytes 32-35: the firmware version ("B..." in boot mode).
  const std::string& GetRevision() const { return revision_; }
  // INQUIRY bytes 16-23, trimmed ("KX-M410").
  const std::string& GetModelName() const { return modelName_; }
  bool IsBootMode() const { return bootMode_; }
  bool IsNormalMode() const { return !bootMode_; }
  // The flash procedures switch the mode when they restart the device themselves.
  void SetBootMode(bool bootMode) { bootMode_ = bootMode; }
  // "QR7-3367" / "QT2-5045" for the two models ("MAIN" and every other unit), "QR7-????" /
  // "QT2-????" for any other product, empty without an identity.
  std::string GetPartNumber(std::string_view unit) const;
  // The same rule for any identity text (INQUIRY bytes 8-35).
  static std::string PartNumberFor(std::string_view identityText, std::string_view unit);

  // The flash map of the opened model, installed anew by every identification.
  const CFlashMap* GetFlashMap() const { return flashMap_.Get(); }

  const ScannerGeometry& GetGeometry() const { return geometry_; }
  // 0 to 3 (the image sensor version); other values are ignored.
  void SetLineWidthMode(int mode);
  int GetLineWidthMode() const { return lineWidthMode_; }

  // ---- The command layer -----------------------------------------------------------------

  int32_t ReadData(const CCDB& block, CByteArray& buffer);
  int32_t ReadData(const CCDB& block, uint8_t* data, size_t length);
  int32_t WriteData(const CCDB& block, const CByteArray& buffer);
  int32_t WriteData(const CCDB& block, const uint8_t* data, size_t length);
  int32_t NoData(const CCDB& block);
  // The Still Image driver's value; FFFFh while the fallback transport is selected.
  uint32_t GetDriverValue();

  // ---- Hardware status -------------------------------------------------------------------

  // Adds the diagnostic text to an error that carries the hardware-fault sense, then throws
  // the error on (always).
  [[noreturn]] virtual void AddHardwareDetail(CCmdError& error);
  // Throws a CCmdError with the text of a known diagnostic code; returns otherwise.
  virtual void CheckHardwareStatus();
  // The diagnostic code (RECEIVE DIAGNOSTIC RESULTS bytes 4-7); 0 means no fault.
  uint32_t ReadDiagnosticCode();
  // The text of a known diagnostic code, untranslated; nullopt for any other code.
  static std::optional<std::string_view> HardwareErrorText(uint32_t code);

  // ---- Standard and scan commands --------------------------------------------------------

  void TestUnitReady();
  CMsgBuffer Inquiry(uint8_t length = 36);
  CMsgBuffer InquiryVendorPage(uint8_t length = 30);
  void SetMeasurementUnit(uint16_t unitsPerInch);
  // One or two windows. Without an identifier the window bytes are 0 and 1; with one, every
  // window byte is that identifier (the special adjustment reads).
  void Scan(uint8_t windowCount, std::optional<uint8_t> windowId = std::nullopt);
  CMsgBuffer ReceiveDiagnostic();
  // Sends the window record built from the setting record for the identifier.
  void SetWindow(uint8_t windowId);
  CCDB_SetWindowData BuildWindowRecord(uint8_t windowId) const;
  // The two window bytes the setting record does not hold, per window (0 and 1).
  void SetWindowExtras(int window, const WindowExtras& extras);
  const WindowExtras& GetWindowExtras(int window) const;
  void ResetWindowExtras();
  // Reads up to the buffer's size. At the end of the page (short read) the buffer is
  // shortened to what arrived and the end-of-page flag is set. Returns the bytes kept.
  size_t ReadImageData(CMsgBuffer& buffer);
  bool IsEndOfPage() const { return endOfPage_; }
  void ClearEndOfPage() { endOfPage_ = false; }
  CMsgBuffer ReadSensorData16();
  CMsgBuffer ReadDescriptorId();
  void SendDescriptorId(std::span<const uint8_t, 8> id);
  bool ReadFlag8B();
  CMsgBuffer Read99();
  bool ReadEjectBusy();
  // Reads events until an empty one, a command error or the limit; returns how many events
  // carried a text.
  int DrainEvents();
  void ReadServiceData(CPageData& page);
  void WriteServiceData(const CPageData& page);
  void EraseFlash(uint32_t address);
  void WriteFlash(uint32_t address, const uint8_t* data, size_t length);
  CMsgBuffer ReadFlash(uint32_t address, size_t length);
  void ObjectPosition(uint8_t positionCode);
  CMsgBuffer ReadMemory(uint32_t address, size_t length);
  void WriteMemory(uint32_t address, const uint8_t* data, size_t length);
  void ShadingStart();
  CMsgBuffer ShadingStatus();
  void WriteE9(uint16_t parameter, const uint8_t* data, size_t length);
  void CommandFE();

  // ---- Scan mode pages --------------------------------------------------------------------

  // Reads page 32h into the page's scan mode settings and returns it.
  CCDB_DefineScanModeData GetScanMode();
  // Sends one page record (20 bytes, or 90 for the imprinter page).
  void DefineScanMode(const CCDB& page);
  ScanModeSettings& ScanMode() { return scanMode_; }
  const ScanModeSettings& ScanMode() const { return scanMode_; }
  CCDB_DefineScanModeData BuildScanModePage() const;
  CCDB_DefineFilterScanModeData BuildFilterScanModePage() const;
  CCDB_DefineAddScanModeData BuildAddScanModePage() const;
  CCDB_DefineImprinterScanModeData BuildImprinterScanModePage() const;
  CCDB_DefineTimeDateScanModeData BuildTimeDateScanModePage(const ScanTimeDate& time) const;

  // ---- Analog adjustment record -----------------------------------------------------------

  CCDB_AdjustData ReadAdjustData();
  void WriteAdjustData(const CCDB_AdjustData& record);
  // The record built from / decoded into the setting record's current adjustment set.
  CCDB_AdjustData BuildAdjustData() const;
  void ApplyAdjustData(const CCDB_AdjustData& record);

  // ---- Shading ----------------------------------------------------------------------------

  static constexpr uint8_t kShadingRaw = 0x90;          // values as they are
  static constexpr uint8_t kShadingCoefficient = 0x91;  // values converted to coefficients
  // The 91h conversion of one value.
  static uint16_t ShadingCoefficient(uint16_t value);
  void SendShading(uint8_t dataType, uint8_t qualifier, uint16_t resolution,
                   std::span<const uint16_t> values);
  std::vector<uint16_t> ReadShading(uint8_t dataType, uint8_t qualifier, uint16_t resolution,
                                    size_t count);

  // ---- Time log ---------------------------------------------------------------------------

  static constexpr size_t kTimeLogRecordSize = 12;
  // count records: one time text ("%04d/%02d/%02d %02d:%02d:%02d" or "No Time") and one
  // code text per record.
  void ReadTimeLog(int count, std::vector<std::string>& times, std::vector<std::string>& codes);
  static void DecodeTimeLog(const CByteArray& data, std::vector<std::string>& times,
                            std::vector<std::string>& codes);

  // ---- Vendor FFh family ------------------------------------------------------------------

  void VendorRead(uint8_t sub, uint32_t parameter, uint8_t* data, size_t length);
  void VendorWrite(uint8_t sub, uint32_t parameter, const uint8_t* data, size_t length);
  void VendorCommand(uint8_t sub, uint32_t parameter = 0);
  CMsgBuffer ReadAnalogDump();
  CCDB_LightAdjMode ReadLightAdjustData();
  void SaveLightAdjustData(const CCDB_LightAdjMode& record);
  CMsgBuffer ReadDfdData();
  void WriteDfdData(const CByteArray& data);
  CMsgBuffer ReadAnalogData();
  uint16_t ReadScaleRate();
  void WriteScaleRate(uint16_t rate);
  static constexpr uint16_t kRegistSetMain = 0;
  static constexpr uint16_t kRegistSetExtended = 0x200;
  static constexpr uint16_t kRegistSetImprinter = 1;
  // Sets: kRegistSetMain (6 bytes), kRegistSetExtended (36), kRegistSetImprinter (4).
  CMsgBuffer ReadRegistData(uint16_t set);
  void WriteRegistData(uint16_t set, const CByteArray& data);
  static size_t RegistDataLength(uint16_t set);
  uint16_t ReadFeedSensorReference();
  void WriteFeedSensorInitial(uint16_t value);
  uint16_t ReadFeedSensorCurrent();
  // Bytes 0-1 the value, byte 2 bit 1 the direction flag and bit 0 the mode flag.
  void DriveMotor(uint16_t value, bool direction, bool mode);
  CMsgBuffer ReadSensorStatus(size_t length);
  // Byte 0 the six flag bits (40h, 20h, 10h back; 04h, 02h, 01h front), byte 2 the flag.
  void ControlActuators(uint8_t flags, bool flag);
  void ControlActuatorsShort(uint8_t flags);
  // 16 channel bytes (byte n is channel n).
  CMsgBuffer ReadSensorValues();
  // Sends 2 for 0, 1 for a positive and 0 for a negative argument.
  void SendSignControl(int argument);
  // 5Eh, three bytes: bytes 0-1 a flag word, byte 2 bits.
  void SendMotorControl(uint16_t word, uint8_t bits);
  // 5Eh, eight bytes: byte 0 the code (11h start, 12h stop), bytes 2-3 and 4-5 values, byte 7.
  void SendJogControl(uint8_t code, uint16_t value1, uint16_t value2, uint8_t flag);
  // Output bits (5Fh, one byte): one process-wide copy, changed bit by bit under a lock.
  void SetOutputBit(uint8_t bit);
  void ClearOutputBit(uint8_t bit);
  static uint8_t GetOutputBits();
  // 5Fh, three bytes: bytes 0-1 a word, byte 2 bits.
  void SendOutputControl(uint16_t word, uint8_t bits);
  uint8_t ReadParameterByte();
  void WriteParameterByte(uint8_t value);
  uint32_t ReadDelay();
  void WriteDelay(uint32_t delay);
  void Boot();
  void ChangeBootMode();
  void Reselect();
  void SetDfdAdjustMode(uint8_t value);   // C9h
  void ImprinterControl(uint8_t value);   // CCh
  void SetFan(uint8_t value);             // CEh
  uint8_t ReadVendorByteCD();
  uint8_t ReadVendorByteDB();
  void WriteVendorByteDC(uint8_t value);
  PartVersion ReadPartVersion(uint16_t index);
  CMsgBuffer ReadImprinterPresence();
  void ResetCounterCommand();  // FAh, the counter dialog's reset
  void CommandFB();
  void CommandFC();
  void CommandFD();

  // ---- Service data -----------------------------------------------------------------------

  CServiceData ReadServicePage();
  CServiceUserData ReadServiceUserPage();
  int32_t ReadTotalCount();
  void SetTotalCount(int32_t count);
  // Zeroes the counters of page 0; serial number, sensor versions and page 1 stay.
  void ClearCounters();
  std::string ReadSerialNumber();
  // Cut to 16 characters, padded with zero bytes.
  void SetSerialNumber(std::string_view serial);
  uint32_t ReadSleepTime();
  void SetSleepTime(uint32_t time);
  // On writes the standard sleep time, off writes 0.
  void SetSleepMode(bool on);
  uint32_t ReadMaxDocumentLength();
  void SetMaxDocumentLength(uint32_t micrometres);
  // The document length entry in millimetres ("355.6"): writes it and answers true when it
  // lies within the bounds; answers false and writes nothing otherwise (the caller shows
  // kInvalidParameterError).
  bool SetMaxDocumentLengthFromEntry(std::string_view millimetres);
  static constexpr uint32_t GetLowerDocumentLength() { return CServiceUserData::kLowerDocumentLength; }
  static constexpr uint32_t GetUpperDocumentLength() { return CServiceUserData::kUpperDocumentLength; }
  uint16_t ReadScaleValue();
  void SetScaleValue(uint16_t value);
  SensorVersionPair ReadSensorVersion();
  void SetSensorVersion(uint8_t version);
  // The byte at page 0 offset 28, set on its own.
  void SetServiceByte28(uint8_t value);
  // Any 32-bit field of page 0 (the fields the tool writes only through this setter).
  void SetServiceField32(size_t offset, uint32_t value);

  // ---- Setting record and options ---------------------------------------------------------

  // Loads the options from their section (section "Scanner").
  void LoadOptions();
  // Writes back the modified stored options.
  void SaveOptions();
  // The scan fields of the setting record from the options.
  void ResetSettingFromOptions();
  // Copies the whole setting record (with the fields kept beside it) into the destination.
  void ResetSettingFromOptions(CSetting& destination) const;
  // The options that have a setting field take its current value; then they are stored.
  void StoreSettingAsOptions();
  // Applies a colour preset to the setting record (see SelectModePreset).
  void SelectModePreset(int32_t code);

  // Fields of the setting record the stream does not address, kept beside it.
  SettingExtras& Extras() { return extras_; }
  const SettingExtras& Extras() const { return extras_; }

private:
  CCommandObject& Selected();
  CCommandObject* SelectedOrNull();
  void ReadPageInto(CPageData& page);
  void InstallNameSource();
  void ReadGeometry();
  void ApplyAdjustmentDefaults();

  std::unique_ptr<CSTIIF> stillImage_;
  std::unique_ptr<CScsi> aspi_;
  int selector_ = kSelectStillImage;

  mutable std::mutex namesMutex_;
  std::vector<std::string> deviceNames_;
  std::string deviceName_;

  std::string identityText_;
  std::string revision_;
  std::string modelName_;
  bool bootMode_ = false;
  std::atomic<bool> endOfPage_ = false;
  int lineWidthMode_ = 0;
  ScannerGeometry geometry_;
  CFlashMapPtr flashMap_;
  SettingExtras extras_;
  std::array<WindowExtras, 2> windowExtras_{};
  ScanModeSettings scanMode_;
};
