// libFuzzer target: device replies through the status monitor's stand-alone
// check (its status reads with the faulty-cartridge masks, the abort check,
// the cartridge and ink checks, the paper dialogs and panel commands). The
// first byte picks the dialogs' answer (1 or 2); the rest is cut into the
// 56-byte blocks the device answers in turn, a read past the end fails.
// Each check's status then goes through the cycle's reaction (progress
// dialogs, new-cartridge question, card and camera messages) with the card
// reader and camera port present. Every path must end, the record's flags
// keep only the check's and the cycle's bits, and the job data is attached
// only while a progress dialog is open.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "fuzz/langmon_block_device.h"
#include "printer/devlib/core/library.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/msg_interface.h"
#include "printer/status/inkwatch/core/stand_alone.h"
#include "printer/status/inkwatch/core/status_events.h"
#include "shared/clock.h"
#include "shared/page_info.h"

namespace {

// The cycle's services do nothing: the maintenance flows end at once.
class QuietServices : public inkwatch::CycleServices {
 public:
  void AttachJobData(DVDATAREC* record) override { record->pPageInfo = &jobData_; }
  void ReleaseJobData(DVDATAREC* record) override { record->pPageInfo = nullptr; }
  bool SetupRunning() override { return false; }
  int AlignHeadJob(DVDATAREC*) override { return 2; }
  int CleanNozzleJob(DVDATAREC*) override { return 1; }
  void MaintenanceWizard(DVDATAREC*) override {}
  void AlignThroughLangmon(DVDATAREC*) override {}

 private:
  PageInfo jobData_ = {};
};

constexpr std::uint32_t kCheckBits = 0x2FF;
constexpr std::uint32_t kCycleBits = 0x100 | 0x3F0000 | 0xF000000;

bool IsProgress(std::uint32_t msgId) {
  return msgId == inkwatch::cycle_id::kCleaningProgress || msgId == inkwatch::cycle_id::kAlignProgress;
}

}  // namespace

// ASan's quarantine of freed blocks (256 MB of them by default) fills here
// with libFuzzer's copy of each input and the check's few small blocks; as
// the mix of their sizes shifts with the corpus the allocator maps more for
// it, and the resident size steps up by tens of MB with nothing kept. One
// input frees at most some 20 KB, so 1 MB still holds every block freed in
// it and in dozens of inputs before: a use after free within an input, or
// in the next, is still caught. ASAN_OPTIONS overrides it.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=1"; }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const qfuzz::HeapWatch watch;
  if (size == 0) return 0;
  static const bool setUp = (langmon::SetUpLibrary(langmon::kStatusMonitorLibrary), clk::UseVirtualTime(true), true);
  (void)setUp;
  langmon::msgdlg::UseScript(data[0] & 1 ? "* 1" : "* 2", langmon::msgdlg::ScriptLogging::kNone);
  DVDATAREC record = {};
  record.wTransport = dvrec::PT_DEVICE;
  record.wModel = 0x40;
  record.dwCaps[1] = record.dwCaps[2] = 1;
  QuietServices services;
  inkwatch::CycleDialog open;
  for (int round = 0; round < 2; ++round) {  // the flags carry over to a second check
    lmfuzz::BlockDevice device(data + 1, size - 1);
    std::uint8_t status[1024] = {};
    record.dwOffline = 0;
    if (inkwatch::CheckStatusInStandAlone(&record, status, device))
      inkwatch::ReactToStatus(&record, status, &open, device, services);
    if (record.dwStandAloneFlags & ~(kCheckBits | kCycleBits)) std::abort();
    if (open.jobDataAttached != IsProgress(open.msgId) || (record.pPageInfo != nullptr) != open.jobDataAttached)
      std::abort();
  }
  inkwatch::CloseCycleDialog(&open, &record, services);
  if (record.pPageInfo != nullptr) std::abort();
  langmon::msgdlg::ClearScript();
  return 0;
}
