// libFuzzer target: device replies through the printer information exchange
// (information replies, alerts, flow control, short and odd blocks). The
// input is cut into 56-byte blocks the device answers in turn; a read past
// the end fails. The exchange must end without touching memory beyond the
// blocks, and a model word it sets must be one of the three it knows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/langmon_block_device.h"
#include "printer/devlib/core/printer_info.h"
#include "shared/clock.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  clk::UseVirtualTime(true);
  DVDATAREC record = {};
  lmfuzz::BlockDevice device(data, size);
  const bool ok = langmon::info::ProcessPrinterInfo(&record, device);
  if (ok && record.wModel != langmon::info::kFinch1 && record.wModel != langmon::info::kFinch2 &&
      record.wModel != langmon::info::kFinch2Full)
    std::abort();
  if (size >= 56) (void)langmon::info::DecideModel(data);
  return 0;
}
