// Access entries on the data files and the protected staging area.
#include "setup/printassist/access_entries.h"

#include "setup/core/paths.h"
#include "setup/shell/setup_win.h"
#include "shared/win/utf8.h"

namespace qprintassist {
namespace {

constexpr DWORD kUserGroups[] = {DOMAIN_ALIAS_RID_USERS, DOMAIN_ALIAS_RID_POWER_USERS};

// A built-in group or well-known account: S-1-5-<rid> or S-1-5-32-<rid>.
// Windows 2000 has no CreateWellKnownSid.
class Sid {
 public:
  explicit Sid(DWORD alias_rid, bool builtin = true) {
    SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
    if (builtin) {
      AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, alias_rid, 0, 0, 0, 0, 0, 0, &sid_);
    } else {
      AllocateAndInitializeSid(&nt, 1, alias_rid, 0, 0, 0, 0, 0, 0, 0, &sid_);
    }
  }
  ~Sid() {
    if (sid_) FreeSid(sid_);
  }
  Sid(const Sid&) = delete;
  Sid& operator=(const Sid&) = delete;
  PSID get() const { return sid_; }

 private:
  PSID sid_ = nullptr;
};

// The rights with which somebody could put a file into the folder or swap
// one there.
constexpr DWORD kWriteRights = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD |
                               FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

// The installing account's own security id (it may write where it stages).
std::string InstallingAccount() {
  HANDLE token;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return std::string();
  DWORD size = 0;
  GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::string buffer(size, '\0');
  if (size == 0 || !GetTokenInformation(token, TokenUser, &buffer[0], size, &size)) buffer.clear();
  CloseHandle(token);
  return buffer;
}

// Nobody but Administrators, SYSTEM and the installing account may write
// in the folder: reading is harmless, anybody else's write access is not.
bool OnlyTrustedWriters(const std::wstring& path) {
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(const_cast<LPWSTR>(path.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                            nullptr, &dacl, nullptr, &descriptor) != ERROR_SUCCESS) {
    return false;
  }
  const Sid admins(DOMAIN_ALIAS_RID_ADMINS);
  const Sid system(SECURITY_LOCAL_SYSTEM_RID, false);
  const std::string token = InstallingAccount();
  PSID self = token.empty() ? nullptr : reinterpret_cast<const TOKEN_USER*>(token.data())->User.Sid;
  bool only = dacl != nullptr;  // no list at all lets everybody in
  for (DWORD i = 0; only && i < dacl->AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(dacl, i, &ace)) {
      only = false;
      break;
    }
    const auto* header = static_cast<const ACE_HEADER*>(ace);
    if (header->AceType == ACCESS_DENIED_ACE_TYPE || (header->AceFlags & INHERIT_ONLY_ACE)) continue;
    if (header->AceType != ACCESS_ALLOWED_ACE_TYPE) {
      only = false;
      break;
    }
    const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    if (!(allowed->Mask & kWriteRights)) continue;
    PSID sid = const_cast<DWORD*>(&allowed->SidStart);
    only = EqualSid(sid, admins.get()) || EqualSid(sid, system.get()) || (self && EqualSid(sid, self));
  }
  LocalFree(descriptor);
  return only;
}

// An access list of full control for Administrators and SYSTEM, inherited
// by what the folder will hold; null when it cannot be made.
PACL AdminsOnlyAcl(std::string* buffer) {
  const Sid admins(DOMAIN_ALIAS_RID_ADMINS);
  const Sid system(SECURITY_LOCAL_SYSTEM_RID, false);
  if (!admins.get() || !system.get()) return nullptr;
  const DWORD size =
      sizeof(ACL) + 2 * sizeof(ACCESS_ALLOWED_ACE) + GetLengthSid(admins.get()) + GetLengthSid(system.get());
  buffer->assign(size, '\0');
  PACL acl = reinterpret_cast<PACL>(&(*buffer)[0]);
  const DWORD inherit = OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;
  if (!InitializeAcl(acl, size, ACL_REVISION) ||
      !AddAccessAllowedAceEx(acl, ACL_REVISION, inherit, FILE_ALL_ACCESS, admins.get()) ||
      !AddAccessAllowedAceEx(acl, ACL_REVISION, inherit, FILE_ALL_ACCESS, system.get())) {
    return nullptr;
  }
  return acl;
}

// Made with the list from the start, then cut off from what the temporary
// folder would pass on.
bool MakeProtectedFolder(const std::string& folder, const std::wstring& wide) {
  std::string buffer;
  PACL acl = AdminsOnlyAcl(&buffer);
  SECURITY_DESCRIPTOR descriptor;
  if (!acl || !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
      !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE)) {
    return false;
  }
  SECURITY_ATTRIBUTES attributes = {sizeof attributes, &descriptor, FALSE};
  if (!CreateDirectoryA(folder.c_str(), &attributes)) return false;
  return SetNamedSecurityInfoW(const_cast<LPWSTR>(wide.c_str()), SE_FILE_OBJECT,
                               DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION, nullptr, nullptr, acl,
                               nullptr) == ERROR_SUCCESS;
}

}  // namespace

PACL AddAceToAcl(PACL old_dacl, PSID trustee, DWORD access, ACCESS_MODE mode, DWORD inheritance) {
  EXPLICIT_ACCESS_W entry = {};
  entry.grfAccessPermissions = access;
  entry.grfAccessMode = mode;
  entry.grfInheritance = inheritance;
  entry.Trustee.TrusteeForm = TRUSTEE_IS_SID;
  entry.Trustee.TrusteeType = TRUSTEE_IS_WELL_KNOWN_GROUP;
  entry.Trustee.ptstrName = static_cast<LPWSTR>(trustee);
  PACL new_dacl = nullptr;
  return SetEntriesInAclW(1, &entry, old_dacl, &new_dacl) == ERROR_SUCCESS ? new_dacl : nullptr;
}

int AddAceToObjectsSecurityDescriptor(LPWSTR object_name, SE_OBJECT_TYPE object_type, PSID trustee, DWORD access,
                                      ACCESS_MODE mode, DWORD inheritance) {
  if (!object_name || !trustee) return 0;
  PACL old_dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (GetNamedSecurityInfoW(object_name, object_type, DACL_SECURITY_INFORMATION, nullptr, nullptr, &old_dacl, nullptr,
                            &descriptor) != ERROR_SUCCESS) {
    return 0;
  }
  int ok = 0;
  if (PACL new_dacl = AddAceToAcl(old_dacl, trustee, access, mode, inheritance)) {
    ok = SetNamedSecurityInfoW(object_name, object_type, DACL_SECURITY_INFORMATION, nullptr, nullptr, new_dacl,
                               nullptr) == ERROR_SUCCESS;
    LocalFree(new_dacl);
  }
  LocalFree(descriptor);
  return ok;
}

PACL WithUsersModify(PACL old_dacl) {
  PACL acl = old_dacl;
  for (DWORD group : kUserGroups) {
    const Sid sid(group);
    PACL next = sid.get() ? AddAceToAcl(acl, sid.get(), kUsersModify, GRANT_ACCESS, NO_INHERITANCE) : nullptr;
    if (acl != old_dacl) LocalFree(acl);
    if (!next) return nullptr;
    acl = next;
  }
  return acl;
}

int GrantUsersModify(const std::string& path) {
  if (!qsetup::shell::Exists(path)) return 0;
  std::wstring wide = qwin::WideFromAnsi(path.c_str());
  if (wide.empty()) return 0;
  int added = 0;
  for (DWORD group : kUserGroups) {
    const Sid sid(group);
    if (sid.get()) {
      added += AddAceToObjectsSecurityDescriptor(&wide[0], SE_FILE_OBJECT, sid.get(), kUsersModify, GRANT_ACCESS,
                                                 NO_INHERITANCE);
    }
  }
  return added;
}

std::string StagingArea(const std::string& temp_dir) {
  std::string folder;
  if (temp_dir.empty() || !qsetup::JoinPath(&folder, temp_dir, "Update")) return std::string();
  const std::wstring wide = qwin::WideFromAnsi(folder.c_str());
  if (qsetup::shell::Exists(folder)) {
    return qsetup::shell::IsFolder(folder) && OnlyTrustedWriters(wide) ? folder : std::string();
  }
  // Checked again: a folder that kept more than the two entries is no
  // staging area either.
  return MakeProtectedFolder(folder, wide) && OnlyTrustedWriters(wide) ? folder : std::string();
}

}  // namespace qprintassist
