// Database folder, lock, file and spool files of the stand-in spooler.
#include "platform/winspool/db/spool_db.h"

#include <string>

namespace qspool {
namespace {

// Keeps the spooler's state in one database file that each Session loads in full, changes in
// memory and writes back in full. Session::Open creates the folder, waits for the lock and parses
// the file; callers then edit db() and call Save, and the destructor gives up the lock. The lock
// is therefore held over the whole read, change and write, so one process's changes cannot
// overwrite another's. The path helpers build every other name from the database folder or the
// system directory.
constexpr const wchar_t* kDbFile = L"\\spooler.db";
constexpr const wchar_t* kNewFile = L"\\spooler.db.new";
constexpr const wchar_t* kLockFile = L"\\spooler.lock";

std::wstring SystemDir() {
  wchar_t dir[MAX_PATH];
  const UINT n = GetSystemDirectoryW(dir, MAX_PATH);
  // When the buffer is too small, the call returns the size it needs, so a result of MAX_PATH or
  // more means dir holds no usable path.
  if (n == 0 || n >= MAX_PATH) return L"C:\\windows\\system32";
  return std::wstring(dir, n);
}

bool ReadWhole(const std::wstring& path, std::string* out, DWORD* error) {
  out->clear();
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  // A successful read of 0 bytes marks the end of the file, while a failed read leaves ok false
  // and its error is taken before CloseHandle.
  char chunk[65536];
  DWORD got = 0;
  bool ok = true;
  while ((ok = ReadFile(h, chunk, sizeof chunk, &got, nullptr) != FALSE) && got > 0) out->append(chunk, got);
  *error = ok ? ERROR_SUCCESS : GetLastError();
  CloseHandle(h);
  return ok;
}

}  // namespace

std::wstring DatabaseDir() {
  wchar_t value[MAX_PATH];
  const DWORD n = GetEnvironmentVariableW(kDatabaseVariable, value, MAX_PATH);
  std::wstring dir;
  // An unset or empty variable gives 0 and one that doesn't fit gives MAX_PATH or more; both use
  // the default folder. Otherwise "D:/spool/" becomes "D:\spool", while "D:/" stays "D:\" because
  // three characters are never shortened.
  if (n > 0 && n < MAX_PATH) {
    dir.assign(value, n);
    for (wchar_t& c : dir) {
      if (c == L'/') c = L'\\';
    }
    while (dir.size() > 3 && dir.back() == L'\\') dir.pop_back();
  } else {
    dir = SystemDir() + L"\\spool\\qspool";
  }
  return dir;
}

std::wstring DriverDir() { return SystemDir() + L"\\spool\\drivers\\W32x86"; }

std::wstring SpoolFilePath(std::uint32_t job_id) {
  std::wstring digits = std::to_wstring(job_id);
  // Pads to at least five digits: job 42 gives job00042.spl, and job 123456 keeps all six.
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), L'0');
  return DatabaseDir() + L"\\job" + digits + L".spl";
}

std::wstring PortFilePath(std::uint32_t job_id) {
  std::wstring path = SpoolFilePath(job_id);
  // Drops the four characters of ".spl", so this depends on the extension SpoolFilePath appends.
  return path.substr(0, path.size() - 4) + L".port";
}

std::wstring PrintProcessorDir() { return SystemDir() + L"\\spool\\prtprocs\\W32x86"; }

bool MakeFolders(const std::wstring& path) {
  if (path.empty()) return false;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  const std::size_t cut = path.find_last_of(L"\\/");
  // A separator at index 2 or lower, as in "C:\spool", ends the recursion, so the drive itself is
  // never created. For "C:\a\b" the cut is 4, and "C:\a" is made first.
  if (cut != std::wstring::npos && cut > 2) {
    if (!MakeFolders(path.substr(0, cut))) return false;
  }
  // Another process may create the folder after the attribute test, so finding it there counts as
  // success.
  return CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

Session::~Session() {
  if (lock_ != INVALID_HANDLE_VALUE) {
    OVERLAPPED at = {};
    UnlockFileEx(lock_, 0, 1, 0, &at);
    CloseHandle(lock_);
  }
}

DWORD Session::Open() {
  const std::wstring dir = DatabaseDir();
  if (!MakeFolders(dir)) return GetLastError() ? GetLastError() : ERROR_PATH_NOT_FOUND;
  // The lock sits on its own file because Save replaces the database file, and a lock on that
  // would stay with the replaced one.
  lock_ = CreateFileW((dir + kLockFile).c_str(), GENERIC_READ | GENERIC_WRITE,
                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_ALWAYS,
                      FILE_ATTRIBUTE_NORMAL, nullptr);
  if (lock_ == INVALID_HANDLE_VALUE) return GetLastError();
  OVERLAPPED at = {};
  // Without the fail-immediately flag this waits until the holder lets go. The lock belongs to the
  // handle, so a second Session opened by the same thread while the first is alive would wait
  // forever.
  if (!LockFileEx(lock_, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
    const DWORD error = GetLastError();
    CloseHandle(lock_);
    lock_ = INVALID_HANDLE_VALUE;
    return error;
  }
  std::string text;
  DWORD error = ERROR_SUCCESS;
  if (!ReadWhole(dir + kDbFile, &text, &error)) {
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      db_ = Database();
      return ERROR_SUCCESS;
    }
    return error;
  }
  std::string why;
  if (!Parse(text, &db_, &why)) return ERROR_FILE_CORRUPT;
  return ERROR_SUCCESS;
}

DWORD Session::Save() {
  const std::wstring dir = DatabaseDir();
  const std::string text = Serialize(db_);
  HANDLE h = CreateFileW((dir + kNewFile).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD written = 0;
  const BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
  // The last error is read before CloseHandle can change it, and a short write without an error
  // code still counts as a failure.
  DWORD error = ok && written == text.size() ? ERROR_SUCCESS : (GetLastError() ? GetLastError() : ERROR_WRITE_FAULT);
  CloseHandle(h);
  // The handle must be closed first, since it was opened without sharing and would block the
  // rename. Until the rename, the old database file is untouched.
  if (error == ERROR_SUCCESS &&
      !MoveFileExW((dir + kNewFile).c_str(), (dir + kDbFile).c_str(), MOVEFILE_REPLACE_EXISTING)) {
    error = GetLastError();
  }
  if (error != ERROR_SUCCESS) DeleteFileW((dir + kNewFile).c_str());
  return error;
}

void Session::DropSpoolFiles(const std::vector<std::uint32_t>& job_ids) {
  for (std::uint32_t id : job_ids) DeleteFileW(SpoolFilePath(id).c_str());
}

}  // namespace qspool
