// The device library's platform under the portable protocol: reads and
// writes, the message box, the registry and printer data, events, threads.
#include <atomic>

#include "printer/devlib/core/alerts.h"
#include "printer/devlib/shell/admin_printer.h"
#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/devlib_options.h"
#include "printer/devlib/shell/setup_message_box.h"
#include "printer/devlib/shell/status.h"
#include "printer/devlib/shell/usb_path.h"
#include "shared/debug_print.h"
#include "shared/win/module_thread.h"

namespace langmon {
namespace {

// Connects the portable status protocol to Windows and to the job object: one Host object turns
// the protocol's requests into device transfers, message boxes, registry values, events and
// threads. What it must learn about a job, and how the alignment wizard is started, comes through
// function pointers that other modules store here. They are atomic because one thread may set them
// while another is inside the protocol. Each is loaded once into a local and then tested and
// called, so it cannot turn null between the test and the call.
std::atomic<void (*)(DVDATAREC*)> g_alignmentStarter{nullptr};
std::atomic<bool (*)(const DVDATAREC*)> g_stopProbe{nullptr};
std::atomic<bool (*)(const DVDATAREC*)> g_cancelProbe{nullptr};
std::atomic<JobAt (*)(const DVDATAREC*)> g_atProbe{nullptr};

// Win32 calls report a missing handle as null or as INVALID_HANDLE_VALUE, depending on the call,
// so both count as none.
bool IsHandle(void* h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// Passes no record on, so the thread holds no pointer to a job that may have ended.
DWORD OfflineThreadProc(void*) {
  proto::OfflineThread();
  return 0;
}

class Host : public DeviceHost {
 public:
  bool WriteOut(DVDATAREC* record, const std::uint8_t* data, std::uint32_t count) override {
    // The qualification is needed: a plain WriteOut would find this member first and call itself
    // without end. The same goes for ReadIn.
    return langmon::WriteOut(record, data, count) != FALSE;
  }
  bool ReadIn(DVDATAREC* record, std::uint8_t* buffer, std::uint32_t count) override {
    return langmon::ReadIn(record, buffer, count) != FALSE;
  }
  void WarnUser(const std::string& text) override {
    SetupMessageBox(nullptr, options::FromBytes(text).c_str(), nullptr, MB_OK | MB_ICONWARNING);
  }
  void StatusSeen(const std::uint8_t* status) override {
    UpdateSkipDialog(status);
    UpdateRegCartId(status);
  }
  void SetNoAlert(DVDATAREC* record, bool set) override { Signal(record->hNoAlertEvent, set); }
  void SetBufferReady(DVDATAREC* record, bool set) override { Signal(record->hBufferReadyEvent, set); }
  // The wait's result is dropped: the caller goes on after `ms` at the latest, and at once when
  // the record has no event.
  void TakePortFree(DVDATAREC* record, std::uint32_t ms) override {
    if (IsHandle(record->hPortFreeEvent)) WaitForSingleObject(record->hPortFreeEvent, ms);
  }
  void GivePortFree(DVDATAREC* record) override { Signal(record->hPortFreeEvent, true); }
  bool LoadAlignment(const DVDATAREC* record, dvrec::AlignValues* values) override {
    // The object lives until the return, so its handle stays valid during the registry call. A
    // null handle gives false and leaves `values` as it was.
    AdminPrinter printer(record);
    return printer.get() != nullptr && GetAlignmentFromReg(printer.get(), values);
  }
  bool StoreAlignment(const DVDATAREC* record, const dvrec::AlignValues& values) override {
    AdminPrinter printer(record);
    return printer.get() != nullptr && SetAlignmentToReg(printer.get(), values);
  }
  bool StoreDotCounts(const DVDATAREC* record, const values::DotCounts counts) override {
    AdminPrinter printer(record);
    return printer.get() != nullptr && SetDotCountsToReg(printer.get(), counts);
  }
  bool DeviceOpens(const DVDATAREC* record) override {
    // Opens a second record by printer name alone, without a port, so the caller's record is not
    // touched. Only a successful opening is closed.
    DVDATAREC probe = {};
    if (!InitDataRecord(&probe, record->szPrinterName, nullptr)) return false;
    dbg::DebugPrint("InitDataRecord: success\n");
    CloseDataRecord(&probe);
    return true;
  }
  void StartOfflineThread() override {
    // The off-line dialog waits for its answer on a thread that keeps this
    // library loaded: the job that raised it may end, and the monitor be
    // unloaded, before the user answers.
    if (!qwin::StartDetachedThread(OfflineThreadProc, nullptr))
      dbg::DebugPrint("WaitForDialog: CreateThread fail, error %lu\n", GetLastError());
  }
  void StartAlignmentThread(DVDATAREC* record) override {
    void (*start)(DVDATAREC*) = g_alignmentStarter.load();
    if (start != nullptr) start(record);
    else dbg::DebugPrint("StartAlignmentThread: no alignment wizard linked\n");
  }
  bool DevicePathResolves(const DVDATAREC* record) override {
    // With a null path the call only tells whether the printer's interface is present.
    return GetSymbolicLink(record->szPrinterName, nullptr) != FALSE;
  }
  bool StopRequested(const DVDATAREC* record) override {
    bool (*probe)(const DVDATAREC*) = g_stopProbe.load();
    return probe != nullptr && probe(record);
  }
  bool JobCancelled(const DVDATAREC* record) override {
    bool (*probe)(const DVDATAREC*) = g_cancelProbe.load();
    return probe != nullptr && probe(record);
  }
  JobAt WhereIsTheJob(const DVDATAREC* record) override {
    JobAt (*probe)(const DVDATAREC*) = g_atProbe.load();
    return probe != nullptr ? probe(record) : DeviceHost::WhereIsTheJob(record);
  }

 private:
  // A record without the event is passed over silently, so callers need no check of their own.
  static void Signal(void* event, bool set) {
    if (!IsHandle(event)) return;
    if (set) SetEvent(event);
    else ResetEvent(event);
  }
};

}  // namespace

DeviceHost& LibraryHost() {
  // Built on the first call; C++ makes that initialization happen once even when threads race for
  // it.
  static Host host;
  return host;
}

void SetAlignmentThreadStarter(void (*start)(DVDATAREC* record)) { g_alignmentStarter.store(start); }

// A null member brings back the default answer of its question.
void SetJobProbes(const JobProbes& probes) {
  g_stopProbe.store(probes.closing);
  g_cancelProbe.store(probes.cancelled);
  g_atProbe.store(probes.at);
}

}  // namespace langmon
