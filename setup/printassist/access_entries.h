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

// Users and Power Users get read, write and delete on the file (no right
// to change its permissions or owner), granted, not inherited.
void GrantUsersModify(const std::string& path);

// The folder "Update" in the temporary folder, created for Administrators
// and SYSTEM only; empty when it cannot be made or an existing one lets
// anybody else in (a file staged there could be swapped before the restart).
std::string StagingArea(const std::string& temp_dir);

}  // namespace qprintassist
