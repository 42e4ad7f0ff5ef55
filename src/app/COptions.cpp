/*
 * Describes every scanner option as one row of a table, holding a pointer to a tagOPTIONS member,
 * the value name, a default and whether the value is stored. The constructor, SerializeOptions and
 * Table all walk that table, so an option is added by adding a row. Long and string options are
 * told apart by which member pointer is non-null.
 */
#include "app/COptions.h"

#include "app/KdvArchiveStore.h"

namespace {

using Info = COptions::OptionInfo;
using O = tagOPTIONS;

// A long row sets only longMember. When stored is false, the value is loaded but never written
// back.
constexpr Info Long(const char* name, CKdvArchiveLong O::*member, int32_t defaultValue,
                    bool stored = true) {
  return Info{name, member, nullptr, defaultValue, nullptr, stored};
}
// String rows always default to "" and are always stored.
constexpr Info String(const char* name, CKdvArchiveString O::*member) {
  return Info{name, nullptr, member, 0, "", true};
}

// Row order is the order of loading and of storing the longs. The value names are profile keys
// used exactly as written, so changing one reads a different key.
constexpr Info kOptions[] = {
    Long("SP1Target2", &O::sp1Target2, 3072),
    Long("GainTarget2", &O::gainTarget2, 3904),
    Long("GainTarget1", &O::gainTarget1, 3904),
    Long("OffsetTarget", &O::offsetTarget, 70),
    Long("SensorCheckLevelA", &O::sensorCheckLevelA, 2000),
    Long("SensorCheckLevelB", &O::sensorCheckLevelB, 600),
    String("Log File", &O::logFile),
    String("Checker Log File", &O::checkerLogFile),
    Long("SP1 Max", &O::sp1Max, 852),
    Long("SP1 Min", &O::sp1Min, 113),
    Long("Gain Max", &O::gainMax, 255),
    Long("Gain Min", &O::gainMin, 0),
    Long("Offset Max", &O::offsetMax, 255),
    Long("Offset Min", &O::offsetMin, 10),
    Long("SP1 Default", &O::sp1Default, 434),
    Long("Gain Default", &O::gainDefault, 15),
    Long("Offset Default", &O::offsetDefault, 3),
    Long("LED Default", &O::ledDefault, 1023),
    Long("Resist Max", &O::resistMax, 100),
    Long("Resist Detect Height", &O::resistDetectHeight, 10),
    Long("Scale Max", &O::scaleMax, 3),
    Long("User Scale Max", &O::userScaleMax, 3),
    Long("XResolution", &O::xResolution, 600),
    Long("YResolution", &O::yResolution, 600),
    Long("Window Width Default", &O::windowWidthDefault, 5104),
    Long("Window Length Default", &O::windowLengthDefault, 1000),
    Long("Scanning Side", &O::scanningSide, 1),
    Long("Spp Default Value", &O::sppDefaultValue, 1),
    Long("Compo Default Value", &O::compoDefaultValue, 2),
    Long("RGB Defalut Value", &O::rgbDefaultValue, 16),
    Long("DFD Default Target", &O::dfdDefaultTarget, 96, false),
    Long("DFD Default Thickness", &O::dfdDefaultThickness, 100, false),
    Long("DFD Default Paper", &O::dfdDefaultPaper, 150, false),
    Long("DFD Default Receive Light", &O::dfdDefaultReceiveLight, 107, false),
    Long("DFD Default Target Light Range", &O::dfdDefaultTargetLightRange, 2, false),
};

}  // namespace

std::span<const COptions::OptionInfo> COptions::Table() { return kOptions; }

COptions::COptions() {
  for (const Info& option : kOptions) {
    if (option.longMember) {
      // ->* picks this object's member through the row's pointer; it applies because COptions
      // derives from tagOPTIONS.
      CKdvArchiveLong& archive = this->*option.longMember;
      archive.SetNames(m_section, option.valueName);
      // The default goes in as the unchanged value, so a store before any load writes nothing.
      archive.SetLoaded(option.longDefault);
    } else {
      CKdvArchiveString& archive = this->*option.stringMember;
      archive.SetNames(m_section, option.valueName);
      archive.SetLoaded(option.stringDefault);
    }
  }
}

void COptions::SerializeOptions(bool load) {
  if (load) {
    for (const Info& option : kOptions) {
      if (option.longMember) {
        // Loading also renames each archive to the current m_section, which is how
        // SetOptionsSection reaches the later stores.
        LoadArchiveLong(this->*option.longMember, m_section, option.valueName, option.longDefault);
      } else {
        LoadArchiveString(this->*option.stringMember, m_section, option.valueName,
                          option.stringDefault);
      }
    }
    return;
  }
  // Strings first, then the longs in table order.
  for (const Info& option : kOptions) {
    // Only modified values are written, because StoreArchiveString checks IsModified.
    if (option.stringMember && option.stored) StoreArchiveString(this->*option.stringMember);
  }
  for (const Info& option : kOptions) {
    if (option.longMember && option.stored) StoreArchiveLong(this->*option.longMember);
  }
}
