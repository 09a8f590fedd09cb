// The driver side's band records in rounds: up to one band per worker is
// held (a copy of its bits) until the round is full, the round's bands are
// compressed at once on the host's workers, and their MIDB records go out
// in band order, byte for byte what one band at a time writes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "printer/colorpipe/core/colorpipe_core.h"
#include "shared/chrdata.h"
#include "shared/tag_stream.h"

namespace colorpipe::render {

// Bands compressed at once, whatever the processors.
constexpr int kMaxBandWorkers = 8;
// What a round may hold beyond one band at a time (each further band a copy
// of its bits and a record buffer), so that the workers add no more than
// this to the host's memory: bands of an A4 600 dpi page (6 MB) go three to
// a round.
constexpr std::uint64_t kRoundBytes = 24u << 20;

// Bands to a round of `count`-byte bands: one per worker (1..8), no more than
// kRoundBytes holds.
int RoundSize(int workers, std::uint32_t count);

// The job's record buffer (CHRDATA's lpBandRecord is the first one) and the
// bands of the round being filled.
class BandRecords : public tagstream::MidbBuffer {
 public:
  BandRecords() = default;
  ~BandRecords();

  struct Pending {
    ChrBandRect rect;
    const std::uint8_t* bits;  // a held copy, or the caller's bits for the round's last band
    std::uint32_t count;
    tagstream::MidbBuffer::Status status;
  };

  tagstream::MidbBuffer& RecordOf(int slot) { return slot == 0 ? *this : extra_[slot - 1]; }
  // The slot's copy of `count` bytes; null when it cannot be allocated.
  std::uint8_t* CopyFor(int slot, const std::uint8_t* bits, std::uint32_t count);

  Pending pending[kMaxBandWorkers] = {};
  int held = 0;

 private:
  tagstream::MidbBuffer extra_[kMaxBandWorkers - 1];
  std::uint8_t* copies_[kMaxBandWorkers] = {};
  std::size_t copyBytes_[kMaxBandWorkers] = {};
};

BandRecords* NewBandRecords();
void DeleteBandRecords(tagstream::MidbBuffer* records);

// One band into the round (landscape rows already shifted); a full round
// goes out. False after the failure lines of the band that failed, which
// ends the job as a failed record write does.
bool QueueBand(Host& host, CHRDATA* chr, const ChrBandRect& band, const std::uint8_t* bits, std::uint32_t count);
// One record of the spool stream through the job's printer handle.
bool WriteRecord(Host& host, CHRDATA* chr, std::uint32_t tag, const void* payload, std::uint32_t length);

// Writes the held bands out; before any other record and at the page's
// and document's end.
bool FlushBands(Host& host, CHRDATA* chr);

}  // namespace colorpipe::render
