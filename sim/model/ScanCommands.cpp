/*
 * Handles window set-up, scan start, object positioning, shading and scan-mode pages, registered
 * by opcode in Register. SetWindow stores validated descriptors in state.scan.windows. Scan needs
 * those windows, abandons any page in progress, builds a ScanJob from device state, feeds a sheet
 * when the first listed window needs paper, and hands the job to the image source. Errors leave
 * through Require or CheckCondition with sense data.
 */
#include "model/ScanCommands.h"

#include <map>

#include "model/ByteOrder.h"
#include "model/CommandDispatcher.h"
#include "model/DeviceState.h"
#include "model/HandlerSupport.h"

namespace sim {

namespace {

constexpr size_t kDescriptorSize = ScanEngine::kWindowDescriptorSize;
constexpr size_t kHeaderSize = ScanEngine::kWindowHeaderSize;
constexpr size_t kMaxWindows = 2;

// Window identifiers 253 to 255 are the adjustment scans (LED, gain, dark): they read
// the white reference inside the device and need no paper.
bool NeedsPaper(uint8_t windowIdentifier) { return windowIdentifier < 253; }

// Resolutions sit at offsets 2 and 4, left at 6, width at 14, length at 18, composition at 25 and
// bits at 26. Left + width is summed in 64 bits so it cannot wrap past the width limit.
void ValidateWindow(const DeviceState& state, std::span<const uint8_t> d) {
  const uint16_t xResolution = GetBe16(d, 2);
  const uint16_t yResolution = GetBe16(d, 4);
  const uint32_t left = GetBe32(d, 6);
  const uint32_t width = GetBe32(d, 14);
  const uint32_t length = GetBe32(d, 18);
  const uint8_t composition = d[25];
  const uint8_t bits = d[26];
  Require(xResolution >= 50 && xResolution <= 1200 && yResolution >= 50 && yResolution <= 1200,
          sense::kInvalidParameterField);
  Require(width > 0 && uint64_t{left} + width <= state.MaxWidthUnits(), sense::kInvalidParameterField);
  Require(length > 0, sense::kInvalidParameterField);
  Require(composition == 0 || composition == 2 || composition == 5, sense::kInvalidParameterField);
  Require(bits == 1 || bits == 8 || bits == 12 || bits == 16, sense::kInvalidParameterField);
}

std::vector<uint8_t> SetWindow(DeviceState& state, const Command& command) {
  // The transfer must be the header plus one or two whole descriptors. Anything else is a CDB
  // error.
  const uint32_t length = command.TransferLength();
  Require(length >= kHeaderSize + kDescriptorSize && (length - kHeaderSize) % kDescriptorSize == 0 &&
              (length - kHeaderSize) / kDescriptorSize <= kMaxWindows,
          sense::kInvalidCdb);
  auto data = command.DataOut(length);
  // The header's descriptor-length word must match the fixed descriptor size.
  Require(GetBe16(data, 6) == kDescriptorSize, sense::kInvalidParameterField);
  std::map<uint8_t, std::vector<uint8_t>> accepted;
  for (size_t at = kHeaderSize; at < length; at += kDescriptorSize) {
    auto descriptor = data.subspan(at, kDescriptorSize);
    ValidateWindow(state, descriptor);
    // If one command repeats an identifier, the later descriptor replaces the earlier.
    accepted[descriptor[0]] = Bytes(descriptor);
  }
  // All or nothing: one bad descriptor leaves the earlier set-up as it was.
  for (auto& [id, descriptor] : accepted) state.scan.windows[id] = std::move(descriptor);
  return {};
}

// What the device knows at the moment of a scan besides the windows.
ScanJob JobOf(const DeviceState& state) {
  ScanJob job;
  job.windows = state.scan.windows;
  job.scanModePages = state.scan.scanModePages;
  job.adjustData.assign(state.adjust.adjustData.begin(), state.adjust.adjustData.end());
  job.sensorVersion = state.pages.SensorVersion();
  auto three = state.adjust.registSets.find(AdjustmentStore::kRegistSetThreePositions);
  if (three != state.adjust.registSets.end()) job.registration = three->second;
  auto one = state.adjust.registSets.find(AdjustmentStore::kRegistSetPositions);
  if (one != state.adjust.registSets.end()) job.registrationOnePosition = one->second;
  job.scaleRate = state.pages.Get16(1, ServicePages::kScaleRate);
  job.maxWidthUnits = state.MaxWidthUnits();
  job.maxLengthUnits = state.MaxLengthUnits();
  job.sheet = state.paper.sheetKind;
  // A sheet counts as held only while it is not jammed.
  job.sheetHeld = state.paper.sheetInPath && !state.paper.jammed;
  job.platePresent = state.paper.platePresent;
  return job;
}

// A page that is still being read when a new scan starts is given up: its sheet runs out.
void AbandonPage(DeviceState& state) {
  // Only a page whose sheet was fed ejects it. Adjustment or held-sheet pages just end.
  if (state.scan.pageActive && state.scan.pageFed) state.paper.EjectSheet();
  state.scan.pageActive = false;
  state.scan.pageFed = false;
}

std::vector<uint8_t> Scan(DeviceState& state, const Command& command) {
  const size_t count = command.Byte(4);
  // The window count comes from CDB byte 4. Whether paper is needed is decided by the first listed
  // window only.
  Require(count > 0, sense::kInvalidCdb);
  Require(count <= kMaxWindows, sense::kTooManyWindows);
  auto list = command.DataOut(count);
  Require(!state.scan.windows.empty(), sense::kCommandSequence);
  AbandonPage(state);

  ScanJob job = JobOf(state);
  job.windowList = Bytes(list);
  if (NeedsPaper(list[0])) {
    if (auto blocker = state.paper.FeedBlocker()) throw CheckCondition{*blocker};
    // The armed jam kind is taken before feeding, so the jam counter gets the kind in force for
    // this sheet.
    const int jam = state.paper.armedJam;
    if (auto jamSense = state.paper.FeedSheet()) {
      state.pages.CountJam(jam);
      throw CheckCondition{*jamSense};
    }
    state.pages.CountFedSheet();
    // The double-feed target is the big-endian word at offset 6 of the stored double-feed data.
    state.paper.MeasureFedSheet(state.adjust.lightSetting, GetBe16(state.adjust.dfdData, 6));
    job.paperFed = true;
    // A fed sheet is moving past the sensors, not held under them.
    job.sheetHeld = false;
  }
  // lastJob is recorded even when no image source exists.
  state.scan.lastJob = job;
  if (ImageSource* source = state.scan.Source()) {
    source->BeginPage(job);
    state.scan.pageActive = true;
    state.scan.pageFed = job.paperFed;
  } else if (job.paperFed) {
    // Nothing captures the page: the sheet runs through and out.
    state.paper.EjectSheet();
  }
  return {};
}

std::vector<uint8_t> ObjectPosition(DeviceState& state, const Command& command) {
  const uint8_t position = command.Byte(1);
  // Positions 2, 3, 6 and 7 pass this check and do nothing.
  Require(position <= 7, sense::kInvalidCdb);
  auto& paper = state.paper;
  switch (position) {
    case 0:  // home: nothing moves further
      return {};
    case 1:
      if (state.scan.AddOnFlag() && state.info.imprinterInstalled) {
        // With the add-on flag the carriage goes to its cartridge exchange position.
        state.info.imprinterAtExchange = true;
        return {};
      }
      if (auto blocker = paper.FeedBlocker()) throw CheckCondition{*blocker};
      return {};
    case 4:  // eject the sheet in the path
      // Refused while jammed. Otherwise any active page ends before the sheet leaves.
      Require(!paper.jammed, sense::kPaperJam);
      AbandonPage(state);
      paper.EjectSheet();
      return {};
    case 5: {  // pick a sheet and hold it under the sensors
      if (auto blocker = paper.FeedBlocker()) throw CheckCondition{*blocker};
      const int jam = paper.armedJam;
      if (auto jamSense = paper.FeedSheet()) {
        state.pages.CountJam(jam);
        throw CheckCondition{*jamSense};
      }
      return {};
    }
    default:
      return {};
  }
}

std::vector<uint8_t> ShadingStart(DeviceState& state, const Command&) {
  // Needs an image source. The job is built as for a scan, but no sheet is fed.
  ImageSource* source = state.scan.Source();
  Require(source != nullptr, sense::kCommandSequence);
  source->StartShading(JobOf(state));
  return {};
}

std::vector<uint8_t> ShadingStatus(DeviceState& state, const Command& command) {
  ImageSource* source = state.scan.Source();
  Require(source != nullptr, sense::kCommandSequence);
  auto status = source->ShadingStatus();
  // The status is padded to at least 8 bytes, then cut to the allocation length in CDB byte 4.
  status.resize(8, 0);
  return CutToAllocation(status, command.Byte(4));
}

// Data length of each known scan-mode page. A return of 0 marks an unknown page code.
size_t ScanModePageLength(uint8_t pageCode) {
  switch (pageCode) {
    case 0x30:
    case 0x32:
    case 0x36:
    case 0x37:
      return 0x0E;
    case 0x34:
      return 0x54;
    default:
      return 0;
  }
}

// The record holds the page code at byte 4 and the page length at byte 5, and must be exactly page
// length + 6 bytes. Page 0x34 with length 0x54 (84) needs a 90-byte record. The whole record is
// stored under its page code.
std::vector<uint8_t> DefineScanMode(DeviceState& state, const Command& command) {
  const size_t recordLength = command.Byte(4);
  Require(recordLength >= 6, sense::kInvalidCdb);
  auto data = command.DataOut(recordLength);
  const size_t pageLength = ScanModePageLength(data[4]);
  Require(pageLength != 0 && data[5] == pageLength, sense::kInvalidParameterField);
  Require(recordLength == pageLength + 6, sense::kParameterListLength);
  state.scan.scanModePages[data[4]] = Bytes(data);
  return {};
}

std::vector<uint8_t> GetScanMode(DeviceState& state, const Command& command) {
  // The page code comes from CDB byte 2. A page never defined is refused.
  auto it = state.scan.scanModePages.find(command.Byte(2));
  Require(it != state.scan.scanModePages.end(), sense::kInvalidCdb);
  return CutToAllocation(it->second, command.Byte(4));
}

}  // namespace

// Maps each opcode to its handler. Each handler throws sense data through Require or
// CheckCondition and returns the data-in bytes, empty for commands with no data in.
void ScanCommands::Register(CommandDispatcher& dispatcher) {
  dispatcher.Register(0x24, SetWindow);
  dispatcher.Register(0x1B, Scan);
  dispatcher.Register(0x31, ObjectPosition);
  dispatcher.Register(0xC2, ShadingStart);
  dispatcher.Register(0xC5, ShadingStatus);
  dispatcher.Register(0xD6, DefineScanMode);
  dispatcher.Register(0xD5, GetScanMode);
}

}  // namespace sim
