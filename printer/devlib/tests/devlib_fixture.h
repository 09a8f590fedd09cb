// Helpers of the device library's Windows tests: the driver folder's
// Lingua.dll, the Status key's LangID and the test programs' folder.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace lmtest {

// <system dir>\Spool\Drivers\W32x86\3\ (created when missing).
std::wstring DriverFolder();
// The folder of the running test program (the tree's bin).
std::wstring BinFolder();

// Puts bin\<standIn> into the driver folder as Lingua.dll.
bool InstallLingua(const wchar_t* standIn);
// Deletes the driver folder's Lingua.dll. Tests that need the real one
// install it themselves, so a stand-in must never stay behind.
bool RemoveLingua();

// Status\LangID: set (binary, 2 bytes) or removed.
void SetLangID(WORD language);
void DeleteLangID();

// Runs this test program again with a gtest filter (its DISABLED_ tests
// included) and returns its exit code (0xDEAD when it did not run).
DWORD RunChild(const wchar_t* filter);

// Number of captured debug lines equal to `line`, or starting with it.
int CountLines(const std::vector<std::string>& lines, const std::string& line, bool prefix = false);

}  // namespace lmtest
