/*
 * Names each persistent value as a constexpr section, name and default, so every reader and writer
 * of a value uses the same spelling. ProfileLong entries carry an integer default and
 * ProfileString entries a text default. A reader passes the three fields to the store, as
 * DecideUserLevel does with kKey. The hardware address entries are arrays indexed by row, with
 * five rows each for WORD and DWORD and a single entry for BYTE.
 */
#pragma once
#include <cstdint>

// Where the tool's persistent values live in the profile store, with their defaults. Values
// owned by a dialog use the caption of the dialog's template as their section (read before
// the dialog is translated), so these names stay English in every language.

struct ProfileLong {
  // The section in the store; the empty kSectionApplication stands for the application key itself.
  const char* section;
  const char* name;
  // Returned when the store has no value under this section and name.
  int32_t defaultValue;
};

struct ProfileString {
  const char* section;
  const char* name;
  // Every entry here gives a literal, so this pointer is never null.
  const char* defaultValue;
};

// Section names are stored verbatim: changing one moves all of its values to a new, empty section,
// and the saved ones are no longer read.
inline constexpr const char* kSectionGeneral = "General";
inline constexpr const char* kSectionScanner = "Scanner";
// The application's own values, outside any section.
inline constexpr const char* kSectionApplication = "";
// A caption-based section like this one has to match the template's caption exactly, or the dialog
// reads and writes a different section.
inline constexpr const char* kSectionMainMenu = "M410M400 Tool";
inline constexpr const char* kSectionFirmLoad = "Firm Load";
inline constexpr const char* kSectionDumpDialog = "DumpDialog";
inline constexpr const char* kSectionRestore = "Restore";
inline constexpr const char* kSectionHardware = "Hardware";
inline constexpr const char* kSectionAdConverterMonitor = "AD Converter Monitor";
inline constexpr const char* kSectionDconCheck = "Dcon Check";
inline constexpr const char* kSectionDoubleFeedDetection = "Double Feed Detection";
inline constexpr const char* kSectionAxisAdjustment = "Axis Adjustment";
inline constexpr const char* kSectionSensorCheck = "Sensor Check";
inline constexpr const char* kSectionGravely = "Gravely";
inline constexpr const char* kSectionFactoryMode = "Factory Mode";
inline constexpr const char* kSectionFactoryQaMode = "FactoryQAMode";

// Value names that are also used outside the entries below, so they are kept as separate
// constants.
inline constexpr const char* kValueWriteLog = "WRITELOG";
inline constexpr const char* kValueKey = "Key";

namespace profile {

// Application.
inline constexpr ProfileLong kWriteLog{kSectionGeneral, kValueWriteLog, 0};
// The stored access key that DecideUserLevel tries when no key file grants a level. It is empty by
// default, which matches no level.
inline constexpr ProfileString kKey{kSectionGeneral, kValueKey, ""};
inline constexpr ProfileLong kDokotaiFilterWidth{kSectionGeneral, "DokotaiFilterWidth", 11};

// Scanner object and adjustments, besides the options of COptions.
inline constexpr ProfileLong kAdjustScanLine{kSectionScanner, "AdjustScanLine", 64};
inline constexpr ProfileLong kGainTarget{kSectionScanner, "GainTarget", 3000};
inline constexpr ProfileLong kDebugRegistAdjust{kSectionScanner, "DebugRegistAdjust", 0};
inline constexpr ProfileLong kDebugScaleAdjust{kSectionScanner, "DebugScaleAdjust", 0};

// Main menu.
inline constexpr ProfileString kMainMenuTesselFile{kSectionMainMenu, "TesselFile", ""};

// Image-file scan settings and the axis adjustment dialog, at the application key.
inline constexpr ProfileString kTesselFile{kSectionApplication, "TesselFile", ""};
// These values live at the application key, not in kSectionAxisAdjustment, even though they belong
// to the axis adjustment dialog.
inline constexpr ProfileLong kAxisAdjustmentOffset{kSectionApplication, "Axis Adjustment Offset", 140};
inline constexpr ProfileLong kAxisAdjustmentGain{kSectionApplication, "Axis Adjustment Gain", 80};
inline constexpr ProfileLong kAxisAdjustmentVisibleRange{kSectionApplication, "Axis Adjustment Visible Range", 960};
inline constexpr ProfileLong kAxisAdjustmentLeftRange{kSectionApplication, "Axis Adjustment Left Range", 960};
inline constexpr ProfileLong kAxisAdjustmentRightRange{kSectionApplication, "Axis Adjustment Right Range", 960};
inline constexpr ProfileLong kAxisAdjustmentLeftStart{kSectionApplication, "Axis Adjustment Left Start", 42};
inline constexpr ProfileLong kAxisAdjustmentRightStart{kSectionApplication, "Axis Adjustment Right Start", 4344};

// Firmware load.
inline constexpr ProfileLong kFirmLoadAutoReset{kSectionFirmLoad, "AutoReset", 0};
inline constexpr ProfileString kFirmLoadLastFile{kSectionFirmLoad, "LastFile", ""};

// Memory dump and its restore.
inline constexpr ProfileLong kDumpMemorySize{kSectionDumpDialog, "Dump Memory Size", 256};
// The addresses are stored as strings, not as ProfileLong, and are empty by default.
inline constexpr ProfileString kDumpStartAddress{kSectionDumpDialog, "Start Address", ""};
inline constexpr ProfileString kRestoreStartAddress{kSectionRestore, "StartAddress", ""};
inline constexpr ProfileString kRestoreEndAddress{kSectionRestore, "EndAddress", ""};
inline constexpr ProfileString kRestoreInitalDir{kSectionRestore, "InitalDir", ""};

// Hardware registers: one address per access width and row.
inline constexpr ProfileString kHardwareAddressByte{kSectionHardware, "Address BYTE(0)", ""};
// The index is the row, 0 to 4, and each name carries its row number in parentheses.
inline constexpr ProfileString kHardwareAddressWord[] = {
    {kSectionHardware, "Address WORD(0)", ""}, {kSectionHardware, "Address WORD(1)", ""},
    {kSectionHardware, "Address WORD(2)", ""}, {kSectionHardware, "Address WORD(3)", ""},
    {kSectionHardware, "Address WORD(4)", ""}};
// The same five-row layout for the DWORD width.
inline constexpr ProfileString kHardwareAddressDword[] = {
    {kSectionHardware, "Address DWORD(0)", ""}, {kSectionHardware, "Address DWORD(1)", ""},
    {kSectionHardware, "Address DWORD(2)", ""}, {kSectionHardware, "Address DWORD(3)", ""},
    {kSectionHardware, "Address DWORD(4)", ""}};

// Monitors and checks.
inline constexpr ProfileLong kAdConverterChataCount{kSectionAdConverterMonitor, "Chata Count", 1};
// Same name as in AD Converter Monitor, but a separate value in its own section, with a default of
// 10 instead of 1.
inline constexpr ProfileLong kDconChataCount{kSectionDconCheck, "Chata Count", 10};
inline constexpr ProfileLong kDconFeedSensorChata{kSectionDconCheck, "Feed Sensor Chata", 10};
inline constexpr ProfileLong kDfdCalThickness{kSectionDoubleFeedDetection, "DFD Cal Thickness", 0};
inline constexpr ProfileLong kDfdCalAd{kSectionDoubleFeedDetection, "DFD Cal AD", 0};
inline constexpr ProfileLong kDfdCalGauge{kSectionDoubleFeedDetection, "DFD Cal GAUGE", 0};
// The names in this section are written without a blank (ChataCount), unlike the "Chata Count" of
// the two sections above.
inline constexpr ProfileLong kSensorCheckMonitoringTime{kSectionSensorCheck, "MonitoringTime", 10};
inline constexpr ProfileLong kSensorCheckChataCount{kSectionSensorCheck, "ChataCount", 3};
inline constexpr ProfileLong kGravelyUgoke{kSectionGravely, "Ugoke", 0};

// Factory.
inline constexpr ProfileLong kNoFactoryLog{kSectionFactoryMode, "NoFactoryLog", 0};
// Two separate values in the same section that differ only by the trailing 1 in the name.
inline constexpr ProfileString kSelectedApplication{kSectionFactoryQaMode, "Selected Application", ""};
inline constexpr ProfileString kSelectedApplication1{kSectionFactoryQaMode, "Selected Application1", ""};

// Formal axis adjustment: the names; the dialog gives each use its own default.
inline constexpr const char* kAxisFromCenterToRightCenter = "From Center To Right Center";
// These are plain const char* names, not ProfileLong entries, so each reader pairs them with a
// section and a default itself.
inline constexpr const char* kAxisFromCenterToLeftCenter = "From Center To Left Center";
inline constexpr const char* kAxisFromLeftStartToLeftCenter = "From Left Start To Left Center";
inline constexpr const char* kAxisFromLeftEndToLeftCenter = "From Left End To Left Center";
inline constexpr const char* kAxisFromExpandLeftStartToLeftCenter = "From Expand Left Start To Left Center";
inline constexpr const char* kAxisFromExpandLeftEndToLeftCenter = "From Expand Left End To Left Center";
inline constexpr const char* kAxisFromExpandRightStartToRightCenter = "From Expand Right Start To Right Center";
inline constexpr const char* kAxisFromExpandRightEndToRightCenter = "From Expand Right End To Right Center";
inline constexpr const char* kAxisFromCenterToCenterStart = "From Center To Center Start";
inline constexpr const char* kAxisFromCenterToCenterEnd = "From Center To Center End";

}  // namespace profile
