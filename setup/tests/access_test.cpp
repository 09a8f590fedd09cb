// The access step and the staging area: the two groups' entries, added to
// what a list holds, and a staging folder nobody else may write in.
#include <aclapi.h>

#include "setup/printassist/access_entries.h"
#include "setup/tests/access_check.h"
#include "setup/tests/setup_fixture.h"

namespace setuptest {
namespace {

// Checks the access entries in memory first, on a list built by hand, and then on real files and
// folders of the fixture. The in-memory test needs no file: it passes a list with one
// administrators' entry to WithUsersModify and inspects what comes back. The fixture tests cover
// granting on a file and the cases in which StagingArea accepts or refuses its folder.
PSID BuiltinSid(DWORD rid) {
  SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
  PSID sid = nullptr;
  AllocateAndInitializeSid(&nt, 2, SECURITY_BUILTIN_DOMAIN_RID, rid, 0, 0, 0, 0, 0, 0, &sid);
  return sid;
}

TEST(SetupAccess, UsersAndPowerUsersJoinTheListWithModifyRights) {
  PSID admins = BuiltinSid(DOMAIN_ALIAS_RID_ADMINS);
  BYTE buffer[256];
  PACL old_dacl = reinterpret_cast<PACL>(buffer);
  ASSERT_TRUE(InitializeAcl(old_dacl, sizeof buffer, ACL_REVISION));
  ASSERT_TRUE(AddAccessAllowedAce(old_dacl, ACL_REVISION, FILE_ALL_ACCESS, admins));
  PACL acl = qprintassist::WithUsersModify(old_dacl);
  ASSERT_NE(acl, nullptr);
  // The administrators' entry that was there and one new entry for each of the two groups.
  ASSERT_EQ(acl->AceCount, 3);
  int users = 0;
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(acl, i, &ace));
    auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
    ASSERT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    if (EqualSid(&allowed->SidStart, admins)) {
      EXPECT_EQ(allowed->Mask, static_cast<DWORD>(FILE_ALL_ACCESS));
      continue;
    }
    // Sub-authority 0 of a built-in group's SID is the built-in domain and 1 the group: in
    // S-1-5-32-545 these are 32 and 545.
    const DWORD rid = *GetSidSubAuthority(&allowed->SidStart, 1);
    EXPECT_TRUE(rid == DOMAIN_ALIAS_RID_USERS || rid == DOMAIN_ALIAS_RID_POWER_USERS) << rid;
    EXPECT_EQ(allowed->Mask, qprintassist::kUsersModify);
    // Modify rights must stop short of changing the list or the owner, with which a user could
    // grant himself the rest.
    EXPECT_EQ(allowed->Mask & (WRITE_DAC | WRITE_OWNER), 0u);
    EXPECT_TRUE(allowed->Mask & FILE_WRITE_DATA);
    EXPECT_TRUE(allowed->Mask & DELETE);
    EXPECT_EQ(allowed->Header.AceFlags, 0);  // granted here, passed on to nothing
    ++users;
  }
  EXPECT_EQ(users, 2);
  LocalFree(acl);
  FreeSid(admins);
}

using SetupAccessFiles = SetupTest;

TEST_F(SetupAccessFiles, GrantOnAFileThatIsThere) {
  EXPECT_EQ(qprintassist::GrantUsersModify(WindowsDir() + "\\pconfig.dat"), 2);
  EXPECT_EQ(qprintassist::GrantUsersModify(WindowsDir() + "\\no such file.dat"), 0);
}

TEST_F(SetupAccessFiles, StagingAreaNobodyElseMayWriteIn) {
  const std::string area = TempDir() + "\\Update";
  EXPECT_EQ(qprintassist::StagingArea(TempDir()), area);
  ASSERT_TRUE(Exists(area));
  for (const AccessEntry& e : AccessEntries(area)) {
    // Everyone and Users: they may have entries, but none with the right to write.
    if (e.sid == "S-1-1-0" || e.sid == "S-1-5-32-545") {
      EXPECT_EQ(e.mask & FILE_WRITE_DATA, 0u) << e.sid;
    }
  }
  EXPECT_EQ(qprintassist::StagingArea(TempDir()), area);  // made before: still ours
  RemoveTree(area);
  MakeOpenFolder(area);
  // A folder of that name already open to Everyone is refused with an empty path, not taken over.
  EXPECT_EQ(qprintassist::StagingArea(TempDir()), "");
  RemoveTree(area);
  WriteText(area, "a file, not a folder");
  EXPECT_EQ(qprintassist::StagingArea(TempDir()), "");
  EXPECT_EQ(qprintassist::StagingArea(""), "");
}

}  // namespace
}  // namespace setuptest
