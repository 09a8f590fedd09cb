// Test helper (Windows): the folder of the test program and whole files read
// into memory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// The folder of the running program, with a trailing backslash (the tree's
// bin folder: every deliverable and test program of the tree is there).
std::wstring BinFolder();

// The whole file; empty when it cannot be read.
std::vector<std::uint8_t> ReadFileBytes(const std::wstring& path);
// Makes or replaces the file with these bytes; false when it cannot.
bool WriteFileBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes);

// How many folders "<prefix>*" the temporary directory holds (the private
// folders the print path makes and must remove).
int TempFolders(const wchar_t* prefix);

}  // namespace testsupport
