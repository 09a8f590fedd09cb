// Opening and closing device records, and their reads and writes.
#include "printer/devlib/shell/device_io.h"

#include "printer/devlib/core/device_io.h"
#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/core/status_packet.h"
#include "printer/devlib/core/wide_text.h"
#include "printer/devlib/shell/devlib_options.h"
#include "printer/devlib/shell/status.h"
#include "printer/devlib/shell/usb_path.h"
#include "shared/clock.h"
#include "shared/debug_print.h"

namespace langmon {
namespace {

constexpr std::uint32_t kOfflineDialog = 0x20000;
constexpr std::uint32_t kNoTimeOut = 0xFFFFFFFF;
constexpr DWORD kFirstReadDelayMs = 5;
// The longest a read of the device may stay pending (both kinds: a device
// that stops answering must not hold a caller for ever); the status
// monitor's wait for the port-free event and its failed attempts in a row.
constexpr std::uint32_t kPendingReadMs = 15500;
constexpr std::uint32_t kPortFreeMs = 1000;
constexpr int kStatusMonitorFailures = 5;
constexpr std::uint32_t kVirtualWaitStepMs = 250;
// In virtual time each step still gives the device this long in real time
// to answer: a busy machine delays a simulated device's reply by far more
// than a millisecond, and a read that gives up on it would take the
// device off-line.
constexpr DWORD kVirtualStepRealMs = 10;

bool IsHandle(void* h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

void CloseAndForget(void** handle) {
  if (IsHandle(*handle)) CloseHandle(*handle);
  *handle = INVALID_HANDLE_VALUE;
}

void CloseEvents(DVDATAREC* record) {
  CloseAndForget(&record->hBufferReadyEvent);
  CloseAndForget(&record->hNoAlertEvent);
  CloseAndForget(&record->hPortFreeEvent);
}

// Waits for `event` up to `ms` on the printer path's clock: in virtual time
// each short real wait counts as a step of virtual time.
bool WaitEvent(HANDLE event, std::uint32_t ms) {
  if (!clk::VirtualTime()) return WaitForSingleObject(event, ms) == WAIT_OBJECT_0;
  for (std::uint32_t waited = 0; waited < ms; waited += kVirtualWaitStepMs) {
    if (WaitForSingleObject(event, kVirtualStepRealMs) == WAIT_OBJECT_0) return true;
    clk::Sleep(kVirtualWaitStepMs);
  }
  return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

// A read on the overlapped read handle: one left pending past
// kPendingReadMs is cancelled and fails.
devio::Attempt OverlappedRead(HANDLE handle, std::uint8_t* buffer, std::uint32_t count) {
  OVERLAPPED overlapped = {};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (overlapped.hEvent == nullptr) return devio::Attempt{false, 0, static_cast<std::uint32_t>(GetLastError())};
  DWORD done = 0;
  BOOL ok = ReadFile(handle, buffer, count, &done, &overlapped);
  DWORD error = ok ? 0 : GetLastError();
  if (!ok && error == ERROR_IO_PENDING) {
    const bool ended = WaitEvent(overlapped.hEvent, kPendingReadMs);
    ok = ended && GetOverlappedResult(handle, &overlapped, &done, FALSE);
    error = ok ? 0 : (ended ? GetLastError() : static_cast<DWORD>(WAIT_TIMEOUT));
    if (!ok) {
      dbg::DebugPrint("ReadIn: GetOverlappedResult fail: BytesToRead %lu, BytesRead %lu, error %lu\n",
                      static_cast<unsigned long>(count), static_cast<unsigned long>(done),
                      static_cast<unsigned long>(error));
      CancelIo(handle);
      // The cancelled read still owns the buffer and the event until it ends.
      DWORD ignored = 0;
      GetOverlappedResult(handle, &overlapped, &ignored, TRUE);
      done = 0;
    }
  }
  CloseHandle(overlapped.hEvent);
  return devio::Attempt{ok != FALSE, done, ok ? 0u : static_cast<std::uint32_t>(error)};
}

// The record's transport: the port monitor below the job, or the handles.
class RecordTransport : public devio::Transport {
 public:
  explicit RecordTransport(DVDATAREC* record) : record_(record) {}

  devio::Attempt Read(std::uint8_t* buffer, std::uint32_t count) override {
    DWORD done = 0;
    SetLastError(ERROR_SUCCESS);
    BOOL ok = FALSE;
    if (UsesPortMonitor()) {
      CPort* port = record_->pPort;
      std::uint32_t got = 0;
      ok = port->monitor.pfnReadPort(port->hPort, buffer, count, &got);
      done = got;
    } else {
      return OverlappedRead(record_->hRead, buffer, count);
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

BOOL GetRWHandle(const wchar_t* devicePath, HANDLE* readHandle, HANDLE* writeHandle) {
  auto open = [&](DWORD flags) {
    return CreateFileW(devicePath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, flags, nullptr);
  };
  *writeHandle = open(0);
  *readHandle = open(FILE_FLAG_OVERLAPPED);
  if (IsHandle(*writeHandle) && IsHandle(*readHandle)) return TRUE;
  void* write = *writeHandle;
  void* read = *readHandle;
  CloseAndForget(&write);
  CloseAndForget(&read);
  *writeHandle = *readHandle = INVALID_HANDLE_VALUE;
  return FALSE;
}

BOOL InitDataRecord(DVDATAREC* record, const wchar_t* printerName, ::CPort* port) {
  record->wTransport = 0;
  record->hWrite = record->hRead = INVALID_HANDLE_VALUE;
  CopyWideCut(printerName, record->szPrinterName, dvrec::kPrinterNameChars);
  record->hBufferReadyEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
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
    if (!GetSymbolicLink(record->szPrinterName, path)) failure = "InitDataRecord: GetSymbolicLink fail\n";
    else if (!GetRWHandle(path, &read, &write)) failure = "InitDataRecord: GetRWHandle fail\n";
    if (failure != nullptr) {
      dbg::DebugPrint("%s", failure);
      CloseEvents(record);  // a record that never opened keeps nothing
      return FALSE;
    }
    record->hRead = read;
    record->hWrite = write;
    record->wTransport = dvrec::PT_DEVICE;
  }
  record->dwCaps[0] = record->dwCaps[1] = record->dwCaps[2] = 0;
  if (!StartLoader(record)) {
    dbg::DebugPrint("QVP_StartJob: StartLoader fail\n");
    CloseDataRecord(record);
    return FALSE;
  }
  return TRUE;
}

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
  if (record->dwOffline) WaitForDialog(kOfflineDialog, record, kNoTimeOut);
}

namespace {

// The status monitor's reads and writes take the port-free event (up to
// kPortFreeMs, then they go ahead) and give it back on every way out.
class PortFreeTurn {
 public:
  explicit PortFreeTurn(DVDATAREC* record) : record_(record) {
    if (StatusMonitorKind() && IsHandle(record->hPortFreeEvent)) WaitEvent(record->hPortFreeEvent, kPortFreeMs);
  }
  ~PortFreeTurn() {
    if (StatusMonitorKind() && IsHandle(record_->hPortFreeEvent)) SetEvent(record_->hPortFreeEvent);
  }
  PortFreeTurn(const PortFreeTurn&) = delete;
  PortFreeTurn& operator=(const PortFreeTurn&) = delete;

 private:
  DVDATAREC* record_;
};

int FailureLimit() { return StatusMonitorKind() ? kStatusMonitorFailures : devio::kMaxFailures; }

}  // namespace

// A job's record (the port monitor's) that has just lost its device says so
// in the shared job record at once: whoever waits for the job (a
// maintenance page) learns that the monitor ends it, and why, before the
// queue shows it gone. The status monitor's record, which reads the same
// shared record, leaves it alone.
void PublishLostDevice(DVDATAREC* record, bool wasOffline) {
  if (!wasOffline && record->dwOffline != 0 && (record->wTransport & dvrec::PT_PORTMON) &&
      record->pPageInfo != nullptr)
    UpdateErrorString(record, kOfflineDialog);
}

BOOL ReadIn(DVDATAREC* record, void* buffer, DWORD count) {
  bool ok = false;
  bool gaveUp = false;
  {
    PortFreeTurn turn(record);
    RecordTransport transport(record);
    devio::Path path;
    devio::Transport* usable = transport.Usable(&path);
    const bool wasOffline = record->dwOffline != 0;
    ok = devio::ReadIn(record, usable, path, static_cast<std::uint8_t*>(buffer), count, FailureLimit());
    gaveUp = !wasOffline && record->dwOffline != 0;
    PublishLostDevice(record, wasOffline);
  }
  // The status monitor stops the printer's own work when its link fails
  // (unless the record says not to); the write still finds the record on-line.
  if (StatusMonitorKind() && gaveUp && !record->dwNoPanelCancel) {
    record->dwOffline = 0;
    const cmdpkt::CommandPacket cancel = status::PanelCancelPacket();
    WriteOut(record, cancel.bytes, sizeof cancel.bytes);
    record->dwOffline = 1;
  }
  return ok ? TRUE : FALSE;
}

void SetRecordOffline(DVDATAREC* record) {
  const bool wasOffline = record->dwOffline != 0;
  record->dwOffline = 1;
  PublishLostDevice(record, wasOffline);
}

BOOL WriteOut(DVDATAREC* record, const void* data, DWORD count) {
  PortFreeTurn turn(record);
  RecordTransport transport(record);
  devio::Path path;
  devio::Transport* usable = transport.Usable(&path);
  const bool wasOffline = record->dwOffline != 0;
  const bool ok = devio::WriteOut(record, usable, path, static_cast<const std::uint8_t*>(data), count, FailureLimit());
  PublishLostDevice(record, wasOffline);
  return ok ? TRUE : FALSE;
}

}  // namespace langmon
