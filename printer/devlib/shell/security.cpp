// Explicit access entries for the named objects and the registry keys.
#include "printer/devlib/shell/security.h"

#include <iterator>
#include <string>

#include "shared/debug_print.h"

namespace langmon {
namespace {

// Opens named objects and registry keys to a well-known group by adding one entry to their DACL. A
// table indexed by Grant holds the object type, group, rights, mode and inheritance. GrantAccess
// takes a row, builds the group's SID and has AddAceToObjectsSecurityDescriptor read, merge and
// write back the object's DACL. BuildGrantAcl takes the same row and SID but stops at the merged
// ACL. Both build their entry in EntryFor, which keeps the two results alike.
constexpr DWORD kBothInherit = SUB_CONTAINERS_AND_OBJECTS_INHERIT;

// Indexed by Grant. Columns: object type, trustee, rights, mode, inheritance.
const GrantSpec kGrants[] = {
    // the shared job record: read and written by jobwatch and inkwatch
    {SE_KERNEL_OBJECT, WellKnownGroup::kWorld, FILE_MAP_READ | FILE_MAP_WRITE, GRANT_ACCESS, kBothInherit},
    // the device lock: waited for and released by every holder
    {SE_KERNEL_OBJECT, WellKnownGroup::kWorld, SYNCHRONIZE | MUTEX_MODIFY_STATE, SET_ACCESS, kBothInherit},
    // Setting: PausePolling and StmExit, read and written by inkwatch
    {SE_REGISTRY_KEY, WellKnownGroup::kUsers, KEY_QUERY_VALUE | KEY_SET_VALUE, GRANT_ACCESS, kBothInherit},
    // Status: cartridge types, LangID, SkipDialog
    {SE_REGISTRY_KEY, WellKnownGroup::kUsers, KEY_QUERY_VALUE | KEY_SET_VALUE, GRANT_ACCESS, kBothInherit},
};
// Catches a Grant added without its row. It compares counts only, so the rows must still be kept
// in the order of the enumerators by hand.
static_assert(std::size(kGrants) == static_cast<std::size_t>(Grant::kCount));

// The entry borrows `sid` and does not copy it: the WellKnownSid must outlive each use of the
// entry.
EXPLICIT_ACCESSW EntryFor(const GrantSpec& grant, PSID sid) {
  EXPLICIT_ACCESSW entry = {};
  entry.grfAccessPermissions = grant.rights;
  entry.grfAccessMode = grant.mode;
  entry.grfInheritance = grant.inheritance;
  entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  entry.Trustee.ptstrName = static_cast<LPWSTR>(sid);
  return entry;
}

}  // namespace

// A failed allocation leaves sid_ null. Callers test get() and read GetLastError at once, before
// another call can overwrite the code.
WellKnownSid::WellKnownSid(WellKnownGroup group) {
  if (group == WellKnownGroup::kWorld) {
    SID_IDENTIFIER_AUTHORITY world = {SECURITY_WORLD_SID_AUTHORITY};
    AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &sid_);
  } else {
    SID_IDENTIFIER_AUTHORITY nt = {SECURITY_NT_AUTHORITY};
    AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_USERS, 0, 0, 0, 0, 0, 0, &sid_);
  }
}

WellKnownSid::~WellKnownSid() {
  if (sid_ != nullptr) FreeSid(sid_);
}

DWORD AddAceToObjectsSecurityDescriptor(LPWSTR objectName, SE_OBJECT_TYPE objectType, LPWSTR trustee,
                                        TRUSTEE_FORM trusteeForm, TRUSTEE_TYPE trusteeType, DWORD accessRights,
                                        ACCESS_MODE accessMode, DWORD inheritance) {
  if (objectName == nullptr) {
    dbg::DebugPrint("AddAceToObjectsSecurityDescriptor: pszObjName is NULL\n");
    return ERROR_INVALID_PARAMETER;
  }
  // oldDacl points into the block of `descriptor`, so that block must live until SetEntriesInAclW
  // has read it, and oldDacl is never freed by itself.
  PACL oldDacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  DWORD status = GetNamedSecurityInfoW(objectName, objectType, DACL_SECURITY_INFORMATION, nullptr, nullptr, &oldDacl,
                                       nullptr, &descriptor);
  if (status != ERROR_SUCCESS) {
    dbg::DebugPrint("AddAceToObjectsSecurityDescriptor: GetNamedSecurityInfo fail, %lu\n",
                    static_cast<unsigned long>(status));
    return status;
  }
  EXPLICIT_ACCESSW entry = {};
  entry.grfAccessPermissions = accessRights;
  entry.grfAccessMode = accessMode;
  entry.grfInheritance = inheritance;
  entry.Trustee.TrusteeForm = trusteeForm;
  entry.Trustee.TrusteeType = trusteeType;
  entry.Trustee.ptstrName = trustee;
  PACL newDacl = nullptr;
  // Builds a new ACL and leaves oldDacl as it was. GRANT_ACCESS adds to the rights the trustee
  // already has, while SET_ACCESS replaces them.
  status = SetEntriesInAclW(1, &entry, oldDacl, &newDacl);
  if (status != ERROR_SUCCESS) {
    dbg::DebugPrint("AddAceToObjectsSecurityDescriptor: SetEntriesInAcl fail, error %u\n",
                    static_cast<unsigned>(status));
  } else {
    // With DACL_SECURITY_INFORMATION alone, owner, group and SACL stay untouched, hence the null
    // arguments.
    status = SetNamedSecurityInfoW(objectName, objectType, DACL_SECURITY_INFORMATION, nullptr, nullptr, newDacl,
                                   nullptr);
    if (status != ERROR_SUCCESS)
      dbg::DebugPrint("AddAceToObjectsSecurityDescriptor: SetNamedSecurityInfo fail, error %u\n",
                      static_cast<unsigned>(status));
  }
  // Reached after success and after a failure of either step; `status` still carries the code of
  // the step that failed.
  if (newDacl != nullptr) LocalFree(newDacl);
  LocalFree(descriptor);
  return status;
}

// `which` must name a row: kCount would index past the table.
const GrantSpec& GrantFor(Grant which) { return kGrants[static_cast<std::size_t>(which)]; }

DWORD GrantAccess(Grant which, const wchar_t* objectName) {
  const GrantSpec& grant = GrantFor(which);
  WellKnownSid sid(grant.trustee);
  if (sid.get() == nullptr) return GetLastError();
  // A writable copy, because the security functions take a non-const LPWSTR. A null name is passed
  // on as null, so that it ends in ERROR_INVALID_PARAMETER and not in a lookup of an empty name.
  std::wstring name = objectName != nullptr ? objectName : L"";
  const EXPLICIT_ACCESSW entry = EntryFor(grant, sid.get());
  return AddAceToObjectsSecurityDescriptor(objectName != nullptr ? &name[0] : nullptr, grant.objectType,
                                           entry.Trustee.ptstrName, entry.Trustee.TrusteeForm,
                                           entry.Trustee.TrusteeType, entry.grfAccessPermissions,
                                           entry.grfAccessMode, entry.grfInheritance);
}

// When the SID cannot be made, *out is not written, so look at the return value before using or
// freeing it.
DWORD BuildGrantAcl(Grant which, PACL base, PACL* out) {
  const GrantSpec& grant = GrantFor(which);
  WellKnownSid sid(grant.trustee);
  if (sid.get() == nullptr) return GetLastError();
  EXPLICIT_ACCESSW entry = EntryFor(grant, sid.get());
  return SetEntriesInAclW(1, &entry, base, out);
}

}  // namespace langmon
