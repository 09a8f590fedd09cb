// Access entries: the well-known trustees and rights as built for the kernel
// objects (Wine keeps no DACL on those), and as read back from the registry.
#include <windows.h>
#include <aclapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/shell/security.h"

namespace {

// Mask and flags are copied out of the list, so the entries stay valid after the list itself is
// freed.
struct Entry {
  DWORD mask;
  BYTE flags;
};

// The explicit access-allowed entries of `sid` in `acl`.
std::vector<Entry> AllowedEntries(PACL acl, PSID sid) {
  std::vector<Entry> found;
  ACL_SIZE_INFORMATION size = {};
  // A null list or a failed query gives an empty result, which the callers' count checks then
  // report.
  if (acl == nullptr || !GetAclInformation(acl, &size, sizeof size, AclSizeInformation)) return found;
  for (DWORD i = 0; i < size.AceCount; ++i) {
    void* ace = nullptr;
    if (!GetAce(acl, i, &ace)) continue;
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    // The type is checked before the SID is touched, because other entry types may lay out their
    // fields differently after the header. Inherited entries are left out since they come from the
    // parent, not from the grant under test.
    if (allowed->Header.AceType != ACCESS_ALLOWED_ACE_TYPE || (allowed->Header.AceFlags & INHERITED_ACE)) continue;
    // SidStart is the first DWORD of a SID stored in place at the end of the entry, so its address
    // serves as the SID pointer.
    if (!EqualSid(reinterpret_cast<PSID>(&allowed->SidStart), sid)) continue;
    found.push_back(Entry{allowed->Mask, allowed->Header.AceFlags});
  }
  return found;
}

TEST(Security, WellKnownSids) {
  langmon::WellKnownSid world(langmon::WellKnownGroup::kWorld);
  langmon::WellKnownSid users(langmon::WellKnownGroup::kUsers);
  ASSERT_NE(world.get(), nullptr);
  ASSERT_NE(users.get(), nullptr);
  // S-1-1-0 and S-1-5-32-545.
  EXPECT_EQ(GetSidIdentifierAuthority(world.get())->Value[5], 1);
  EXPECT_EQ(*GetSidSubAuthorityCount(world.get()), 1);
  EXPECT_EQ(*GetSidSubAuthority(world.get(), 0), 0u);
  // The authority is a six-byte number with the high byte first, so a small value such as 5 stands
  // in the last byte, Value[5].
  EXPECT_EQ(GetSidIdentifierAuthority(users.get())->Value[5], 5);
  EXPECT_EQ(*GetSidSubAuthorityCount(users.get()), 2);
  EXPECT_EQ(*GetSidSubAuthority(users.get(), 0), 32u);
  EXPECT_EQ(*GetSidSubAuthority(users.get(), 1), 545u);
}

TEST(Security, KernelObjectEntriesAsBuilt) {
  // grant, trustee, rights
  const struct {
    langmon::Grant grant;
    langmon::WellKnownGroup trustee;
    DWORD rights;
  } cases[] = {
      {langmon::Grant::kJobData, langmon::WellKnownGroup::kWorld, FILE_MAP_READ | FILE_MAP_WRITE},
      {langmon::Grant::kDeviceLock, langmon::WellKnownGroup::kWorld, SYNCHRONIZE | MUTEX_MODIFY_STATE},
  };
  for (const auto& c : cases) {
    PACL acl = nullptr;
    // With no existing list passed in, the result must hold the new entry and nothing else for the
    // trustee.
    ASSERT_EQ(langmon::BuildGrantAcl(c.grant, nullptr, &acl), 0u);
    langmon::WellKnownSid sid(c.trustee);
    const std::vector<Entry> found = AllowedEntries(acl, sid.get());
    ASSERT_EQ(found.size(), 1u) << static_cast<int>(c.grant);
    EXPECT_EQ(found[0].mask, c.rights) << static_cast<int>(c.grant);
    EXPECT_EQ(found[0].flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE), OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);
    // The built list is handed to the caller, who frees it with LocalFree.
    LocalFree(acl);
  }
  // GRANT_ACCESS adds the rights to those the trustee already has, while SET_ACCESS replaces them.
  // The masks above cannot show the difference because those lists were built from nothing.
  EXPECT_EQ(langmon::GrantFor(langmon::Grant::kJobData).mode, GRANT_ACCESS);
  EXPECT_EQ(langmon::GrantFor(langmon::Grant::kDeviceLock).mode, SET_ACCESS);
}

TEST(Security, RegistrySubkeysOpenToUsersAndReadBack) {
  // subkey, its object name, grant
  const struct {
    const wchar_t* key;
    const wchar_t* object;
    langmon::Grant grant;
  } cases[] = {
      {langmon::reg::kSetting, langmon::kSettingKeyObject, langmon::Grant::kSettingKey},
      {langmon::reg::kStatus, langmon::kStatusKeyObject, langmon::Grant::kStatusKey},
  };
  langmon::WellKnownSid users(langmon::WellKnownGroup::kUsers);
  for (const auto& c : cases) {
    const DWORD zero = 0;
    // Writing a value first creates the key if it is missing; GrantAccess needs an existing
    // object.
    ASSERT_TRUE(langmon::SetRegData(c.key, L"LangmonTestValue", REG_DWORD, &zero, sizeof zero));
    ASSERT_EQ(langmon::GrantAccess(c.grant, c.object), 0u);
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // A copy, because the call below is given a writable pointer and the table holds only constant
    // text.
    std::wstring object = c.object;
    ASSERT_EQ(GetNamedSecurityInfoW(&object[0], SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                    nullptr, &descriptor),
              0u);
    // The key's own entries for Users stay; ours is added beside them (Wine
    // adds it again at every grant where Windows merges equal entries).
    int ours = 0;
    // Only an entry with exactly these two rights and both inheritance flags counts, so the key's
    // broader entries for Users are not mistaken for the grant.
    for (const Entry& e : AllowedEntries(dacl, users.get()))
      if (e.mask == static_cast<DWORD>(KEY_QUERY_VALUE | KEY_SET_VALUE) &&
          (e.flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE)) == (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE))
        ++ours;
    EXPECT_GE(ours, 1);
    // The list points into the descriptor, so it may be read only before this and is not freed by
    // itself.
    LocalFree(descriptor);
    HKEY key = nullptr;
    // Removes only the test's value. The key and its granted access stay, as they are the
    // library's own and not made for the test.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, c.key, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
      RegDeleteValueW(key, L"LangmonTestValue");
      RegCloseKey(key);
    }
  }
}

TEST(Security, FailuresAreReported) {
  testsupport::DebugCapture capture;
  // 87 is ERROR_INVALID_PARAMETER, the answer to a missing object name.
  EXPECT_EQ(langmon::GrantAccess(langmon::Grant::kJobData, nullptr), 87u);
  EXPECT_TRUE(capture.Has("AddAceToObjectsSecurityDescriptor: pszObjName is NULL\n")) << capture.Text();
  EXPECT_NE(langmon::GrantAccess(langmon::Grant::kSettingKey, L"MACHINE\\SOFTWARE\\No Such Key For langmon"), 0u);
  // Contains() looks for part of the text, because the line goes on after the comma.
  EXPECT_TRUE(capture.Contains("AddAceToObjectsSecurityDescriptor: GetNamedSecurityInfo fail, ")) << capture.Text();
}

}  // namespace
