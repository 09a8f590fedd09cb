// Access entries on the package's data files, and the staging area that
// only administrators and the system may use.
#pragma once

#include <windows.h>
#include <aclapi.h>

#include <string>

namespace qprintassist {

// Adds one access-allowed entry for `trustee` to a file object's list,
// keeping the entries already there: 1 on success, 0 on failure.
int AddAceToObjectsSecurityDescriptor(LPWSTR object_name, SE_OBJECT_TYPE object_type, PSID trustee, DWORD access,
                                      ACCESS_MODE mode, DWORD inheritance);

// What Users and Power Users get on the package's data files: read, write
// and delete, no right to change the permissions or the owner.
constexpr DWORD kUsersModify = FILE_GENERIC_READ | FILE_GENERIC_WRITE | DELETE;

// The list with one entry for `trustee` added (free it with LocalFree), or
// null on failure.
PACL AddAceToAcl(PACL old_dacl, PSID trustee, DWORD access, ACCESS_MODE mode, DWORD inheritance);
// The list with the entries of Users and Power Users added: kUsersModify,
// granted, not inherited (LocalFree), or null.
PACL WithUsersModify(PACL old_dacl);
// Adds those two entries to the file's list; returns how many were added.
int GrantUsersModify(const std::string& path);

// The folder "Update" in the temporary folder, created for Administrators
// and SYSTEM only; empty when it cannot be made or when anybody but
// Administrators, SYSTEM and the installing account may write in it (a file
// staged there could be swapped before the restart).
std::string StagingArea(const std::string& temp_dir);

}  // namespace qprintassist
