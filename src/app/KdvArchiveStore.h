#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "app/CKdvArchiveLong.h"
#include "app/CKdvArchiveString.h"
#include "app/ProfileLayout.h"

// Loading and storing persistent values through the process-wide profile store.

// Reads the value (default when absent or of another type), names the archive and puts it
// into the unchanged state with the value read. Returns the value.
int32_t LoadArchiveLong(CKdvArchiveLong& archive, std::string_view section,
                        std::string_view valueName, int32_t defaultValue);
std::string LoadArchiveString(CKdvArchiveString& archive, std::string_view section,
                              std::string_view valueName, std::string_view defaultValue);
// The same for a value of the profile layout.
int32_t LoadArchiveLong(CKdvArchiveLong& archive, const ProfileLong& value);
std::string LoadArchiveString(CKdvArchiveString& archive, const ProfileString& value);

// Writes the value only when it was modified. The loaded copy is left alone, so a later
// store writes the same value again. A failed write is ignored.
void StoreArchiveLong(const CKdvArchiveLong& archive);
void StoreArchiveString(const CKdvArchiveString& archive);
