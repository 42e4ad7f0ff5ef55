#pragma once

// Sections of the profile store with more than one reader. Dialog-owned values use the
// caption of the dialog's template as their section instead.
inline constexpr const char* kSectionGeneral = "General";
inline constexpr const char* kSectionScanner = "Scanner";
// The application key itself.
inline constexpr const char* kSectionApplication = "";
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

// Values of section "General".
inline constexpr const char* kValueWriteLog = "WRITELOG";
inline constexpr const char* kValueKey = "Key";
inline constexpr const char* kValueDokotaiFilterWidth = "DokotaiFilterWidth";
