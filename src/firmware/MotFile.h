#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "firmware/CAddressDataList.h"

// Motorola S-record files (".mot"): one record per text line. Only S1, S2 and S3 lines carry
// data; every other line (S0 header, S5 count, S7-S9 start address, anything shorter than
// six characters) becomes an empty record.

// Fills the record from one line (without its line end). Never fails: a data line whose
// fields cannot be read is marked malformed and fails when it is decoded.
void ParseSRecord(CAddressData& record, std::string_view line, size_t lineNumber = 0);

// Decodes the record's text into its bytes on first use and checks them against the line's
// checksum. Throws CFirmwareFileError (kRecord) for an odd number of characters, characters
// that are no hex digits, a line too short for its fields, or a checksum mismatch. A record
// is decoded only once; later calls do nothing.
void DecodeData(CAddressData& record);

// Reads the file, one record per line in file order, without decoding anything; returns
// the total number of data bytes (half the data characters of every data line). Throws
// CFirmwareFileError (kOpen / kRead, with the system error number) when the file cannot be
// read.
uint64_t LoadMotFile(CAddressDataList& records, const std::string& path);

// Decodes every record of the list, so a damaged line is found before anything is written.
// Throws CFirmwareFileError for the first damaged record.
void DecodeAllRecords(CAddressDataList& records);
