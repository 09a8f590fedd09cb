// Opening and closing device records, and their reads and writes.
#include "printer/langmon/shell/device_io.h"

#include "printer/langmon/core/device_io.h"
#include "printer/langmon/core/wide_text.h"
#include "printer/langmon/shell/status.h"
#include "printer/langmon/shell/usb_path.h"
#include "shared/debug_print.h"

namespace langmon {
namespace {

// Sets up a device record, moves bytes through it and closes it again. InitDataRecord picks the
// transport, either the port monitor of a given port or a pair of handles opened on the printer's
// symbolic link, and notes it in wTransport. ReadIn and WriteOut wrap the record in a
// RecordTransport for the one call and leave the transfer to the devio functions. CloseDataRecord
// goes by the same wTransport bits to decide what to release.
constexpr std::uint32_t kOfflineDialog = 0x20000;
constexpr std::uint32_t kNoTimeOut = 0xFFFFFFFF;
constexpr DWORD kFirstReadDelayMs = 5;

// Both values mean no handle: CreateEventW fails with null, CreateFileW with INVALID_HANDLE_VALUE.
bool IsHandle(void* h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// Leaves INVALID_HANDLE_VALUE behind, so closing the same field twice does nothing the second
// time.
void CloseAndForget(void** handle) {
  if (IsHandle(*handle)) CloseHandle(*handle);
  *handle = INVALID_HANDLE_VALUE;
}

void CloseEvents(DVDATAREC* record) {
  CloseAndForget(&record->hBufferReadyEvent);
  CloseAndForget(&record->hNoAlertEvent);
  CloseAndForget(&record->hPortFreeEvent);
}

// The record's transport: the port monitor below the job, or the handles.
class RecordTransport : public devio::Transport {
 public:
  explicit RecordTransport(DVDATAREC* record) : record_(record) {}

  devio::Attempt Read(std::uint8_t* buffer, std::uint32_t count) override {
    DWORD done = 0;
    // Clears the thread's last error first, so a failing port monitor that sets none yields 0 and
    // not a stale code from an earlier call.
    SetLastError(ERROR_SUCCESS);
    BOOL ok = FALSE;
    if (UsesPortMonitor()) {
      CPort* port = record_->pPort;
      std::uint32_t got = 0;
      ok = port->monitor.pfnReadPort(port->hPort, buffer, count, &got);
      done = got;
    } else {
      ok = ReadFile(record_->hRead, buffer, count, &done, nullptr);
    }
    return devio::Attempt{ok != FALSE, done, ok ? 0u : static_cast<std::uint32_t>(GetLastError())};
  }

  devio::Attempt Write(const std::uint8_t* data, std::uint32_t count) override {
    DWORD done = 0;
    SetLastError(ERROR_SUCCESS);
    BOOL ok = FALSE;
    if (UsesPortMonitor()) {
      CPort* port = record_->pPort;
      std::uint32_t wrote = 0;
      // The cast is there because the monitor's write function takes a non-const buffer.
      ok = port->monitor.pfnWritePort(port->hPort, const_cast<std::uint8_t*>(data), count, &wrote);
      done = wrote;
    } else {
      ok = WriteFile(record_->hWrite, data, count, &done, nullptr);
    }
    return devio::Attempt{ok != FALSE, done, ok ? 0u : static_cast<std::uint32_t>(GetLastError())};
  }

  bool LinkPresent() override { return GetSymbolicLink(record_->szPrinterName, nullptr) != FALSE; }

  bool UsesPortMonitor() const { return (record_->wTransport & dvrec::PT_PORTMON) != 0; }

  // The transport the record has, or null.
  devio::Transport* Usable(devio::Path* path) {
    // The port monitor bit is tested first. The path is filled in even when the result is null, so
    // the devio functions still learn which kind of transport was missing.
    if (UsesPortMonitor()) {
      CPort* port = record_->pPort;
      *path = devio::Path::kPortMonitor;
      return port != nullptr && port->monitor.pfnReadPort != nullptr && port->monitor.pfnWritePort != nullptr
                 ? this
                 : nullptr;
    }
    *path = devio::Path::kDevice;
    return (record_->wTransport & dvrec::PT_DEVICE) ? this : nullptr;
  }

 private:
  DVDATAREC* record_;
};

}  // namespace

// Opens the device twice, once for each direction; the share flags let the second open succeed
// while the first handle is held. It is both or neither: if only the write handle opens, it is
// closed and both outputs become INVALID_HANDLE_VALUE.
BOOL GetRWHandle(const wchar_t* devicePath, HANDLE* readHandle, HANDLE* writeHandle) {
  auto open = [&] {
    return CreateFileW(devicePath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
  };
  *writeHandle = open();
  *readHandle = open();
  if (IsHandle(*writeHandle) && IsHandle(*readHandle)) return TRUE;
  void* write = *writeHandle;
  void* read = *readHandle;
  CloseAndForget(&write);
  CloseAndForget(&read);
  *writeHandle = *readHandle = INVALID_HANDLE_VALUE;
  return FALSE;
}

// Overwrites the handle fields without closing them, so the record must not hold open ones. On
// failure the events and handles made here are closed again.
BOOL InitDataRecord(DVDATAREC* record, const wchar_t* printerName, CPort* port) {
  record->wTransport = 0;
  record->hWrite = record->hRead = INVALID_HANDLE_VALUE;
  CopyWideCut(printerName, record->szPrinterName, dvrec::kPrinterNameChars);
  record->hBufferReadyEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  // Each event is made only if the one before it was, so the single null test on the last covers
  // all three. The first two are manual-reset, the third auto-reset, which lets one waiter through
  // per signal; all start signalled.
  record->hNoAlertEvent = record->hBufferReadyEvent ? CreateEventW(nullptr, TRUE, TRUE, nullptr) : nullptr;
  record->hPortFreeEvent = record->hNoAlertEvent ? CreateEventW(nullptr, FALSE, TRUE, nullptr) : nullptr;
  if (record->hPortFreeEvent == nullptr) {
    dbg::DebugPrint("InitDataRecord: CreateEvent fail\n");
    CloseEvents(record);
    return FALSE;
  }
  record->dwReadDelayOn = 1;
  record->dwReadDelay = kFirstReadDelayMs;
  record->dwOffline = 0;
  record->dwDeviceAbort = 0;
  if (port != nullptr) {
    record->pPort = port;
    record->wTransport = (port->dwFlags & cport::PH_WRITE2PRN) ? dvrec::PT_PRNFILE : dvrec::PT_PORTMON;
  } else {
    wchar_t path[usbreg::kSymbolicLinkChars];
    HANDLE read = INVALID_HANDLE_VALUE, write = INVALID_HANDLE_VALUE;
    const char* failure = nullptr;
    // The lookup uses the name as cut to fit the record, the same one LinkPresent asks for later.
    if (!GetSymbolicLink(record->szPrinterName, path)) failure = "InitDataRecord: GetSymbolicLink fail\n";
    else if (!GetRWHandle(path, &read, &write)) failure = "InitDataRecord: GetRWHandle fail\n";
    if (failure != nullptr) {
      dbg::DebugPrint("%s", failure);
      CloseEvents(record);  // a record that never opened keeps nothing
      return FALSE;
    }
    record->hRead = read;
    record->hWrite = write;
    // Set only once both handles are stored, because CloseDataRecord closes them on the strength
    // of this bit.
    record->wTransport = dvrec::PT_DEVICE;
  }
  record->dwCaps[0] = record->dwCaps[1] = record->dwCaps[2] = 0;
  if (!StartLoader(record)) {
    dbg::DebugPrint("QVP_StartJob: StartLoader fail\n");
    // By now the transport is in place, so the full close is needed here and not just CloseEvents.
    CloseDataRecord(record);
    return FALSE;
  }
  return TRUE;
}

// Clears each transport bit as it releases what belongs to it, so a repeated call skips that part.
// The port is only forgotten, not closed: it belongs to the caller.
void CloseDataRecord(DVDATAREC* record) {
  if (record->wTransport & dvrec::PT_DEVICE) {
    record->wTransport &= static_cast<std::uint16_t>(~dvrec::PT_DEVICE);
    CloseAndForget(&record->hWrite);
    CloseAndForget(&record->hRead);
  }
  if (record->wTransport & dvrec::PT_PORTMON) {
    record->wTransport &= static_cast<std::uint16_t>(~dvrec::PT_PORTMON);
    record->pPort = nullptr;
  }
  CloseEvents(record);
  // Waits without a time limit for the offline dialog, so closing can block; the record is handed
  // over and must stay valid until this returns.
  if (record->dwOffline) WaitForDialog(kOfflineDialog, record, kNoTimeOut);
}

BOOL ReadIn(DVDATAREC* record, void* buffer, DWORD count) {
  RecordTransport transport(record);
  devio::Path path;
  // May be null; devio::ReadIn is still called and gets the path along with it.
  devio::Transport* usable = transport.Usable(&path);
  return devio::ReadIn(record, usable, path, static_cast<std::uint8_t*>(buffer), count) ? TRUE : FALSE;
}

BOOL WriteOut(DVDATAREC* record, const void* data, DWORD count) {
  RecordTransport transport(record);
  devio::Path path;
  devio::Transport* usable = transport.Usable(&path);
  return devio::WriteOut(record, usable, path, static_cast<const std::uint8_t*>(data), count) ? TRUE : FALSE;
}

}  // namespace langmon
