// The package's registry values under HKLM "SOFTWARE\Vantor TX6200
// Multifunction": their key paths and names, and the two accessors.
#pragma once

#include <windows.h>

namespace langmon {

namespace reg {
constexpr const wchar_t* kRoot = L"SOFTWARE\\Vantor TX6200 Multifunction";
constexpr const wchar_t* kSetting = L"SOFTWARE\\Vantor TX6200 Multifunction\\Setting";
constexpr const wchar_t* kStatus = L"SOFTWARE\\Vantor TX6200 Multifunction\\Status";

// Setting (DWORD each).
constexpr const wchar_t* kPausePolling = L"PausePolling";
constexpr const wchar_t* kStmExit = L"StmExit";
constexpr const wchar_t* kMaintainJobType = L"MaintainJobType";
// Status.
constexpr const wchar_t* kLHeadIDType = L"LHeadIDType";  // binary, 1 byte
constexpr const wchar_t* kRHeadIDType = L"RHeadIDType";  // binary, 1 byte
constexpr const wchar_t* kLangID = L"LangID";            // binary, 2 bytes
constexpr const wchar_t* kSkipDialog = L"SkipDialog";    // DWORD
}  // namespace reg

// Reads the value into `buffer`, which it must fill exactly: FALSE when the
// key or value is missing or has another size.
BOOL GetRegData(const wchar_t* keyPath, const wchar_t* valueName, void* buffer, DWORD size);
// Creates the key when missing and sets the value.
BOOL SetRegData(const wchar_t* keyPath, const wchar_t* valueName, DWORD type, const void* data, DWORD size);

}  // namespace langmon
