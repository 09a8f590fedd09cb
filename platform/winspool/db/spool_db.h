// The stand-in spooler's database on disk: its folder, the lock that every
// process using it takes, the database file and the jobs' spool files.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/winspool/core/spool_model.h"

namespace qspool {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "UTF-16 wchar_t expected");

inline const wchar_t* W(const std::u16string& s) { return reinterpret_cast<const wchar_t*>(s.c_str()); }
inline std::u16string U(const wchar_t* s) {
  return s ? std::u16string(reinterpret_cast<const char16_t*>(s)) : std::u16string();
}
inline std::u16string U(const std::wstring& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.data()), s.size());
}

// Environment variable naming the database folder; without it the folder
// is <system dir>\spool\qspool inside the Wine prefix.
constexpr const wchar_t* kDatabaseVariable = L"QSPOOL_DIR";

std::wstring DatabaseDir();
// <system dir>\spool\drivers\W32x86: the printer driver directory of the
// 32-bit environment; the package's files live in its "3" subfolder.
std::wstring DriverDir();
std::wstring SpoolFilePath(std::uint32_t job_id);
// What a hosted print processor wrote to the port for a job.
std::wstring PortFilePath(std::uint32_t job_id);
// <system dir>\spool\prtprocs\W32x86: print processors "<name>.dll".
std::wstring PrintProcessorDir();
// Creates a folder and its missing parents.
bool MakeFolders(const std::wstring& path);

// One locked use of the database. The lock is a byte-range lock on a file
// in the folder, so that every process (and every thread) that loads the
// stand-in sees one database.
class Session {
 public:
  Session() = default;
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Takes the lock and reads the database (an absent file is an empty
  // database). Returns a Win32 error code; a damaged file is reported, never
  // overwritten.
  DWORD Open();
  Database& db() { return db_; }
  // Writes the database (through a new file and a rename).
  DWORD Save();
  // Deletes the spool files of jobs that left the queue.
  static void DropSpoolFiles(const std::vector<std::uint32_t>& job_ids);

 private:
  HANDLE lock_ = INVALID_HANDLE_VALUE;
  Database db_;
};

}  // namespace qspool
