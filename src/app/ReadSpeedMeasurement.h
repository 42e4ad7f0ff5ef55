#pragma once
#include <cstddef>
#include <cstdint>

class CScanner;

// How long `count` reads of `size` bytes of the scanner's memory at 10000000h take, in
// milliseconds: the link's speed as the engineer sees it. Failures arrive as CCmdError.
int64_t MeasureReadMilliseconds(CScanner& scanner, size_t size, int count);

