// A user value set for a while: its put-back line, written down while the
// value is set, gone once it is back.
#include <windows.h>

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "platform/testsupport/user_value.h"

namespace {

// Each case is one call and the exact line it must give: key, name, type and data parted by tabs
// and ended by a newline. A value that was not there gets "-" in place of type and data, and an
// empty result means the value is refused.
TEST(UserValueTest, PutBackLines) {
  const DWORD dpi = 96;
  const BYTE bytes[] = {0x09, 0x04, 0xff};
  const wchar_t text[] = L"win2k";
  const wchar_t tab[] = L"a\tb";
  // No terminating zero: sizeof gives just the two characters, so as REG_SZ this text has no end
  // mark and must be refused.
  const wchar_t unended[] = {L'a', L'b'};
  // Two bytes where a REG_DWORD needs four.
  const WORD word = 7;
  struct Case {
    const wchar_t* key;
    const wchar_t* name;
    bool had;
    DWORD type;
    const void* data;
    DWORD size;
    const char* line;
  };
  const Case cases[] = {
      {L"Control Panel\\Desktop", L"LogPixels", true, REG_DWORD, &dpi, sizeof dpi,
       "Control Panel\\Desktop\tLogPixels\tREG_DWORD\t96\n"},
      {L"Control Panel\\Desktop", L"LogPixels", false, REG_DWORD, nullptr, 0, "Control Panel\\Desktop\tLogPixels\t-\n"},
      {L"Software\\Wine\\AppDefaults\\x.exe", L"Version", true, REG_SZ, text, sizeof text,
       "Software\\Wine\\AppDefaults\\x.exe\tVersion\tREG_SZ\twin2k\n"},
      {L"K", L"Empty", true, REG_SZ, L"", sizeof(wchar_t), "K\tEmpty\tREG_SZ\t\n"},
      {L"K", L"Bytes", true, REG_BINARY, bytes, sizeof bytes, "K\tBytes\tREG_BINARY\t0904ff\n"},
      {L"K", L"None", true, REG_BINARY, bytes, 0, "K\tNone\tREG_BINARY\t\n"},
      // What one line cannot carry.
      {L"K", L"Tab", true, REG_SZ, tab, sizeof tab, ""},
      {L"K", L"Unended", true, REG_SZ, unended, sizeof unended, ""},
      {L"K", L"Short", true, REG_DWORD, &word, sizeof word, ""},
      {L"K", L"Multi", true, REG_MULTI_SZ, text, sizeof text, ""},
      {L"K\tL", L"Name", false, REG_DWORD, nullptr, 0, ""},
      {L"K", L"Na\nme", false, REG_DWORD, nullptr, 0, ""},
  };
  for (std::size_t c = 0; c < std::size(cases); ++c) {
    const Case& k = cases[c];
    // EXPECT, not ASSERT, so one wrong case does not hide those after it; the index tells which
    // one failed.
    EXPECT_EQ(testsupport::PutBackLine(k.key, k.name, k.had, k.type, static_cast<const BYTE*>(k.data), k.size), k.line)
        << "case " << c;
  }
}

// The DWORD value's number, -1 when it is not there.
long long DwordOf(const wchar_t* key, const wchar_t* name) {
  HKEY open = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &open) != ERROR_SUCCESS) return -1;
  // The size goes in as the room in the buffer, so a value longer than four bytes fails the query
  // and ends as -1.
  DWORD value = 0, size = sizeof value, type = 0;
  const LONG read = RegQueryValueExW(open, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(open);
  // The type is checked because a short value of another type would fit too. The wider result
  // keeps -1 apart from the DWORD 0xFFFFFFFF, which comes back as 4294967295.
  return read == ERROR_SUCCESS && type == REG_DWORD ? static_cast<long long>(value) : -1;
}

// Gives at most the first 512 bytes, or "(none)" when the file cannot be opened. Sharing for
// reading only makes the open fail while another handle still has the file open for writing.
std::string ReadFileText(const std::wstring& path) {
  const HANDLE in = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (in == INVALID_HANDLE_VALUE) return "(none)";
  char buffer[512];
  DWORD got = 0;
  ReadFile(in, buffer, sizeof buffer, &got, nullptr);
  CloseHandle(in);
  return std::string(buffer, got);
}

// While the value is set its put-back line is in the journal folder (one
// file for the value); once put back, value and file are as before. The
// folder is this test's own (the test command gives the program another).
TEST(UserValueTest, TheOldValueIsWrittenDownWhileTheNewOneIsSet) {
  wchar_t temp[MAX_PATH];
  ASSERT_GT(GetTempPathW(MAX_PATH, temp), 0u);
  // The process id keeps test programs running at the same time out of each other's folder.
  const std::wstring folder = std::wstring(temp) + L"user-value-test-" + std::to_wstring(GetCurrentProcessId());
  wchar_t before[MAX_PATH] = {};
  const DWORD had = GetEnvironmentVariableW(L"Q_REG_JOURNAL", before, MAX_PATH);
  SetEnvironmentVariableW(L"Q_REG_JOURNAL", folder.c_str());
  const wchar_t key[] = L"Software\\TX6200 tests\\user value";
  // Clears what an earlier run may have left, so that Version is surely absent and LogPixels
  // starts from the 96 written below.
  RegDeleteKeyW(HKEY_CURRENT_USER, key);
  {
    const DWORD old = 96;
    HKEY made = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &made, nullptr),
              ERROR_SUCCESS);
    RegSetValueExW(made, L"LogPixels", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&old), sizeof old);
    RegCloseKey(made);
  }
  {
    // This block's end is what puts the values back: the destructors run there, version first and
    // then dpi, so the checks of the old state must stay after it.
    const DWORD pixels = 120;
    testsupport::ScopedUserValue dpi(key, L"LogPixels", REG_DWORD, &pixels, sizeof pixels);
    const wchar_t text[] = L"win2k";
    testsupport::ScopedUserValue version(key, L"Version", REG_SZ, text, sizeof text);
    WIN32_FIND_DATAW found;
    std::string lines;
    int files = 0;
    const HANDLE search = FindFirstFileW((folder + L"\\*.txt").c_str(), &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    // FindFirstFileW has already filled in the first file, hence the test at the end. The order of
    // the files does not matter, as their texts are joined and then searched.
    do {
      ++files;
      lines += ReadFileText(folder + L"\\" + found.cFileName);
    } while (FindNextFileW(search, &found));
    FindClose(search);
    EXPECT_EQ(files, 2);
    EXPECT_NE(lines.find("Software\\TX6200 tests\\user value\tLogPixels\tREG_DWORD\t96\n"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Software\\TX6200 tests\\user value\tVersion\t-\n"), std::string::npos) << lines;
    EXPECT_EQ(DwordOf(key, L"LogPixels"), 120);
  }
  EXPECT_EQ(DwordOf(key, L"LogPixels"), 96);
  HKEY open = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, key, 0, KEY_QUERY_VALUE, &open), ERROR_SUCCESS);
  // Without output buffers the query only asks whether the value exists: Version must be gone
  // again, not left empty.
  EXPECT_EQ(RegQueryValueExW(open, L"Version", nullptr, nullptr, nullptr, nullptr), ERROR_FILE_NOT_FOUND);
  RegCloseKey(open);
  WIN32_FIND_DATAW found;
  // The search fails alike when the folder holds no .txt file and when the folder itself is gone;
  // either passes.
  const HANDLE left = FindFirstFileW((folder + L"\\*.txt").c_str(), &found);
  EXPECT_EQ(left, INVALID_HANDLE_VALUE) << "a put-back line stayed after its value was put back";
  if (left != INVALID_HANDLE_VALUE) FindClose(left);
  RemoveDirectoryW(folder.c_str());
  RegDeleteKeyW(HKEY_CURRENT_USER, key);
  // A null value removes the variable.
  SetEnvironmentVariableW(L"Q_REG_JOURNAL", had > 0 ? before : nullptr);
}

}  // namespace
