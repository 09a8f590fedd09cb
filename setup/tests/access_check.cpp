// Test helper: the access entries of a file.
#include "setup/tests/access_check.h"

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

namespace setuptest {

// Reads a file's access list into plain entries the tests can compare, and makes a folder open to
// Everyone for them to try. AccessEntries walks the list, UserEntries filters its result by SID,
// and a file whose security cannot be read gives no entries and `has_list` false.
std::vector<AccessEntry> AccessEntries(const std::string& path, bool* has_list) {
  std::vector<AccessEntry> entries;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (has_list) *has_list = false;
  if (GetNamedSecurityInfoA(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &descriptor) != ERROR_SUCCESS) {
    return entries;
  }
  // A null list grants everyone full access while an empty one grants nobody anything; both give
  // no entries, and this flag tells them apart.
  if (has_list) *has_list = dacl != nullptr;
  for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) break;
    const auto* header = static_cast<ACE_HEADER*>(ace);
    AccessEntry e;
    e.type = header->AceType;
    e.flags = header->AceFlags;
    // Allowed and denied entries share one layout, so a single cast serves both. Other types are
    // still reported, with an empty SID and mask 0.
    if (header->AceType == ACCESS_ALLOWED_ACE_TYPE || header->AceType == ACCESS_DENIED_ACE_TYPE) {
      auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
      e.mask = allowed->Mask;
      char* text = nullptr;
      if (ConvertSidToStringSidA(&allowed->SidStart, &text)) {
        e.sid = text;
        LocalFree(text);
      }
    }
    entries.push_back(e);
  }
  // The list lies inside the descriptor's memory, so this must wait until the loop is done.
  LocalFree(descriptor);
  return entries;
}

std::vector<AccessEntry> UserEntries(const std::string& path) {
  std::vector<AccessEntry> users;
  for (const AccessEntry& e : AccessEntries(path)) {
    // The well-known SIDs of the built-in Users (545) and Power Users (547) groups.
    if (e.sid == "S-1-5-32-545" || e.sid == "S-1-5-32-547") users.push_back(e);
  }
  return users;
}

void MakeOpenFolder(const std::string& path) {
  CreateDirectoryA(path.c_str(), nullptr);
  SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
  PSID everyone = nullptr;
  AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone);
  EXPLICIT_ACCESS_A entry = {};
  entry.grfAccessPermissions = GENERIC_ALL;
  entry.grfAccessMode = SET_ACCESS;
  entry.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
  entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  entry.Trustee.ptstrName = static_cast<LPSTR>(everyone);
  PACL acl = nullptr;
  // With no old list to merge into, the new one holds the Everyone entry alone.
  SetEntriesInAclA(1, &entry, nullptr, &acl);
  SetNamedSecurityInfoA(const_cast<LPSTR>(path.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                        acl, nullptr);
  LocalFree(acl);
  FreeSid(everyone);
}

}  // namespace setuptest
