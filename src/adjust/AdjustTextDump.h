#pragma once
#include <string>

#include "adjust/CSumBuf.h"

// The adjustments' text-dump switch: when on, the shading step writes its profiles to the
// temporary folder for inspection. Off until a front end switches it on; one switch for
// the process, like the scanner it belongs to.
void SetAdjustTextDump(bool on);
bool IsAdjustTextDump();

// The path of a dump file: the temporary folder followed by the name.
std::string AdjustDumpPath(const std::string& name);
// Writes the profile one decimal value per line when the switch is on and logs it;
// a file that cannot be written is logged and otherwise ignored (the dump is an aid, not
// part of the adjustment).
void DumpProfileText(const CSumBuf& profile, const std::string& name);
