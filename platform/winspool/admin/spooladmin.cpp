// The stand-in spooler's set-up helper over its database.
#include "platform/winspool/admin/spooladmin.h"

#include <functional>

#include "platform/winspool/admin/usb_devices.h"
#include "platform/winspool/db/spool_db.h"

namespace spooladmin {
namespace {

using qspool::Session;

bool Fail(DWORD error) {
  SetLastError(error);
  return false;
}

// Runs `change` on the opened database and saves it when it says so.
bool Change(const std::function<DWORD(qspool::Database&, std::vector<std::uint32_t>*)>& change) {
  try {
    Session s;
    DWORD error = s.Open();
    if (error != ERROR_SUCCESS) return Fail(error);
    std::vector<std::uint32_t> removed;
    // `change` lists in `removed` the ids of jobs whose spool files must go; an error from it
    // returns before Save, so a half-made edit is not saved here.
    error = change(s.db(), &removed);
    if (error != ERROR_SUCCESS) return Fail(error);
    error = s.Save();
    if (error != ERROR_SUCCESS) return Fail(error);
    // Only after the save: were the files dropped first and the save then failed, the stored
    // database would still list jobs whose data is gone.
    Session::DropSpoolFiles(removed);
    return true;
  } catch (...) {
    // Whatever is thrown ends here, so no exception reaches the caller, and each one is reported
    // as out of memory.
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

bool Read(const std::function<DWORD(const qspool::Database&)>& read) {
  try {
    Session s;
    DWORD error = s.Open();
    if (error == ERROR_SUCCESS) error = read(s.db());
    return error == ERROR_SUCCESS ? true : Fail(error);
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

std::u16string U(const std::wstring& s) { return qspool::U(s); }

// A read that fails midway leaves the bytes read so far in `bytes`, so they count only when the
// result is true. The code is put in `*error` before CloseHandle, which could change the last
// error.
bool ReadFileBytes(const std::wstring& path, std::vector<std::uint8_t>* bytes, DWORD* error) {
  bytes->clear();
  // Shares reading, writing and deletion, so that a file another process still has open for
  // writing can be read, and this handle does not bar others from it.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    *error = GetLastError();
    return false;
  }
  std::uint8_t chunk[65536];
  DWORD got = 0;
  BOOL ok;
  while ((ok = ReadFile(h, chunk, sizeof chunk, &got, nullptr)) && got > 0) bytes->insert(bytes->end(), chunk, chunk + got);
  *error = ok ? ERROR_SUCCESS : GetLastError();
  CloseHandle(h);
  return ok != FALSE;
}

// Takes either slash: "C:\a/b.dll" gives "b.dll", and a path without one is returned whole.
std::wstring BaseName(const std::wstring& path) {
  const std::size_t cut = path.find_last_of(L"\\/");
  return cut == std::wstring::npos ? path : path.substr(cut + 1);
}

}  // namespace

bool Reset() {
  try {
    // A damaged database is what a reset is for: it is not read.
    Session s;
    const DWORD error = s.Open();
    if (error != ERROR_SUCCESS && error != ERROR_FILE_CORRUPT) return Fail(error);
    s.db() = qspool::Database();
    const DWORD saved = s.Save();
    if (saved != ERROR_SUCCESS) return Fail(saved);
    // Reached only once the empty database is saved; a failed save leaves the USB entries and
    // spool files as they were.
    DeleteUsbEntries();
    WIN32_FIND_DATAW found;
    const std::wstring dir = qspool::DatabaseDir();
    // Goes by file name rather than by the job list, so spool files that no record names are
    // removed too, which matters when the old database could not be read.
    HANDLE find = FindFirstFileW((dir + L"\\job*.spl").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        DeleteFileW((dir + L"\\" + found.cFileName).c_str());
      } while (FindNextFileW(find, &found));
      FindClose(find);
    }
    return true;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

// The name and the DEVMODE are checked before anything is touched. Then come the driver files, the
// port value and the database, in that order; a step that fails ends the call and leaves the
// earlier steps' results in place.
bool AddPrinter(const PrinterSetup& setup) {
  if (setup.name.empty()) return Fail(ERROR_INVALID_PRINTER_NAME);
  if (!setup.devmode.empty()) {
    std::size_t total = 0;
    if (!qspool::DevmodeExtent(setup.devmode.data(), setup.devmode.size(), &total)) return Fail(ERROR_INVALID_PARAMETER);
  }
  // No Fail here: InstallDriverFiles has already set the last error.
  if (!setup.install.empty() && !InstallDriverFiles(setup.install)) return false;
  if (!WritePrinterPort(setup.name, setup.port)) return false;
  return Change([&](qspool::Database& db, std::vector<std::uint32_t>*) {
    // Built afresh from `setup`; of a printer already there only the data and the status are
    // carried over.
    qspool::Printer p;
    if (const qspool::Printer* old = qspool::FindPrinter(db, U(setup.name))) {
      p.data = old->data;  // a re-installed printer keeps its data
      p.status = old->status;
    }
    p.name = U(setup.name);
    p.port = U(setup.port);
    p.driver = U(setup.driver);
    p.driver_file = U(setup.driver_file);
    p.data_file = U(setup.data_file);
    p.config_file = U(setup.config_file);
    p.help_file = U(setup.help_file);
    p.monitor = U(setup.monitor);
    p.attributes = setup.attributes;
    p.devmode = setup.devmode;
    p.print_processor = U(setup.print_processor);
    p.parameters = U(setup.parameters);
    const DWORD error = qspool::PutPrinter(db, p);
    // Set only once the printer is stored. Without `make_default` the present default stays as it
    // is.
    if (error == ERROR_SUCCESS && setup.make_default) db.default_printer = p.name;
    return error;
  });
}

bool RemovePrinter(const std::wstring& printer) {
  // Done before the database is opened, so the port value is removed even when the database has no
  // such printer.
  DeletePrinterPort(printer);
  return Change([&](qspool::Database& db, std::vector<std::uint32_t>* removed) {
    // The ids of the printer's removed jobs go back to Change, which deletes their spool files
    // after the save.
    const qspool::Outcome out = qspool::RemovePrinter(db, U(printer));
    *removed = out.removed;
    return DWORD{out.error};
  });
}

bool SetDefaultPrinter(const std::wstring& printer) {
  return Change([&](qspool::Database& db, std::vector<std::uint32_t>*) {
    const qspool::Printer* p = qspool::FindPrinter(db, U(printer));
    if (!p) return DWORD{ERROR_INVALID_PRINTER_NAME};
    // Keeps the name as the printer's record spells it, not as the caller did.
    db.default_printer = p->name;
    return DWORD{ERROR_SUCCESS};
  });
}

bool SetPrinterData(const std::wstring& printer, const std::wstring& value, DWORD type, const void* data, DWORD size) {
  // A null `data` is accepted only with size 0, which stores an empty value.
  if (value.empty() || (!data && size > 0)) return Fail(ERROR_INVALID_PARAMETER);
  return Change([&](qspool::Database& db, std::vector<std::uint32_t>*) {
    qspool::Printer* p = qspool::FindPrinter(db, U(printer));
    if (!p) return DWORD{ERROR_INVALID_PRINTER_NAME};
    qspool::SetData(*p, U(value), type, static_cast<const std::uint8_t*>(data), size);
    return DWORD{ERROR_SUCCESS};
  });
}

bool SetPrinterDword(const std::wstring& printer, const std::wstring& value, DWORD data) {
  // Stored as the four bytes in memory, lowest first: 1 becomes 01 00 00 00.
  return SetPrinterData(printer, value, REG_DWORD, &data, sizeof data);
}

// `type` and `data` may each be null when the caller does not need them; neither is written when
// the printer or the value is not found.
bool GetPrinterData(const std::wstring& printer, const std::wstring& value, DWORD* type, std::vector<std::uint8_t>* data) {
  return Read([&](const qspool::Database& db) {
    const qspool::Printer* p = qspool::FindPrinter(db, U(printer));
    if (!p) return DWORD{ERROR_INVALID_PRINTER_NAME};
    const qspool::DataValue* v = qspool::FindData(*p, U(value));
    if (!v) return DWORD{ERROR_FILE_NOT_FOUND};
    if (type) *type = v->type;
    if (data) *data = v->bytes;
    return DWORD{ERROR_SUCCESS};
  });
}

bool SetFaults(const std::wstring& printer, const qspool::Faults& faults) {
  return Change([&](qspool::Database& db, std::vector<std::uint32_t>*) {
    qspool::Printer* p = qspool::FindPrinter(db, U(printer));
    if (!p) return DWORD{ERROR_INVALID_PRINTER_NAME};
    p->faults = faults;
    return DWORD{ERROR_SUCCESS};
  });
}

bool SetPrinterStatus(const std::wstring& printer, DWORD status) {
  return Change([&](qspool::Database& db, std::vector<std::uint32_t>*) {
    qspool::Printer* p = qspool::FindPrinter(db, U(printer));
    if (!p) return DWORD{ERROR_INVALID_PRINTER_NAME};
    p->status = status;
    return DWORD{ERROR_SUCCESS};
  });
}

bool SetJobStatus(DWORD job_id, DWORD set, DWORD clear) {
  return Change([&](qspool::Database& db, std::vector<std::uint32_t>*) {
    qspool::Job* job = qspool::FindJob(db, job_id);
    if (!job) return DWORD{ERROR_INVALID_PARAMETER};
    // Clears first, then sets, so a bit in both masks ends up set. Status 0x18 with clear 0x08 and
    // set 0x80 goes to 0x10, then 0x90.
    job->status = (job->status & ~clear) | set;
    return DWORD{ERROR_SUCCESS};
  });
}

bool SetJobMachine(DWORD job_id, const std::wstring& machine) {
  return Change([&](qspool::Database& db, std::vector<std::uint32_t>*) {
    qspool::Job* job = qspool::FindJob(db, job_id);
    if (!job) return DWORD{ERROR_INVALID_PARAMETER};
    job->machine = U(machine);
    return DWORD{ERROR_SUCCESS};
  });
}

bool ReadDatabase(qspool::Database* db) {
  return Read([&](const qspool::Database& d) {
    *db = d;
    return DWORD{ERROR_SUCCESS};
  });
}

// `job` may be null to ask only whether the job is in the queue.
bool GetJob(DWORD job_id, qspool::Job* job) {
  return Read([&](const qspool::Database& db) {
    for (const qspool::Job& j : db.jobs) {
      if (j.id == job_id) {
        if (job) *job = j;
        return DWORD{ERROR_SUCCESS};
      }
    }
    return DWORD{ERROR_INVALID_PARAMETER};
  });
}

// The result of Read is dropped: an empty list means either no jobs or a database that could not
// be read.
std::vector<DWORD> JobIds(const std::wstring& printer) {
  std::vector<DWORD> ids;
  Read([&](const qspool::Database& db) {
    for (const qspool::Job& j : db.jobs) {
      if (qspool::SameName(j.printer, U(printer))) ids.push_back(j.id);
    }
    return DWORD{ERROR_SUCCESS};
  });
  return ids;
}

bool ReadJobBytes(DWORD job_id, std::vector<std::uint8_t>* bytes) {
  if (!bytes) return Fail(ERROR_INVALID_PARAMETER);
  DWORD error = ERROR_SUCCESS;
  if (ReadFileBytes(qspool::SpoolFilePath(job_id), bytes, &error)) return true;
  // A missing spool file is reported with the code GetJob gives for an unknown job, so callers can
  // test for one code. ReadPortBytes below passes ERROR_FILE_NOT_FOUND on unchanged.
  return Fail(error == ERROR_FILE_NOT_FOUND ? DWORD{ERROR_INVALID_PARAMETER} : error);
}

std::wstring JobSpoolFile(DWORD job_id) { return qspool::SpoolFilePath(job_id); }

bool ReadPortBytes(DWORD job_id, std::vector<std::uint8_t>* bytes) {
  if (!bytes) return Fail(ERROR_INVALID_PARAMETER);
  DWORD error = ERROR_SUCCESS;
  return ReadFileBytes(qspool::PortFilePath(job_id), bytes, &error) ? true : Fail(error);
}

// Polls, opening the database anew each round. The job is looked at before the clock, so a
// time-out of 0 still checks once.
bool WaitForJob(DWORD job_id, DWORD timeout_ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    qspool::Job job;
    // A job that has left the queue counts as finished. Any other failure returns false, with
    // GetJob's error still in place for the caller.
    if (!GetJob(job_id, &job)) return GetLastError() == ERROR_INVALID_PARAMETER;
    if (!(job.status & (JOB_STATUS_SPOOLING | JOB_STATUS_PRINTING))) return true;
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is
    // 0x20, 32 ms.
    if (GetTickCount() - start > timeout_ms) return Fail(WAIT_TIMEOUT);
    Sleep(10);
  }
}

std::wstring DriverDirectory() { return qspool::DriverDir(); }

std::wstring DriverFolder() {
  const std::wstring folder = qspool::DriverDir() + L"\\3";
  qspool::MakeFolders(folder);
  return folder;
}

namespace {

// Stops at the first source that fails; files already copied stay in the folder.
bool InstallFiles(const std::wstring& folder, const std::vector<std::wstring>& sources) {
  try {
    for (const std::wstring& source : sources) {
      std::vector<std::uint8_t> wanted;
      std::vector<std::uint8_t> present;
      DWORD error = ERROR_SUCCESS;
      if (!ReadFileBytes(source, &wanted, &error)) return Fail(error);
      const std::wstring target = folder + L"\\" + BaseName(source);
      // A target that is missing or cannot be read counts as different and is copied over.
      if (ReadFileBytes(target, &present, &error) && present == wanted) continue;
      // Through a file of this process's own and a rename, so that a reader
      // never sees half a file.
      const std::wstring staged = target + L"." + std::to_wstring(GetCurrentProcessId()) + L".new";
      // FALSE lets the copy overwrite a staged file left under the same name. The process id in
      // that name keeps two processes installing the same file from writing into one staged copy.
      if (!CopyFileW(source.c_str(), staged.c_str(), FALSE)) return Fail(GetLastError());
      if (!MoveFileExW(staged.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        // Saved before DeleteFileW, which could change the last error. The rename fails, for
        // instance, while the target is loaded as a module.
        error = GetLastError();
        DeleteFileW(staged.c_str());
        return Fail(error);
      }
    }
    return true;
  } catch (...) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY);
  }
}

}  // namespace

bool InstallDriverFiles(const std::vector<std::wstring>& sources) { return InstallFiles(DriverFolder(), sources); }

std::wstring PrintProcessorFolder() {
  const std::wstring folder = qspool::PrintProcessorDir();
  qspool::MakeFolders(folder);
  return folder;
}

bool InstallPrintProcessor(const std::wstring& source) { return InstallFiles(PrintProcessorFolder(), {source}); }

std::wstring DatabaseDirectory() { return qspool::DatabaseDir(); }

std::wstring StandInPath() {
  HMODULE module = GetModuleHandleW(L"winspool.drv");
  if (!module) return std::wstring();
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(module, path, MAX_PATH);
  // A length of MAX_PATH means the path was cut short, so it is given as empty rather than as a
  // wrong path.
  return n > 0 && n < MAX_PATH ? std::wstring(path, n) : std::wstring();
}

}  // namespace spooladmin
