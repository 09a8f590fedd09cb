// The search's questions answered by Windows.
#include "scanner/targetapp/shell/windows_sources.h"

#include <windows.h>
#include <commdlg.h>
#include <winspool.h>

#include <vector>

#include "scanner/targetapp/core/record.h"

namespace targetapp::shell {
namespace {

// Frees the print dialog's global blocks.
struct GlobalBlocks {
  HGLOBAL devmode = nullptr;
  HGLOBAL devnames = nullptr;
  ~GlobalBlocks() {
    // The print dialog hands both blocks to its caller, who must free them; either may be null.
    if (devmode) GlobalFree(devmode);
    if (devnames) GlobalFree(devnames);
  }
};

// Owns one open key under HKEY_LOCAL_MACHINE for the length of a scope. A failed open shows as a
// null get().
class HklmKey {
 public:
  explicit HklmKey(const char* path) {
    // The handle is set back to null on failure so that the destructor closes only a key that was
    // really opened.
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~HklmKey() {
    if (key_) RegCloseKey(key_);
  }
  // A copy would close the same key twice.
  HklmKey(const HklmKey&) = delete;
  HklmKey& operator=(const HklmKey&) = delete;
  HKEY get() const { return key_; }

 private:
  HKEY key_ = nullptr;
};

}  // namespace

// Fills the list from the spooler's level 2 records. The list is cleared only once the query has
// succeeded, so a false result leaves it as it was.
bool WindowsSources::ListPrinters(std::vector<PrinterEntry>* printers) {
  const DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
  DWORD needed = 0, count = 0;
  std::vector<BYTE> buffer;
  // The first pass has no buffer and only learns the size: if it needs 5000 bytes, the second pass
  // runs with 5000. Further passes cover a printer list that grows between two calls.
  for (int attempt = 0; attempt < 4; ++attempt) {
    if (EnumPrintersA(flags, nullptr, 2, buffer.empty() ? nullptr : buffer.data(), static_cast<DWORD>(buffer.size()),
                      &needed, &count)) {
      break;
    }
    // Another error, or a needed size that the buffer already has, means that a retry would gain
    // nothing.
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= buffer.size()) return false;
    buffer.resize(needed);
    count = 0;
  }
  if (count != 0 && buffer.empty()) return false;
  printers->clear();
  const auto* info = reinterpret_cast<const PRINTER_INFO_2A*>(buffer.data());
  for (DWORD i = 0; i < count; ++i) {
    PrinterEntry entry;
    // The record's pointers lead into the buffer, so names and device modes are copied before it
    // goes out of scope.
    if (info[i].pPrinterName) entry.name = info[i].pPrinterName;
    if (const DEVMODEA* dm = info[i].pDevMode) {
      const auto* bytes = reinterpret_cast<const std::uint8_t*>(dm);
      // The driver's private data follows the public part directly. With dmSize 156 and
      // dmDriverExtra 100, 256 bytes are kept; copying by the structure's size would lose the
      // driver's settings.
      entry.devmode.assign(bytes, bytes + dm->dmSize + dm->dmDriverExtra);
    }
    printers->push_back(std::move(entry));
  }
  return true;
}

bool WindowsSources::DefaultPrinter(std::string* name) {
  PRINTDLGA dialog = {};
  dialog.lStructSize = sizeof dialog;
  // This flag returns the default printer without showing a dialog, and requires both handles to
  // be null on entry, as the zeroed structure makes them.
  dialog.Flags = PD_RETURNDEFAULT;
  const BOOL ok = PrintDlgA(&dialog);
  // Takes the blocks over before the first return, so the early exits free them as well.
  GlobalBlocks blocks{dialog.hDevMode, dialog.hDevNames};
  if (!ok || !dialog.hDevNames) return false;
  const auto* names = static_cast<const DEVNAMES*>(GlobalLock(dialog.hDevNames));
  if (!names) return false;
  const SIZE_T size = GlobalSize(dialog.hDevNames);
  bool found = false;
  // The offset counts characters from the start of the block, which are bytes in the ANSI form. A
  // block of 100 bytes with offset 8 leaves room for 92.
  if (names->wDeviceOffset < size) {
    const char* text = reinterpret_cast<const char*>(names) + names->wDeviceOffset;
    const std::size_t room = size - names->wDeviceOffset;
    name->assign(text, FieldLength(text, room));
    found = true;
  }
  // Unlocked here because the blocks are freed when the function's scope ends.
  GlobalUnlock(dialog.hDevNames);
  return found;
}

// Asks for the size first and the bytes second, so an oversized value is refused before a buffer
// is allocated.
QueryResult WindowsSources::QueryValue(const char* key, const char* valueName, std::size_t capacity, ValueType* type,
                                       std::string* bytes) {
  HklmKey hk(key);
  if (!hk.get()) return QueryResult::kNoKey;
  DWORD kind = 0, size = 0;
  LONG rc = RegQueryValueExA(hk.get(), valueName, nullptr, &kind, nullptr, &size);
  if (rc != ERROR_SUCCESS) return QueryResult::kNoValue;
  if (size > capacity) return QueryResult::kTooLong;
  // The spare byte keeps the buffer non-empty for a value of size 0; a null data pointer would
  // turn the second call into another size query.
  std::vector<BYTE> value(size + 1, 0);
  rc = RegQueryValueExA(hk.get(), valueName, nullptr, &kind, value.data(), &size);
  // The value can grow between the two calls, and then counts as too long.
  if (rc == ERROR_MORE_DATA) return QueryResult::kTooLong;
  if (rc != ERROR_SUCCESS) return QueryResult::kNoValue;
  // Keeps the size as stored, including any terminator that was written with the value.
  bytes->assign(reinterpret_cast<const char*>(value.data()), size);
  *type = kind == REG_SZ ? ValueType::kString : kind == REG_EXPAND_SZ ? ValueType::kExpandString : ValueType::kOther;
  return QueryResult::kFound;
}

std::string WindowsSources::ProfileString(const char* section, const char* key, const char* fallback,
                                          std::size_t capacity) {
  std::vector<char> buffer(capacity, '\0');
  const DWORD n = GetProfileStringA(section, key, fallback, buffer.data(), static_cast<DWORD>(capacity));
  // The returned count leaves out the terminator, so at most capacity - 1 characters are taken.
  return std::string(buffer.data(), n < capacity ? n : capacity - 1);
}

bool WindowsSources::ExpandEnvironment(const std::string& text, std::size_t capacity, std::string* out) {
  std::vector<char> buffer(capacity, '\0');
  const DWORD n = ExpandEnvironmentStringsA(text.c_str(), buffer.data(), static_cast<DWORD>(capacity));
  // This count includes the terminator, so n equal to capacity still fits: 260 means 259
  // characters and the zero.
  if (n == 0 || n > capacity) return false;
  out->assign(buffer.data(), FieldLength(buffer.data(), capacity));
  return true;
}

bool WindowsSources::LongPathName(const std::string& path, std::size_t capacity, std::string* out) {
  std::vector<char> buffer(capacity, '\0');
  const DWORD n = GetLongPathNameA(path.c_str(), buffer.data(), static_cast<DWORD>(capacity));
  // On success this count excludes the terminator, and when the buffer is too small it is the size
  // needed. Here n equal to capacity is therefore a failure, unlike in ExpandEnvironment.
  if (n == 0 || n >= capacity) return false;
  out->assign(buffer.data(), n);
  return true;
}

std::string WindowsSources::WindowsFolder() {
  char buffer[MAX_PATH + 1] = {};
  const UINT n = GetWindowsDirectoryA(buffer, MAX_PATH);
  // A count above MAX_PATH is a needed size, not a length, and gives an empty folder, as does a
  // failed call.
  std::string folder(buffer, n <= MAX_PATH ? n : 0);
  // The system adds a trailing backslash only for a root folder, so "C:\" becomes "C:" and callers
  // can append a path that starts with one.
  if (!folder.empty() && folder.back() == '\\') folder.pop_back();
  return folder;
}

std::uint32_t WindowsSources::MajorVersion() {
  OSVERSIONINFOA version = {};
  version.dwOSVersionInfoSize = sizeof version;
  // Zero means that the version could not be read.
  return GetVersionExA(&version) ? version.dwMajorVersion : 0;
}

void WindowsSources::LowerCase(std::string* text) {
  // Works by length and in place, so an embedded zero does not stop it and the size stays the
  // same.
  if (!text->empty()) CharLowerBuffA(&(*text)[0], static_cast<DWORD>(text->size()));
}

bool WindowsSources::IsLeadByte(std::uint8_t byte) { return IsDBCSLeadByte(byte) != FALSE; }

}  // namespace targetapp::shell
