// qtestmon.dll: a recording language monitor for the despooling host's
// tests. It writes every call with its arguments, and the job state GetJob
// shows it, to <Folder>\calls.txt and the bytes it takes to
// <Folder>\job<id>.bin; values under its registry root make it fail, take
// fewer bytes, delete its job, write a pattern job of its own or pass the
// job on to the port monitor below (the printer simulator).
#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "shared/win/utf8.h"

namespace {

// Spooler calls reach this code through the table that InitializePrintMonitor returns. A document
// runs open, start, writes, end and close, and the TestPort made on opening is the handle that
// carries its state through them. The registry switches under g_root are read afresh inside the
// calls, so a test can change the behaviour between two calls. Lines and bytes go out through
// Append, which opens and closes the file each time and so holds nothing between calls.
std::wstring g_root;  // relative to HKLM

// A missing value, or one that is not a DWORD, reads as 0, which leaves the switch off.
DWORD Setting(const wchar_t* name) {
  DWORD value = 0;
  DWORD size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, g_root.c_str(), name, RRF_RT_REG_DWORD, nullptr, &value, &size) !=
      ERROR_SUCCESS)
    return 0;
  return value;
}

std::wstring Folder() {
  wchar_t path[MAX_PATH] = L"";
  // RegGetValueW counts this size in bytes, not characters.
  DWORD size = sizeof path;
  RegGetValueW(HKEY_LOCAL_MACHINE, g_root.c_str(), L"Folder", RRF_RT_REG_SZ, nullptr, path, &size);
  return path;
}

void Append(const std::wstring& file, const void* data, DWORD size) {
  // Callers record a failure and then return FALSE, so the file calls below must not replace the
  // error their own caller will read.
  const DWORD error = GetLastError();
  // With append access alone each write lands at the end of the file, and the sharing flags let
  // others hold it open meanwhile. If the open fails, the data is dropped and the monitor call
  // goes on.
  HANDLE h = CreateFileW((Folder() + L"\\" + file).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h != INVALID_HANDLE_VALUE) {
    DWORD written = 0;
    WriteFile(h, data, size, &written, nullptr);
    CloseHandle(h);
  }
  SetLastError(error);
}

void Record(const std::wstring& line) {
  const std::string utf8 = qwin::Utf8(line + L"\n");
  Append(L"calls.txt", utf8.data(), static_cast<DWORD>(utf8.size()));
}

std::wstring Hex(DWORD value) {
  wchar_t text[16];
  swprintf(text, 16, L"0x%lx", static_cast<unsigned long>(value));
  return text;
}

// Lives from DoOpenPortEx to DoClosePort. The port below stays open all that time, while the
// printer handle, names, job and write count belong to the current document.
struct TestPort {
  std::wstring name;
  // A copy of the table, so later calls do not depend on the pointer passed at opening.
  MONITOR below = {};
  HANDLE below_port = nullptr;
  HANDLE printer = nullptr;
  std::wstring printer_name;
  std::wstring document;
  DWORD job = 0;
  DWORD writes = 0;
};

// The job's status as GetJob shows it from inside the call.
std::wstring StatusOf(TestPort* port) {
  // GetJobW puts the job's strings in the same buffer behind the structure, so it must be larger
  // than JOB_INFO_1W.
  BYTE buffer[1024];
  DWORD needed = 0;
  if (!GetJobW(port->printer, port->job, 1, buffer, sizeof buffer, &needed))
    return L"gone(" + std::to_wstring(GetLastError()) + L")";
  return Hex(reinterpret_cast<JOB_INFO_1W*>(buffer)->Status);
}

// A maintenance job as langmon writes one: JOB (mode 4) and PATN (1).
void WritePatternJob(const std::wstring& printer) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(printer.c_str()), &h, nullptr)) return;
  DOC_INFO_1W doc = {const_cast<wchar_t*>(L"Print Test Pattern"), nullptr, const_cast<wchar_t*>(L"RAW")};
  const DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
  const std::uint8_t records[24] = {'J', 'O', 'B', 0, 4, 0, 0, 0, 4, 0, 0, 0,
                                    'P', 'A', 'T', 'N', 4, 0, 0, 0, 1, 0, 0, 0};
  DWORD written = 0;
  if (id && StartPagePrinter(h) && WritePrinter(h, const_cast<std::uint8_t*>(records), 24, &written)) {
    EndPagePrinter(h);
    EndDocPrinter(h);
    Record(L"PatternJob " + std::to_wstring(id));
  }
  ClosePrinter(h);
}

BOOL WINAPI DoOpenPortEx(LPWSTR port_name, LPWSTR printer, PHANDLE handle, LPMONITOR below) {
  auto* port = new TestPort;
  port->name = port_name;
  port->below = *below;
  // The port below is opened even without PassThrough, because that switch is only looked at in
  // later calls. The result is recorded before it is checked, so a failed opening shows up as
  // below=0.
  const BOOL ok = below->pfnOpenPort(port_name, &port->below_port);
  Record(L"OpenPortEx " + port->name + L" printer=" + (printer ? printer : L"") + L" below=" +
         std::to_wstring(ok));
  if (!ok) {
    delete port;
    return FALSE;
  }
  *handle = port;
  return TRUE;
}

BOOL WINAPI DoStartDocPort(HANDLE handle, LPWSTR printer, DWORD job, DWORD level, LPBYTE info) {
  auto* port = static_cast<TestPort*>(handle);
  const auto* doc = reinterpret_cast<const DOC_INFO_1W*>(info);
  port->printer_name = printer;
  port->document = doc->pDocName ? doc->pDocName : L"";
  port->job = job;
  // DeleteAtWrite and FailWrites count from the start of each document, not from the opening of
  // the port.
  port->writes = 0;
  // Must come before the record below, whose StatusOf asks for the job through this handle.
  OpenPrinterW(printer, &port->printer, nullptr);
  Record(L"StartDocPort job=" + std::to_wstring(job) + L" printer=" + printer + L" level=" +
         std::to_wstring(level) + L" doc=" + port->document + L" datatype=" +
         (doc->pDatatype ? doc->pDatatype : L"") + L" status=" + StatusOf(port));
  if (Setting(L"FailStartDoc")) {
    ClosePrinter(port->printer);
    port->printer = nullptr;
    // Set after ClosePrinter, which could change the last error.
    SetLastError(ERROR_NOT_READY);
    return FALSE;
  }
  if (Setting(L"PassThrough") &&
      !port->below.pfnStartDocPort(port->below_port, printer, job, level, info)) {
    Record(L"below StartDocPort error=" + std::to_wstring(GetLastError()));
    return FALSE;
  }
  return TRUE;
}

BOOL WINAPI DoWritePort(HANDLE handle, LPBYTE data, DWORD size, LPDWORD written) {
  auto* port = static_cast<TestPort*>(handle);
  *written = 0;
  ++port->writes;
  // The check on the document name stops a chain: the pattern job comes through this monitor too,
  // and its first write would otherwise produce another one.
  if (port->writes == 1 && Setting(L"PatternJob") && port->document != L"Print Test Pattern")
    WritePatternJob(port->printer_name);
  const std::wstring head = L"WritePort job=" + std::to_wstring(port->job) + L" size=" + std::to_wstring(size);
  // The count is already at least 1 here, so an unset switch, read as 0, matches no write.
  if (port->writes == Setting(L"DeleteAtWrite")) {
    SetJobW(port->printer, port->job, 0, nullptr, JOB_CONTROL_DELETE);
    Record(head + L" deleted status=" + StatusOf(port));
    SetLastError(ERROR_PRINT_CANCELLED);
    return FALSE;
  }
  // Refused writes count as well: with FailWrites at 2, writes 1 and 2 fail and the third is
  // taken.
  if (port->writes <= Setting(L"FailWrites")) {
    Record(head + L" failed");
    SetLastError(ERROR_NOT_READY);
    return FALSE;
  }
  DWORD take = size;
  // A limit of 0 means no limit. With 4096, a write of 10000 bytes takes 4096 and reports that,
  // leaving 5904 for the caller to offer again.
  if (const DWORD limit = Setting(L"WriteLimit")) take = take < limit ? take : limit;
  // The port below may lower take further, so the file and the reported count hold what it really
  // accepted.
  if (Setting(L"PassThrough") && !port->below.pfnWritePort(port->below_port, data, take, &take)) {
    Record(head + L" below error=" + std::to_wstring(GetLastError()));
    return FALSE;
  }
  Append(L"job" + std::to_wstring(port->job) + L".bin", data, take);
  *written = take;
  Record(head + L" taken=" + std::to_wstring(take) + L" status=" + StatusOf(port));
  return TRUE;
}

// Goes straight to the port below whatever PassThrough says, and leaves no line in calls.txt.
BOOL WINAPI DoReadPort(HANDLE handle, LPBYTE buffer, DWORD size, LPDWORD read) {
  auto* port = static_cast<TestPort*>(handle);
  return port->below.pfnReadPort(port->below_port, buffer, size, read);
}

BOOL WINAPI DoEndDocPort(HANDLE handle) {
  auto* port = static_cast<TestPort*>(handle);
  Record(L"EndDocPort job=" + std::to_wstring(port->job) + L" status=" + StatusOf(port));
  if (Setting(L"PassThrough")) port->below.pfnEndDocPort(port->below_port);
  // This control code tells the spooler that the last page is out. It needs the printer handle, so
  // it comes before the close; the status is recorded on both sides of it to show the change.
  if (!Setting(L"NoEject")) {
    const BOOL ok = SetJobW(port->printer, port->job, 0, nullptr, JOB_CONTROL_LAST_PAGE_EJECTED);
    Record(L"Ejected ok=" + std::to_wstring(ok) + L" status=" + StatusOf(port));
  }
  if (port->printer) ClosePrinter(port->printer);
  port->printer = nullptr;
  return TRUE;
}

BOOL WINAPI DoClosePort(HANDLE handle) {
  auto* port = static_cast<TestPort*>(handle);
  Record(L"ClosePort " + port->name);
  // The port below is closed through the table kept in the TestPort, so this has to happen before
  // the delete.
  port->below.pfnClosePort(port->below_port);
  delete port;
  return TRUE;
}

}  // namespace

extern "C" LPMONITOREX WINAPI InitializePrintMonitor(LPWSTR root) {
  static MONITOREX table = {};
  // Setting and Record both look under this root, so it is set before either is used.
  g_root = root ? root : L"";
  // BadSize announces half the real size, to show what the host does with a table of the wrong
  // size.
  table.dwMonitorSize = Setting(L"BadSize") ? sizeof(MONITOR) / 2 : sizeof(MONITOR);
  table.Monitor.pfnOpenPortEx = &DoOpenPortEx;
  table.Monitor.pfnStartDocPort = &DoStartDocPort;
  table.Monitor.pfnWritePort = &DoWritePort;
  table.Monitor.pfnReadPort = &DoReadPort;
  table.Monitor.pfnEndDocPort = &DoEndDocPort;
  table.Monitor.pfnClosePort = &DoClosePort;
  Record(L"InitializePrintMonitor root=" + g_root);
  return &table;
}
