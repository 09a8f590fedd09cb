// OpenPrinter, ClosePrinter, GetPrinter, SetPrinter and EnumPrinters of the
// stand-in spooler.
#include "platform/winspool/drv/print_processor_host.h"
#include "platform/winspool/drv/printer_info.h"

namespace qspool {
namespace {

// "\\THISPC\Printer" names a local printer too.
std::u16string LocalName(const std::u16string& name, bool* remote) {
  *remote = false;
  // Only two leading backslashes introduce a computer name; other names are local as they stand.
  if (name.size() < 2 || name[0] != u'\\' || name[1] != u'\\') return name;
  // The search starts behind the leading backslashes. In "\\THISPC\Office" the cut is at 8, so the
  // computer is the 6 characters from 2 and the printer name starts at 9.
  const std::size_t cut = name.find(u'\\', 2);
  // A computer name with no printer after it counts as remote too, even when it is this
  // computer's.
  if (cut == std::u16string::npos || !SameName(name.substr(2, cut - 2), ComputerName())) {
    *remote = true;
    return name;
  }
  return name.substr(cut + 1);
}

// Opens a server, printer or job handle, depending on the name. *out is written only on success,
// and the callers have already taken the API lock and set it to null.
BOOL OpenCommon(const std::u16string& full_name, HANDLE* out, DWORD access, const std::u16string* datatype,
                const Bytes* devmode) {
  auto h = std::make_unique<Handle>();
  // An empty name stands for the print server itself, and its handle needs neither the database
  // nor an access check.
  if (full_name.empty()) {
    h->kind = Handle::Kind::kServer;
    *out = AddHandle(std::move(h));
    return TRUE;
  }
  bool remote = false;
  const std::u16string name = LocalName(full_name, &remote);
  if (remote) return Fail(ERROR_INVALID_PRINTER_NAME);
  Session s;
  const DWORD error = s.Open();
  if (error != ERROR_SUCCESS) return Fail(error);
  std::u16string printer_part;
  std::uint32_t job_id = 0;
  // The whole name is tried as a printer first, so a printer whose own name looks like a job name
  // is still found.
  Printer* p = FindPrinter(s.db(), name);
  if (!p && ParseJobName(name, &printer_part, &job_id)) {
    p = FindPrinter(s.db(), printer_part);
    const Job* job = FindJob(s.db(), job_id);
    // The job must belong to the printer named with it; a valid id paired with another printer's
    // name is refused.
    if (!p || !job || !SameName(job->printer, p->name)) return Fail(ERROR_INVALID_PRINTER_NAME);
    h->kind = Handle::Kind::kJob;
    h->job = job_id;
  }
  if (!p) return Fail(ERROR_INVALID_PRINTER_NAME);
  // The refusal applies only when administer rights are asked for; opening the same printer for
  // use still works.
  if ((access & PRINTER_ACCESS_ADMINISTER) && p->faults.deny_admin) return Fail(ERROR_ACCESS_DENIED);
  // An empty datatype passes, as it means no preference: StartDocCommon then takes the printer's
  // own.
  if (datatype && !datatype->empty() && !IsKnownDatatype(*datatype)) return Fail(ERROR_INVALID_DATATYPE);
  // The handle keeps the printer's name and not the pointer, which belongs to this Session's
  // database. Later calls look the printer up again.
  h->printer = p->name;
  // Asking for no particular access gives use rights only, so SetPrinter will refuse such a
  // handle.
  h->access = access ? access : PRINTER_ACCESS_USE;
  if (datatype) h->datatype = *datatype;
  if (devmode) h->devmode = *devmode;
  *out = AddHandle(std::move(h));
  return TRUE;
}

// The pointers lead into db, so the list is good only while the caller's Session lives and its
// printers are unchanged.
std::vector<const Printer*> Selected(const Database& db, DWORD flags) {
  std::vector<const Printer*> out;
  // The default flag overrides the others: the list holds that one printer, or is empty when the
  // default names no known printer.
  if (flags & PRINTER_ENUM_DEFAULT) {
    if (const Printer* p = FindPrinter(db, db.default_printer)) out.push_back(p);
    return out;
  }
  // The three flags share one test, so combining them does not list a printer twice. Without one
  // of them the list stays empty.
  if (flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS | PRINTER_ENUM_NAME)) {
    for (const Printer& p : db.printers) out.push_back(&p);
  }
  return out;
}

template <typename Info1, typename Info2>
BOOL GetPrinterCommon(HANDLE hPrinter, DWORD level, LPBYTE buf, DWORD cb, LPDWORD needed) {
  ApiLock lock;
  const Handle* h = FindHandle(hPrinter);
  if (!h) return Fail(ERROR_INVALID_HANDLE);
  if (!needed) return Fail(RPC_X_NULL_REF_POINTER);
  *needed = 0;
  if (level != 1 && level != 2) return Fail(ERROR_INVALID_LEVEL);
  // A null buffer with size 0 is let through for callers that first ask how much room they need.
  if (!buf && cb > 0) return Fail(ERROR_INVALID_USER_BUFFER);
  Session s;
  const Printer* p = PrinterOf(s, h);
  if (!p) return FALSE;
  const DWORD error = PackPrinters<Info1, Info2>(s.db(), {p}, level, buf, cb, needed);
  return error == ERROR_SUCCESS ? TRUE : Fail(error);
}

template <typename Info1, typename Info2>
BOOL EnumPrintersCommon(DWORD flags, const std::u16string& name, bool name_given, DWORD level, LPBYTE buf, DWORD cb,
                        LPDWORD needed, LPDWORD returned) {
  ApiLock lock;
  if (!needed || !returned) return Fail(RPC_X_NULL_REF_POINTER);
  *needed = 0;
  *returned = 0;
  if (level != 1 && level != 2) return Fail(ERROR_INVALID_LEVEL);
  if (!buf && cb > 0) return Fail(ERROR_INVALID_USER_BUFFER);
  // The name serves only to check that this computer is meant; it does not narrow the list.
  if (name_given && !IsLocalServer(W(name))) return Fail(ERROR_INVALID_NAME);
  Session s;
  const DWORD open = s.Open();
  if (open != ERROR_SUCCESS) return Fail(open);
  const std::vector<const Printer*> printers = Selected(s.db(), flags);
  const DWORD error = PackPrinters<Info1, Info2>(s.db(), printers, level, buf, cb, needed);
  // *returned keeps its 0 when packing fails, so the caller does not take the printers found for
  // printers delivered.
  if (error != ERROR_SUCCESS) return Fail(error);
  *returned = static_cast<DWORD>(printers.size());
  return TRUE;
}

// PRINTER_INFO_2's fields that SetPrinter changes (null strings keep theirs).
BOOL ApplyInfo2(Database& db, Printer& p, const PRINTER_INFO_2W& info) {
  if (info.pDevMode) {
    Bytes devmode;
    // The record is read into a local first, so an invalid one leaves the printer's devmode as it
    // was.
    if (!ReadDevmodeW(info.pDevMode, &devmode)) return Fail(ERROR_INVALID_PARAMETER);
    p.devmode = devmode;
  }
  // Pairs a string of the record with the printer's field it replaces. A null value keeps the
  // field, while an empty string clears it.
  struct Field {
    LPWSTR value;
    std::u16string* target;
  };
  const Field fields[] = {
      {info.pShareName, &p.share},          {info.pPortName, &p.port},     {info.pDriverName, &p.driver},
      {info.pComment, &p.comment},          {info.pLocation, &p.location}, {info.pSepFile, &p.sep_file},
      {info.pPrintProcessor, &p.print_processor}, {info.pParameters, &p.parameters},
  };
  // Checked ahead of the rename and the string fields, so a bad datatype stops the call before
  // they are touched.
  if (info.pDatatype && *info.pDatatype && !IsKnownDatatype(U(info.pDatatype))) return Fail(ERROR_INVALID_DATATYPE);
  if (info.pPrinterName && *info.pPrinterName) {
    // The name is kept out of the table because renaming can fail and needs the whole database.
    // Null and empty names both leave the printer's name alone.
    const DWORD error = RenamePrinter(db, p, U(info.pPrinterName));
    if (error != ERROR_SUCCESS) return Fail(error);
  }
  for (const Field& f : fields) {
    if (f.value) *f.target = U(f.value);
  }
  // An empty datatype keeps the old one, unlike the fields in the table, which an empty string
  // clears.
  if (info.pDatatype && *info.pDatatype) p.datatype = U(info.pDatatype);
  // Numbers have no counterpart to a null string, so these five are overwritten on each call. To
  // change just a comment, a caller has to hand back the values GetPrinter gave.
  p.attributes = info.Attributes;
  p.priority = info.Priority;
  p.default_priority = info.DefaultPriority;
  p.start_time = info.StartTime;
  p.until_time = info.UntilTime;
  return TRUE;
}

}  // namespace
}  // namespace qspool

using namespace qspool;

extern "C" {

BOOL WINAPI OpenPrinterW(LPWSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSW pDefault) {
  return qwin::Guarded<BOOL>("OpenPrinterW", FALSE, [&]() -> BOOL {
    ApiLock lock;
    if (!phPrinter) return Fail(ERROR_INVALID_PARAMETER);
    *phPrinter = nullptr;
    std::u16string datatype;
    Bytes devmode;
    DWORD access = 0;
    if (pDefault) {
      access = pDefault->DesiredAccess;
      if (pDefault->pDatatype) datatype = U(pDefault->pDatatype);
      // A devmode that cannot be read fails the call before a handle exists, and *phPrinter stays
      // null.
      if (pDefault->pDevMode && !ReadDevmodeW(pDefault->pDevMode, &devmode)) return Fail(ERROR_INVALID_PARAMETER);
    }
    // Null pointers tell OpenCommon that the caller gave no defaults, so the handle's own fields
    // stay as they were created.
    return OpenCommon(U(pPrinterName), phPrinter, access, pDefault ? &datatype : nullptr,
                      pDefault && pDefault->pDevMode ? &devmode : nullptr);
  });
}

BOOL WINAPI OpenPrinterA(LPSTR pPrinterName, LPHANDLE phPrinter, LPPRINTER_DEFAULTSA pDefault) {
  return qwin::Guarded<BOOL>("OpenPrinterA", FALSE, [&]() -> BOOL {
    ApiLock lock;
    if (!phPrinter) return Fail(ERROR_INVALID_PARAMETER);
    *phPrinter = nullptr;
    std::u16string datatype;
    Bytes devmode;
    DWORD access = 0;
    if (pDefault) {
      access = pDefault->DesiredAccess;
      datatype = FromAnsi(pDefault->pDatatype);
      if (pDefault->pDevMode && !ReadDevmodeA(pDefault->pDevMode, &devmode)) return Fail(ERROR_INVALID_PARAMETER);
    }
    return OpenCommon(FromAnsi(pPrinterName), phPrinter, access, pDefault ? &datatype : nullptr,
                      pDefault && pDefault->pDevMode ? &devmode : nullptr);
  });
}

BOOL WINAPI ClosePrinter(HANDLE hPrinter) {
  return qwin::Guarded<BOOL>("ClosePrinter", FALSE, [&]() -> BOOL {
    ApiLock lock;
    Handle* h = FindHandle(hPrinter);
    if (!h) return Fail(ERROR_INVALID_HANDLE);
    // A document left open ends as EndDocPrinter would end it: its data is
    // kept.
    if (h->kind == Handle::Kind::kPrinter && h->job != 0) {
      if (h->file != INVALID_HANDLE_VALUE) CloseHandle(h->file);
      h->file = INVALID_HANDLE_VALUE;
      Session s;
      // A port document needs no database work here: the despooling thread finishes the job after
      // the processor returns.
      if (!h->port && s.Open() == ERROR_SUCCESS) {
        const Outcome out = EndDocument(s.db(), h->job);
        if (s.Save() == ERROR_SUCCESS) Session::DropSpoolFiles(out.removed);
        StartPrintProcessors(out.started);
      }
    }
    DropHandle(hPrinter);
    return TRUE;
  });
}

BOOL WINAPI GetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  return qwin::Guarded<BOOL>("GetPrinterW", FALSE, [&]() {
    return GetPrinterCommon<PRINTER_INFO_1W, PRINTER_INFO_2W>(hPrinter, Level, pPrinter, cbBuf, pcbNeeded);
  });
}

BOOL WINAPI GetPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD cbBuf, LPDWORD pcbNeeded) {
  return qwin::Guarded<BOOL>("GetPrinterA", FALSE, [&]() {
    return GetPrinterCommon<PRINTER_INFO_1A, PRINTER_INFO_2A>(hPrinter, Level, pPrinter, cbBuf, pcbNeeded);
  });
}

BOOL WINAPI EnumPrintersW(DWORD Flags, LPWSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                          LPDWORD pcReturned) {
  return qwin::Guarded<BOOL>("EnumPrintersW", FALSE, [&]() {
    // Null and empty names both count as not given, which skips the check for the local server.
    return EnumPrintersCommon<PRINTER_INFO_1W, PRINTER_INFO_2W>(Flags, U(Name), Name && *Name, Level, pPrinterEnum,
                                                                cbBuf, pcbNeeded, pcReturned);
  });
}

BOOL WINAPI EnumPrintersA(DWORD Flags, LPSTR Name, DWORD Level, LPBYTE pPrinterEnum, DWORD cbBuf, LPDWORD pcbNeeded,
                          LPDWORD pcReturned) {
  return qwin::Guarded<BOOL>("EnumPrintersA", FALSE, [&]() {
    return EnumPrintersCommon<PRINTER_INFO_1A, PRINTER_INFO_2A>(Flags, FromAnsi(Name), Name && *Name, Level,
                                                                pPrinterEnum, cbBuf, pcbNeeded, pcReturned);
  });
}

BOOL WINAPI SetPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pPrinter, DWORD Command) {
  return qwin::Guarded<BOOL>("SetPrinterW", FALSE, [&]() -> BOOL {
    ApiLock lock;
    const Handle* h = FindHandle(hPrinter);
    if (!h) return Fail(ERROR_INVALID_HANDLE);
    if (Level != 0 && Level != 2) return Fail(ERROR_INVALID_LEVEL);
    if (Level == 2 && !pPrinter) return Fail(ERROR_INVALID_PARAMETER);
    // Level 0 brings no record, so without a command there would be nothing to do.
    if (Level == 0 && Command == 0) return Fail(ERROR_INVALID_PRINTER_COMMAND);
    DWORD status = 0;
    // For this command pPrinter points to a plain DWORD with the new status, so it is accepted
    // only at level 0 and with a pointer.
    if (Command == PRINTER_CONTROL_SET_STATUS) {
      if (Level != 0 || !pPrinter) return Fail(ERROR_INVALID_PARAMETER);
      status = *reinterpret_cast<const DWORD*>(pPrinter);
    }
    Session s;
    Printer* p = PrinterOf(s, h);
    if (!p) return FALSE;
    // Tests the access granted when the handle was opened, so a handle opened without administer
    // rights cannot change the printer.
    if (!(h->access & PRINTER_ACCESS_ADMINISTER)) return Fail(ERROR_ACCESS_DENIED);
    // The record is applied before the command, so the command works on the changed printer. A
    // failure returns before the save.
    if (Level == 2 && !ApplyInfo2(s.db(), *p, *reinterpret_cast<const PRINTER_INFO_2W*>(pPrinter))) return FALSE;
    // Stays empty when there is no command, and the steps after the save then have no files to
    // drop or jobs to start.
    Outcome out;
    if (Command != 0) {
      out = ControlPrinter(s.db(), *p, Command, status);
      if (out.error != ERROR_SUCCESS) return Fail(out.error);
    }
    // One save covers the new properties and the command's effect, and it has to succeed before
    // files are dropped or processors started.
    const DWORD error = s.Save();
    if (error != ERROR_SUCCESS) return Fail(error);
    Session::DropSpoolFiles(out.removed);
    StartPrintProcessors(out.started);
    // A rename moves this handle along.
    if (Level == 2) FindHandle(hPrinter)->printer = p->name;
    return TRUE;
  });
}

}  // extern "C"
