// libFuzzer target: device replies through the printer information exchange
// (information replies, alerts, flow control, short and odd blocks). The
// input is cut into 56-byte blocks the device answers in turn; a read past
// the end fails. The exchange must end without touching memory beyond the
// blocks, and a model word it sets must be one of the three it knows.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "printer/langmon/core/printer_info.h"
#include "shared/clock.h"

namespace {

class BlockDevice : public langmon::info::Device {
 public:
  BlockDevice(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool WriteOut(DVDATAREC*, const std::uint8_t*, std::uint32_t) override { return true; }
  bool ReadIn(DVDATAREC*, std::uint8_t* buffer, std::uint32_t count) override {
    if (at_ >= size_) return false;
    std::memset(buffer, 0, count);
    const std::size_t n = size_ - at_ < count ? size_ - at_ : count;
    std::memcpy(buffer, data_ + at_, n);
    at_ += count;
    return true;
  }
  void WarnUser(const std::string&) override {}

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  clk::UseVirtualTime(true);
  DVDATAREC record = {};
  BlockDevice device(data, size);
  const bool ok = langmon::info::ProcessPrinterInfo(&record, device);
  if (ok && record.wModel != langmon::info::kFinch1 && record.wModel != langmon::info::kFinch2 &&
      record.wModel != langmon::info::kFinch2Full)
    std::abort();
  if (size >= 56) (void)langmon::info::DecideModel(data);
  return 0;
}
