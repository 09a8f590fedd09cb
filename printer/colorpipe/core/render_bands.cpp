// Band records in rounds compressed on the host's workers, written in order.
#include "printer/colorpipe/core/render_bands.h"

#include <cstring>
#include <new>

#include "shared/debug_print.h"
#include "shared/memory.h"

namespace colorpipe::render {
namespace {

// WritePrinter on the job's printer handle, as the record writer sees it.
class PrinterWriter final : public tagstream::SpoolWriter {
 public:
  PrinterWriter(Host& host, void* printer) : host_(host), printer_(printer) {}
  tagstream::WriteResult WritePrinter(const void* data, std::uint32_t count) override {
    return host_.WritePrinter(printer_, data, count);
  }

 private:
  Host& host_;
  void* printer_;
};

}  // namespace

// Does not look at the held bands. A caller writing some other record must run FlushBands first,
// as WriteSettings and WriteMark do, or that record overtakes bands still waiting in the round.
bool WriteRecord(Host& host, CHRDATA* chr, std::uint32_t tag, const void* payload, std::uint32_t length) {
  PrinterWriter out(host, chr->hPrinter);
  return tagstream::OutputHeader(out, tag, payload, length);
}

namespace {

// Needs a non-null lpBandRecord that came from NewBandRecords, because the cast from the base
// buffer is unchecked.
BandRecords& Records(CHRDATA* chr) { return *static_cast<BandRecords*>(chr->lpBandRecord); }

// Runs on several threads at once without a lock: each call touches only its own slot's pending
// entry and record buffer. The status is stored because a job returns nothing; WriteEncoded reads
// it after all jobs are done.
void EncodeSlot(void* context, int slot) {
  BandRecords& records = *static_cast<BandRecords*>(context);
  BandRecords::Pending& p = records.pending[slot];
  p.status = records.RecordOf(slot).Encode(p.rect.left, p.rect.top, p.rect.right, p.rect.bottom, p.bits, p.count);
}

// The record of one encoded band, with CHR_WritePrinter's failure lines.
bool WriteEncoded(Host& host, CHRDATA* chr, int slot) {
  BandRecords& records = Records(chr);
  const tagstream::MidbBuffer& record = records.RecordOf(slot);
  const tagstream::MidbBuffer::Status status = records.pending[slot].status;
  chr->dwBandRecordSize = static_cast<std::uint32_t>(record.capacity());
  if (status == tagstream::MidbBuffer::Status::kTooLarge) dbg::DebugPrint("CreateCHRDATA: BIG_MALLOC fail\n");
  if (status != tagstream::MidbBuffer::Status::kOk) return false;
  if (!WriteRecord(host, chr, tagstream::TAG_MIDB, record.payload(), record.payloadLength())) {
    dbg::DebugPrint("CHR_WritePrinter: OutputHeader fail\n");
    return false;
  }
  return true;
}

}  // namespace

int RoundSize(int workers, std::uint32_t count) {
  const int n = workers < 1 ? 1 : (workers > kMaxBandWorkers ? kMaxBandWorkers : workers);
  // The first band of a round is free, hence the 1 +. With perBand at 12 MiB, fit is 1 + 24/12 =
  // 3, so 8 workers still get rounds of 3. Above 24 MiB the division gives 0 and bands go one at a
  // time.
  const std::uint64_t perBand = count + tagstream::MidbBufferCapacity(count);
  const std::uint64_t fit = 1 + kRoundBytes / perBand;
  return fit < static_cast<std::uint64_t>(n) ? static_cast<int>(fit) : n;
}

BandRecords::~BandRecords() {
  for (std::uint8_t* copy : copies_) mem::BigFree(copy);
}

// The copy buffer only grows and is reused by later rounds: after 100 bytes, a band of 80 fits and
// one of 120 reallocates. A failed allocation records size 0, so the next call tries again. A zero
// count on a slot without a buffer also returns null, which QueueBand treats as no room.
std::uint8_t* BandRecords::CopyFor(int slot, const std::uint8_t* bits, std::uint32_t count) {
  if (copyBytes_[slot] < count) {
    mem::BigFree(copies_[slot]);
    copies_[slot] = static_cast<std::uint8_t*>(mem::BigAlloc(count));
    copyBytes_[slot] = copies_[slot] ? count : 0;
    if (!copies_[slot]) return nullptr;
  }
  if (count) std::memcpy(copies_[slot], bits, count);
  return copies_[slot];
}

// Built by placement new in SmallAlloc memory, so it must be released through DeleteBandRecords
// and not with delete.
BandRecords* NewBandRecords() {
  void* buffer = mem::SmallAlloc(sizeof(BandRecords));
  return buffer ? new (buffer) BandRecords() : nullptr;
}

void DeleteBandRecords(tagstream::MidbBuffer* records) {
  if (!records) return;
  // The cast back to the derived type makes ~BandRecords run, which frees the slot copies.
  auto* own = static_cast<BandRecords*>(records);
  own->~BandRecords();
  mem::SmallFree(own);
}

bool FlushBands(Host& host, CHRDATA* chr) {
  if (!chr->lpBandRecord) return true;
  BandRecords& records = Records(chr);
  const int n = records.held;
  if (n == 0) return true;
  // Cleared before anything can fail, so no later flush sends these bands again or follows a
  // pointer to bits the caller has since reused.
  records.held = 0;
  if (n == 1)
    EncodeSlot(&records, 0);
  else
    host.RunJobs(n, EncodeSlot, &records);
  for (int slot = 0; slot < n; ++slot) {
    if (!WriteEncoded(host, chr, slot)) {
      // The bands after the failed one are dropped with it: the job ends here.
      chr->dwFlags |= chr::CHR_DEVICE_ABORT;
      return false;
    }
  }
  return true;
}

bool QueueBand(Host& host, CHRDATA* chr, const ChrBandRect& band, const std::uint8_t* bits, std::uint32_t count) {
  BandRecords& records = Records(chr);
  const int workers = RoundSize(host.BandWorkers(), count);
  int slot = records.held;
  const std::uint8_t* held = bits;
  // With rounds of 3, bands 0 and 1 are copied and band 2 goes straight from the caller's memory.
  // A band stays held only while slot + 1 is below the round size, at most 8, so slot never passes
  // 7.
  if (slot + 1 < workers) {
    // Not the round's last band: the caller reuses its bits once we return.
    held = records.CopyFor(slot, bits, count);
    if (!held) {
      // No room to hold it: the round so far goes out, and this band alone.
      if (!FlushBands(host, chr)) return false;
      // The flush emptied the round, so this band starts a new one at slot 0.
      slot = 0;
      held = bits;
    }
  }
  records.pending[slot] = {band, held, count, tagstream::MidbBuffer::Status::kOk};
  records.held = slot + 1;
  // The caller's own bits are valid only during this call, so the round must go out now.
  if (held == bits) return FlushBands(host, chr);
  return true;
}

}  // namespace colorpipe::render
