#pragma once
#include "adjust/CSumBuf.h"

// Whether every level of profile in [start, start + length) (length < 0: to the end) lies
// within min..max. Logs the range and, on failure, the offending extreme; the maximum is
// checked first.
bool CheckRange(const CSumBuf& profile, long min, long max, long start, long length);
