// The writer's side of a job (StartDocPrinter to EndDocPrinter, AbortPrinter)
// and ReadPrinter on a job handle, over the job's spool file.
#include "platform/winspool/drv/print_processor_host.h"
#include "platform/winspool/drv/shell.h"

namespace qspool {
namespace {

// Carries a print job from its opening to its end over a spool file. StartDocCommon creates the
// job and its file and records both on the printer handle; the page, write and end calls then find
// them there through Writer, which refuses a handle without an open document. The A and W entry
// points turn their strings into UTF-16 and share that path. When the calling thread is itself
// despooling a job of the same printer, the document goes to a port file instead and no page or
// end is recorded in the database. ReadPrinter stands apart and reads a spool file through a job
// handle.
std::uint64_t Now() {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  return (static_cast<std::uint64_t>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// The strings are UTF-16 whichever entry point filled them. has_datatype is false for a null or
// empty datatype, which makes StartDocCommon fall back to its defaults.
struct DocStart {
  std::u16string document;
  std::u16string datatype;
  bool has_datatype = false;
};

DWORD StartDocCommon(HANDLE hPrinter, DWORD level, const DocStart* doc) {
  ApiLock lock;
  Handle* h = FindHandle(hPrinter);
  if (!h || h->kind != Handle::Kind::kPrinter) return Fail(ERROR_INVALID_HANDLE);
  if (level != 1) return Fail(ERROR_INVALID_LEVEL);
  if (!doc) return Fail(ERROR_INVALID_PARAMETER);
  // A nonzero job marks a document already open; a handle carries one at a time until EndCommon
  // clears it.
  if (h->job != 0) return Fail(ERROR_INVALID_PRINTER_STATE);
  // A print processor's StartDocPrinter on the printer it despools opens the port output. Without
  // this test, its output would be spooled as a new job and despooled again.
  if (const std::uint32_t despooled = DespoolingJob(h->printer)) return StartPortDocument(h, despooled);
  Session s;
  const Printer* p = PrinterOf(s, h);
  if (!p) return FALSE;
  JobStart start;
  start.document = doc->document;
  // The datatype comes from the document, then the handle, then the printer: a document that names
  // none, on a handle opened with RAW, is RAW whatever the printer's default.
  start.datatype = doc->has_datatype ? doc->datatype : (!h->datatype.empty() ? h->datatype : p->datatype);
  if (!IsKnownDatatype(start.datatype)) return Fail(ERROR_INVALID_DATATYPE);
  start.user = UserName();
  start.machine = u"\\\\" + ComputerName();
  start.submitted = Now();
  start.devmode = !h->devmode.empty() ? h->devmode : p->devmode;
  // The id names the spool file, so the job comes before the file, and the database is saved only
  // once the file exists.
  const DWORD id = CreateJob(s.db(), *p, start).id;
  // Read sharing lets ReadPrinter open the file while it is written, and delete sharing lets it be
  // removed meanwhile. CREATE_ALWAYS empties a leftover file of the same id.
  HANDLE file = CreateFileW(SpoolFilePath(id).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return Fail(GetLastError());
  const DWORD error = s.Save();
  if (error != ERROR_SUCCESS) {
    // The file must be closed and removed here, or it would stay behind without a saved job.
    CloseHandle(file);
    DeleteFileW(SpoolFilePath(id).c_str());
    return Fail(error);
  }
  // The handle changes only after the save, so a failed start leaves it free for another
  // StartDocPrinter.
  h->job = id;
  h->file = file;
  h->in_page = false;
  return id;
}

// The writer's handle with its document open, or null with the error set.
Handle* Writer(HANDLE hPrinter) {
  Handle* h = FindHandle(hPrinter);
  if (!h || h->kind == Handle::Kind::kServer) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  // Job handles carry a job number too, so the kind has to be tested along with it.
  if (h->kind != Handle::Kind::kPrinter || h->job == 0) {
    SetLastError(ERROR_SPL_NO_STARTDOC);
    return nullptr;
  }
  return h;
}

// A page call of an open document: the job must still be wanted.
BOOL PageCall(HANDLE hPrinter, bool start) {
  ApiLock lock;
  Handle* h = Writer(hPrinter);
  if (!h) return FALSE;
  // Port output only notes the page state; counting here would add the print processor's pages to
  // those of the job's writer.
  if (h->port) {
    h->in_page = start;
    return TRUE;
  }
  Session s;
  const DWORD error = s.Open();
  if (error != ERROR_SUCCESS) return Fail(error);
  Job* job = FindJob(s.db(), h->job);
  if (!job || (job->status & job::kDeleting)) return Fail(ERROR_PRINT_CANCELLED);
  h->in_page = start;
  // Only the start of a page counts, so a StartPagePrinter and EndPagePrinter pair calls CountPage
  // once.
  if (!start) return TRUE;
  CountPage(*job);
  const DWORD saved = s.Save();
  return saved == ERROR_SUCCESS ? TRUE : Fail(saved);
}

// Ends the document of a writer's handle: kept (EndDocPrinter) or dropped
// (AbortPrinter).
BOOL EndCommon(HANDLE hPrinter, bool abort) {
  ApiLock lock;
  Handle* h = Writer(hPrinter);
  if (!h) return FALSE;
  // The handle is cleared before the database work, so the document is over for the caller even
  // when opening or saving the database fails.
  CloseHandle(h->file);
  h->file = INVALID_HANDLE_VALUE;
  const DWORD id = h->job;
  h->job = 0;
  h->in_page = false;
  // A port document leaves the job's state alone, aborted or not: Finish settles it once the print
  // processor returns.
  if (h->port) {
    h->port = false;
    return TRUE;
  }
  Session s;
  DWORD error = s.Open();
  if (error != ERROR_SUCCESS) return Fail(error);
  const Outcome out = abort ? AbortDocument(s.db(), id) : EndDocument(s.db(), id);
  error = s.Save();
  if (error != ERROR_SUCCESS) return Fail(error);
  // Files go and processors start only after the save, because a despooling thread reads the job
  // again in a Session of its own.
  Session::DropSpoolFiles(out.removed);
  StartPrintProcessors(out.started);
  return TRUE;
}

}  // namespace
}  // namespace qspool

using namespace qspool;

extern "C" {

DWORD WINAPI StartDocPrinterW(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  return qwin::Guarded<DWORD>("StartDocPrinterW", 0, [&]() -> DWORD {
    // StartDocCommon takes this lock again on the same thread, so ApiLock has to stay re-entrant.
    ApiLock lock;
    // The handle first: the record is only read for a printer of ours.
    if (!FindHandle(hPrinter)) return Fail(ERROR_INVALID_HANDLE);
    const auto* info = reinterpret_cast<const DOC_INFO_1W*>(pDocInfo);
    DocStart doc;
    if (info) {
      doc.document = U(info->pDocName);
      doc.has_datatype = info->pDatatype && *info->pDatatype;
      doc.datatype = U(info->pDatatype);
    }
    return StartDocCommon(hPrinter, Level, info ? &doc : nullptr);
  });
}

DWORD WINAPI StartDocPrinterA(HANDLE hPrinter, DWORD Level, LPBYTE pDocInfo) {
  return qwin::Guarded<DWORD>("StartDocPrinterA", 0, [&]() -> DWORD {
    ApiLock lock;
    // The handle first: the record is only read for a printer of ours.
    if (!FindHandle(hPrinter)) return Fail(ERROR_INVALID_HANDLE);
    const auto* info = reinterpret_cast<const DOC_INFO_1A*>(pDocInfo);
    DocStart doc;
    if (info) {
      doc.document = FromAnsi(info->pDocName);
      doc.has_datatype = info->pDatatype && *info->pDatatype;
      doc.datatype = FromAnsi(info->pDatatype);
    }
    return StartDocCommon(hPrinter, Level, info ? &doc : nullptr);
  });
}

BOOL WINAPI StartPagePrinter(HANDLE hPrinter) {
  return qwin::Guarded<BOOL>("StartPagePrinter", FALSE, [&]() { return PageCall(hPrinter, true); });
}

BOOL WINAPI EndPagePrinter(HANDLE hPrinter) {
  return qwin::Guarded<BOOL>("EndPagePrinter", FALSE, [&]() { return PageCall(hPrinter, false); });
}

BOOL WINAPI WritePrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pcWritten) {
  return qwin::Guarded<BOOL>("WritePrinter", FALSE, [&]() -> BOOL {
    // The wait comes before the lock; waiting inside it would stall the other API calls, SetJob's
    // cancel among them.
    WaitAtPortGate(hPrinter);
    ApiLock lock;
    if (!FindHandle(hPrinter)) return Fail(ERROR_INVALID_HANDLE);
    if (!pcWritten) return Fail(RPC_X_NULL_REF_POINTER);
    *pcWritten = 0;
    Handle* h = Writer(hPrinter);
    if (!h) return FALSE;
    if (!pBuf && cbBuf > 0) return Fail(ERROR_INVALID_USER_BUFFER);
    Session s;
    const Printer* p = PrinterOf(s, h);
    if (!p) return FALSE;
    LARGE_INTEGER size = {};
    if (!GetFileSizeEx(h->file, &size)) return Fail(GetLastError());
    const WriteVerdict verdict =
        DecideWrite(*p, FindJob(s.db(), h->job), static_cast<std::uint64_t>(size.QuadPart), cbBuf);
    if (verdict.error != ERROR_SUCCESS) return Fail(verdict.error);
    // A write may be accepted without taking a byte: the call succeeds and *pcWritten stays 0.
    if (verdict.take == 0) return TRUE;
    DWORD written = 0;
    if (!WriteFile(h->file, pBuf, verdict.take, &written, nullptr)) return Fail(GetLastError());
    *pcWritten = written;
    return TRUE;
  });
}

BOOL WINAPI EndDocPrinter(HANDLE hPrinter) {
  return qwin::Guarded<BOOL>("EndDocPrinter", FALSE, [&]() { return EndCommon(hPrinter, false); });
}

BOOL WINAPI AbortPrinter(HANDLE hPrinter) {
  return qwin::Guarded<BOOL>("AbortPrinter", FALSE, [&]() { return EndCommon(hPrinter, true); });
}

BOOL WINAPI ReadPrinter(HANDLE hPrinter, LPVOID pBuf, DWORD cbBuf, LPDWORD pNoBytesRead) {
  return qwin::Guarded<BOOL>("ReadPrinter", FALSE, [&]() -> BOOL {
    ApiLock lock;
    Handle* h = FindHandle(hPrinter);
    if (!h || h->kind == Handle::Kind::kServer) return Fail(ERROR_INVALID_HANDLE);
    if (!pNoBytesRead) return Fail(RPC_X_NULL_REF_POINTER);
    *pNoBytesRead = 0;
    if (!pBuf && cbBuf > 0) return Fail(ERROR_INVALID_USER_BUFFER);
    // A printer handle would read the device's back channel: no port here.
    if (h->kind != Handle::Kind::kJob) return Fail(ERROR_NOT_SUPPORTED);
    // The file is opened at the first read and kept on the handle, so reads continue where the
    // last one stopped: two full reads of 4096 bytes return bytes 0 to 4095, then 4096 to 8191.
    if (h->file == INVALID_HANDLE_VALUE) {
      h->file = CreateFileW(SpoolFilePath(h->job).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
      if (h->file == INVALID_HANDLE_VALUE) return Fail(ERROR_PRINT_CANCELLED);
    }
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with got at 0, so TRUE with no bytes tells the
    // caller the data has ended.
    if (cbBuf > 0 && !ReadFile(h->file, pBuf, cbBuf, &got, nullptr)) return Fail(GetLastError());
    *pNoBytesRead = got;
    return TRUE;
  });
}

}  // extern "C"
