// The system folders and libraries loaded from the system directory: kernel
// calls only, so PurgeDev links them without the set-up shell's imports.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>

namespace qsetup::shell {

// Folders without a trailing separator; empty when they cannot be had.
std::string SystemDir();
std::string WindowsDir();

// A folder a system query wrote (size characters, without the terminator)
// without its trailing separator; empty when the query failed or would not
// fit.
std::string FolderFromBuffer(const char* text, UINT size);

// The first of the named libraries that loads from the system directory by
// full path: never by bare name, which the search order could answer from
// elsewhere.
HMODULE LoadFromSystemDir(const std::string& system_dir, std::initializer_list<const char*> names);

}  // namespace qsetup::shell
