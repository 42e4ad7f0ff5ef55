#pragma once
#include <cstdint>

class CByteArray;
class CScanner;

// Single values in the scanner's address space (READ / WRITE memory), big-endian: the first
// byte is the most significant. Failures arrive as CCmdError.

// Reads buffer.GetSize() bytes.
void ReadMemoryBlock(CScanner& scanner, uint32_t address, CByteArray& buffer);
uint8_t ReadMemoryByte(CScanner& scanner, uint32_t address);
uint16_t ReadMemoryWord(CScanner& scanner, uint32_t address);
uint32_t ReadMemoryDword(CScanner& scanner, uint32_t address);
void WriteMemoryByte(CScanner& scanner, uint32_t address, uint8_t value);
void WriteMemoryWord(CScanner& scanner, uint32_t address, uint16_t value);
void WriteMemoryDword(CScanner& scanner, uint32_t address, uint32_t value);
