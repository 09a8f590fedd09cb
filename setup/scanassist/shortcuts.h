// The scanner set-up extension's shortcuts: the host program's on the
// all-users desktop and in a Start-menu folder, and the uninstall shortcut.
#pragma once

#include <windows.h>

#include <string>

namespace qscanassist {

// A shell link to `program` with the description saved as `link`; the
// save's result, or the creation's failure. `arguments` and `icon` (index
// 0) are set when not empty.
HRESULT CreateShellLink(const std::string& program, const std::string& link, const std::string& description,
                        const std::string& arguments = std::string(), const std::string& icon = std::string());

// <folder>\<description>.lnk running TXUnSetup of TXInst02.dll through
// rundll32, with the uninstaller's icon.
HRESULT CreateUninstallLink(const std::string& description, const std::string& folder);

// The desktop shortcut, the Start-menu folder (made whether or not the
// desktop shortcut was), a copy of the desktop shortcut in it, and the
// uninstall shortcut. Files and folders get the access their folders give.
void CreateLinkAndMenu(const std::string& program, const std::string& description,
                       const std::string& uninstall_description, const std::string& folder_name);

}  // namespace qscanassist
