// libFuzzer target: device replies through the status monitor's stand-alone
// check (its status reads with the faulty-cartridge masks, the abort check,
// the cartridge and ink checks, the paper dialogs and panel commands). The
// first byte picks the dialogs' answer (1 or 2); the rest is cut into the
// 56-byte blocks the device answers in turn, a read past the end fails.
// Every path must end, and the record's flags keep only the check's bits.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/langmon_block_device.h"
#include "printer/langmon/core/msg_dialogs.h"
#include "printer/langmon/core/msg_interface.h"
#include "printer/status/inkwatch/core/stand_alone.h"
#include "shared/clock.h"

namespace {

class MonitorDevice : public lmfuzz::BlockDevice {
 public:
  using BlockDevice::BlockDevice;
  bool StatusMonitorBuild() const override { return true; }
};

constexpr std::uint32_t kCheckBits = 0x2FF;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  static const bool setUp = (langmon::msgdlg::EnableStatusMonitorBuild(true), clk::UseVirtualTime(true), true);
  (void)setUp;
  langmon::msgdlg::UseScript(data[0] & 1 ? "* 1" : "* 2");
  DVDATAREC record = {};
  record.wTransport = dvrec::PT_DEVICE;
  record.wModel = 0x40;
  for (int round = 0; round < 2; ++round) {  // the flags carry over to a second check
    MonitorDevice device(data + 1, size - 1);
    std::uint8_t status[1024] = {};
    record.dwOffline = 0;
    inkwatch::CheckStatusInStandAlone(&record, status, device);
    if (record.dwStandAloneFlags & ~kCheckBits) std::abort();
  }
  langmon::msgdlg::ClearScript();
  return 0;
}
