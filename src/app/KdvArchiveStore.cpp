/*
 * Connects archive objects to the process-wide profile store. Loads read through TheProfileStore,
 * then name the archive and set its unchanged value. Stores write a value back only when it was
 * modified, using the names the archive carries.
 */
#include "app/KdvArchiveStore.h"

#include "app/AppProfile.h"

int32_t LoadArchiveLong(CKdvArchiveLong& archive, std::string_view section,
                        std::string_view valueName, int32_t defaultValue) {
  const int32_t value = TheProfileStore().GetLong(section, valueName, defaultValue);
  // Renaming here makes a later store write to the section and value just read, whatever the
  // archive was named before.
  archive.SetNames(std::string(section), std::string(valueName));
  archive.SetLoaded(value);
  return value;
}

std::string LoadArchiveString(CKdvArchiveString& archive, std::string_view section,
                              std::string_view valueName, std::string_view defaultValue) {
  std::string value = TheProfileStore().GetString(section, valueName, defaultValue);
  archive.SetNames(std::string(section), std::string(valueName));
  archive.SetLoaded(value);
  return value;
}

void StoreArchiveLong(const CKdvArchiveLong& archive) {
  if (!archive.IsModified()) return;
  // The archive's own names are used, so the store needs no section argument.
  TheProfileStore().WriteLong(archive.GetSectionName(), archive.GetValueName(), archive.GetValue());
}

void StoreArchiveString(const CKdvArchiveString& archive) {
  if (!archive.IsModified()) return;
  TheProfileStore().WriteString(archive.GetSectionName(), archive.GetValueName(),
                                archive.GetValue());
}

// Passes on the layout entry's section, name and default.
int32_t LoadArchiveLong(CKdvArchiveLong& archive, const ProfileLong& value) {
  return LoadArchiveLong(archive, value.section, value.name, value.defaultValue);
}

std::string LoadArchiveString(CKdvArchiveString& archive, const ProfileString& value) {
  return LoadArchiveString(archive, value.section, value.name, value.defaultValue);
}
