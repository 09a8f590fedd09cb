// libFuzzer target: device replies through the status protocol (GetStatus
// with its alerts and prefixed replies, the status thread's round, the
// alignment and dot-counter queries and their decoders). The input is cut
// into 56-byte blocks the device answers in turn; a read past the end
// fails. Every path must end without touching memory beyond the blocks, and
// decoded alignment values must lie in their ranges.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/langmon_block_device.h"
#include "printer/devlib/core/alerts.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/status_protocol.h"
#include "shared/clock.h"

namespace {

bool InRange(const dvrec::AlignValues& v) {
  return v.a >= 1 && v.a <= 16 && v.b >= 1 && v.b <= 16 && v.c >= 1 && v.c <= 32 && v.d >= 1 && v.d <= 16;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool scripted = langmon::msgdlg::UseScript("* 2", langmon::msgdlg::ScriptLogging::kNone);
  (void)scripted;
  clk::UseVirtualTime(true);
  DVDATAREC record = {};
  record.wTransport = dvrec::PT_DEVICE;
  record.wModel = 0x40;
  std::uint8_t status[56];
  bool handled = true;
  {
    lmfuzz::BlockDevice device(data, size);
    langmon::proto::GetStatus(&record, status, sizeof status, &handled, device);
  }
  {
    lmfuzz::BlockDevice device(data, size);
    record.dwOffline = 0;
    langmon::proto::CheckStatusInPrinting(&record, device);
  }
  {
    lmfuzz::BlockDevice device(data, size);
    record.dwOffline = 0;
    dvrec::AlignValues v = dvrec::kDefaultAlign;
    if (langmon::proto::MFP_QueryAlignment(&record, &v, device) && !InRange(v)) std::abort();
  }
  {
    lmfuzz::BlockDevice device(data, size);
    record.dwOffline = 0;
    langmon::values::DotCounts counts = {};
    langmon::proto::MFP_QueryDotCounts(&record, counts, (size & 1) != 0, device);
  }
  return 0;
}
