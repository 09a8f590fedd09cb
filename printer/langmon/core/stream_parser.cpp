// The stream parser: parse buffers, spool records and command packets.
#include "printer/langmon/core/stream_parser.h"

#include <cstring>

#include <zlib.h>

#include "shared/command_packet.h"
#include "shared/debug_print.h"
#include "shared/le_bytes.h"
#include "shared/memory.h"
#include "shared/quick_inflate.h"
#include "shared/quince_devmode.h"

namespace parse {
namespace {

// A record's header is a four-byte tag and a four-byte length. The same 8 bytes are the least
// either walk below looks at.
constexpr std::uint32_t kHeader = 8;
// Written in place of the stream's own packets when a cancelled pattern job is ended early.
constexpr std::uint8_t kEndJob[8] = {0x1B, 0x62, 0, 0, 0, 0, 0, 0x62};

unsigned long UL(std::uint64_t v) { return static_cast<unsigned long>(v); }

// Total bytes of the record at `data` by its header, or 0 when the tag is not
// a record's.
std::uint64_t RecordLength(const std::uint8_t* data) {
  const std::uint32_t tag = le::LoadU32(data);
  if (!tagstream::IsKnownTag(tag)) return 0;
  // Fixed records are as long as their kind (a wrong length field is an
  // error once they are there); DVMD (wide or ANSI) and MIDB by their
  // length field.
  const std::int64_t fixed = tagstream::FixedPayloadLength(tag);
  // DVMD is left out although its tag may have a fixed length, because the ANSI form has another
  // size.
  if (fixed >= 0 && tag != tagstream::TAG_DVMD) return kHeader + static_cast<std::uint64_t>(fixed);
  // Added in 64 bits: a length field of 0xFFFFFFFF must come out as a huge record to refuse, not
  // wrap to 7.
  return std::uint64_t{kHeader} + le::LoadU32(data + 4);
}

// The old block is freed only after the new one is filled, so a failed allocation leaves the held
// bytes intact. The capacity is 32 bits wide; the caller checks that need fits.
bool GrowTo(Buffer& b, std::uint64_t need) {
  if (b.capacity >= need) return true;
  auto* block = static_cast<std::uint8_t*>(mem::BigAlloc(static_cast<std::size_t>(need)));
  if (!block) return false;
  if (b.held) std::memcpy(block, b.address, b.held);
  mem::BigFree(b.address);
  b.address = block;
  b.capacity = static_cast<std::uint32_t>(need);
  return true;
}

// Inflates a band into the job's inflate buffer (grown to the raw size).
// false after the debug line and the box.
bool InflateBand(State& state, JobActions& job, const std::uint8_t* payload, const tagstream::MidbHeader& h) {
  // The buffer is kept from band to band and only grows. Its old content is not copied, as each
  // band is written from the start.
  if (state.inflateSize < h.rawSize) {
    auto* block = static_cast<std::uint8_t*>(mem::BigAlloc(h.rawSize));
    if (!block) {
      dbg::DebugPrint("ParseTag: BIG_MALLOC fail\n");
      return false;
    }
    mem::BigFree(state.inflate);
    state.inflate = block;
    state.inflateSize = h.rawSize;
  }
  // The fast inflate takes every sound band (adler-32 checked); zlib
  // answers for the rest, with the lines and the box below.
  if (qinflate::InflateExact(payload + sizeof(tagstream::MidbHeader), h.storedSize, state.inflate, h.rawSize))
    return true;
  // zlib starts over from the first compressed byte, so whatever the fast attempt left in the
  // buffer is overwritten.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) {
    dbg::DebugPrint("ParseTag: uncompress fail\n");
    job.InflateFailedBox();
    return false;
  }
  // zlib declares its input pointer without const; inflate only reads from it.
  z.next_in = const_cast<Bytef*>(payload + sizeof(tagstream::MidbHeader));
  z.avail_in = h.storedSize;
  z.next_out = state.inflate;
  // The limit is the band's raw size, which the buffer is sure to hold, so a longer stream stops
  // here instead of running past the end.
  z.avail_out = h.rawSize;
  int rc = inflate(&z, Z_FINISH);
  std::uint64_t out = z.total_out;
  // A stream with output left when the band is full is counted to its end
  // (at most one band more) for the line.
  if (rc == Z_BUF_ERROR && z.avail_out == 0) {
    // The surplus output is thrown away; only total_out matters. The loop's bound keeps a tiny
    // stream with enormous output from being inflated to its end.
    std::uint8_t scratch[4096];
    do {
      z.next_out = scratch;
      z.avail_out = sizeof scratch;
      rc = inflate(&z, Z_FINISH);
    } while (rc == Z_BUF_ERROR && z.avail_out == 0 && z.total_out <= 2ull * h.rawSize);
    out = z.total_out;
  }
  inflateEnd(&z);
  // Separates a broken stream from a wrong size. For a raw size of 1000, data that breaks off at
  // 400 fails here, while a stream ending properly at 400, or one running on to 1500, goes to the
  // size message below.
  if (rc != Z_STREAM_END && out <= h.rawSize) {
    dbg::DebugPrint("ParseTag: uncompress fail\n");
    job.InflateFailedBox();
    return false;
  }
  if (out != h.rawSize) {
    dbg::DebugPrint("ParseTag: uncompress size not match, expected %lu, actural %lu\n", UL(h.rawSize), UL(out));
    job.InflateFailedBox();
    return false;
  }
  return true;
}

bool ParseBand(State& state, JobActions& job, const std::uint8_t* payload, std::uint32_t length) {
  tagstream::MidbHeader h;
  const tagstream::MidbStatus status = tagstream::ReadMidbHeader(payload, length, &h);
  if (status != tagstream::MidbStatus::kOk) {
    dbg::DebugPrint("ParseTag: bad MIDB record, %s\n", tagstream::MidbStatusText(status));
    return false;
  }
  const std::uint8_t* bits = payload + sizeof(tagstream::MidbHeader);
  // Equal sizes mean the band is stored uncompressed, and its bits are used straight from the
  // payload without a copy.
  if (h.storedSize != h.rawSize) {
    if (!InflateBand(state, job, payload, h)) return false;
    bits = state.inflate;
  }
  if (!job.WriteBand(payload, bits, h.rawSize)) {
    dbg::DebugPrint("ParseTag: CHR_WritePrinter fail\n");
    return false;
  }
  return true;
}

bool SaveJobMode(State& state, const std::uint8_t* record) {
  // The length field is checked here with its own messages, which is why OneRecord exempts this
  // tag from its general check.
  if (le::LoadU32(record + 4) != 4) {
    dbg::DebugPrint("SaveTagData: Size not match\n");
    dbg::DebugPrint("ParseTag: SaveTagData fail for TAG_JOB\n");
    return false;
  }
  const std::uint32_t mode = le::LoadU32(record + 8);
  state.jobMode = mode;
  if (!(mode & (tagstream::kJobModePrint | tagstream::kJobModePattern))) {
    dbg::DebugPrint("ParseTag: Mode is wrong\n");
    return false;
  }
  return true;
}

// The converted settings live on the stack, so ResetSettings gets a full-size record whichever
// form the stream carried.
bool ParseSettings(JobActions& job, const std::uint8_t* payload, std::uint32_t length) {
  std::uint8_t settings[devmode::kRecordSize];
  if (!ConvertDevmode(settings, payload, length)) {
    dbg::DebugPrint("ParseTag: ConvertDevmode fail\n");
    return false;
  }
  return job.ResetSettings(settings);
}

// kWait (the rest has not arrived) and kNotRecord (perhaps a command packet) both stop the record
// walk without an error; only kFail ends the job's parsing.
enum class Step { kDone, kWait, kNotRecord, kFail };

// One record at data (at least 8 bytes): what it did and its length.
Step OneRecord(State& state, JobActions& job, const std::uint8_t* data, std::uint32_t length, bool copy,
               std::uint32_t* used) {
  const std::uint32_t tag = le::LoadU32(data);
  const std::uint64_t whole = RecordLength(data);
  if (whole == 0) return Step::kNotRecord;
  // Tested before the wait below. A record too long to hold would otherwise be waited for while
  // the buffer kept growing.
  if (whole > kMaxHeld) {
    dbg::DebugPrint("ParseTag: record %s of %lu bytes refused\n", tagstream::TagName(tag), UL(whole));
    return Step::kFail;
  }
  if (whole > length) return Step::kWait;
  *used = static_cast<std::uint32_t>(whole);
  const std::uint8_t* payload = data + kHeader;
  const std::uint32_t size = static_cast<std::uint32_t>(whole - kHeader);
  // Matters for the fixed kinds, whose size came from the tag and not from this field. For DVMD
  // and MIDB the two agree by construction.
  if (tag != tagstream::TAG_JOB && le::LoadU32(data + 4) != size) {
    dbg::DebugPrint("ParseTag: record %s with length %lu refused\n", tagstream::TagName(tag),
                    UL(le::LoadU32(data + 4)));
    return Step::kFail;
  }
  bool ok = true;
  switch (tag) {
    case tagstream::TAG_JOB:
      ok = SaveJobMode(state, data);
      break;
    case tagstream::TAG_DVMD:
      ok = ParseSettings(job, payload, size);
      break;
    case tagstream::TAG_CDTS:
      ok = job.StartDocument();
      break;
    case tagstream::TAG_STPG:
      ok = job.StartPage(copy);
      break;
    case tagstream::TAG_MIDB:
      job.TotalPages();
      ok = ParseBand(state, job, payload, size);
      break;
    case tagstream::TAG_ENPG:
      ok = job.EndPage(copy);
      break;
    case tagstream::TAG_CDNE:
      ok = job.EndDocument();
      break;
    case tagstream::TAG_PATN:
      ok = job.PlayPattern(le::LoadU32(payload));
      break;
    default:
      // The tag is known but not handled here. ParseTag advances only on kDone, so the bytes stay
      // for the command walk.
      return Step::kNotRecord;
  }
  return ok ? Step::kDone : Step::kFail;
}

bool WritePacket(JobActions& job, const std::uint8_t* data, std::uint32_t length, bool copy) {
  if (job.WriteDown(data, length, copy)) return true;
  dbg::DebugPrint("ParseCommand: WriteDown fail\n");
  return false;
}

// A pattern job's packet. kFail ends the walk with FALSE.
Step PatternPacket(JobActions& job, const std::uint8_t* data, std::uint32_t length, bool copy) {
  const std::uint8_t cmd = data[1];
  // A cancelled pattern job is wound down rather than cut off: a pending replay or an ejected
  // sheet ends it with the end-job packet, and until then just eject, begin and end packets are
  // passed on.
  if (job.CancelRequested()) {
    if (job.ReplayPending()) {
      // Cleared before the write, so the pending replay is answered once.
      job.ClearReplayPending();
      WritePacket(job, kEndJob, sizeof kEndJob, false);
      return Step::kFail;
    }
    if (job.Ejected()) {
      WritePacket(job, kEndJob, sizeof kEndJob, false);
      return Step::kFail;
    }
    if (cmd != cmdpkt::CMD_PAPER_EJECT && cmd != cmdpkt::CMD_BEGIN_JOB && cmd != cmdpkt::CMD_END_JOB) {
      // Dropped packets count as done, so the walk goes on past them to the eject packet.
      return Step::kDone;
    }
    if (!WritePacket(job, data, length, copy)) return Step::kFail;
    // Reported only once the packet is written; a failed write returns before this.
    if (cmd == cmdpkt::CMD_PAPER_EJECT) job.PaperEjected();
    return Step::kDone;
  }
  if (!WritePacket(job, data, length, copy)) return Step::kFail;
  if (cmd == cmdpkt::CMD_PAPER_LOAD) job.PaperLoaded();
  if (cmd == cmdpkt::CMD_PAPER_EJECT) job.PaperEjected();
  return Step::kDone;
}

// Runs for every whole packet, also for those later dropped, so row counts and maintenance follow
// the stream and not what reaches the device.
void SizingEffects(JobActions& job, const std::uint8_t* p) {
  switch (p[1]) {
    case cmdpkt::CMD_LINE_FEED:
      job.AddRowsDone(cmdpkt::GetBE16(p + 3));
      break;
    case cmdpkt::CMD_SWATH_ADVANCE:
      job.AddRowsDone(cmdpkt::GetBE16(p + 5));
      break;
    case cmdpkt::CMD_SPIT:
      // A spit packet with both bytes zero does not count as maintenance.
      if (p[2] || p[3]) job.SetMaintenanceSeen();
      break;
    default:
      break;
  }
}

// A whole packet: its side effects, then written as the job mode says
// (before a JOB record packets are dropped). false ends the walk.
bool OnePacket(State& state, JobActions& job, const std::uint8_t* p, std::uint32_t whole, bool copy) {
  SizingEffects(job, p);
  if (state.jobMode == tagstream::kJobModePattern) return PatternPacket(job, p, whole, copy) != Step::kFail;
  // Returns true so that dropped packets are still consumed; false would fail the whole buffer.
  if (state.jobMode != tagstream::kJobModePrint) return true;
  // A cancelled print job stops at once with nothing more written, unlike a pattern job.
  if (job.CancelRequested()) {
    dbg::DebugPrint("ParseCommand: job cancelled\n");
    return false;
  }
  return WritePacket(job, p, whole, copy);
}

}  // namespace

// Tells a cut-off record or packet from bytes that can't be parsed. With 5 bytes left the answer
// is yes, as the header isn't complete; 20 bytes of a 100-byte record also give yes; 20 bytes that
// are neither record nor packet have length 0 and give no.
bool MayBecomeComplete(const std::uint8_t* data, std::uint32_t length) {
  if (length < kHeader) return true;
  std::uint64_t whole = RecordLength(data);
  if (whole == 0 && data[0] == cmdpkt::kEsc) whole = cmdpkt::CommandLength(data);
  return whole > length && whole <= kMaxHeld;
}

bool ParseTag(State& state, JobActions& job, const std::uint8_t* data, std::uint32_t length,
              std::uint32_t* consumed, bool copy) {
  std::uint32_t pos = 0;
  bool ok = true;
  // A record is taken only when it fits in what is left, so pos can't pass length and the unsigned
  // difference can't wrap.
  while (length - pos >= kHeader) {
    // Looked at on each pass, because a JOB record in this same buffer can set the mode. Pattern
    // jobs handle their cancel packet by packet instead.
    if (state.jobMode == tagstream::kJobModePrint) {
      job.CheckSpoolerAbort();
      if (job.CancelRequested()) {
        dbg::DebugPrint("ParseTag: job cancelled\n");
        ok = false;
        break;
      }
    }
    std::uint32_t used = 0;
    const Step step = OneRecord(state, job, data + pos, length - pos, copy, &used);
    if (step == Step::kFail) {
      ok = false;
      break;
    }
    // Not an error: the bytes are left for ParseCommand, or for the next call once more data is
    // there.
    if (step != Step::kDone) break;
    pos += used;
  }
  *consumed = pos;
  return ok;
}

bool ParseCommand(State& state, JobActions& job, const std::uint8_t* data, std::uint32_t length,
                  std::uint32_t* consumed, bool copy) {
  std::uint32_t pos = 0;
  bool ok = true;
  while (length - pos >= kHeader) {
    if (!job.AlignmentJob()) job.TotalPages();
    const std::uint8_t* p = data + pos;
    if (p[0] != cmdpkt::kEsc) break;
    const std::uint32_t whole = cmdpkt::CommandLength(p);
    // Either no known packet or one whose end is still to come. MayBecomeComplete later tells the
    // two apart.
    if (whole == 0 || whole > length - pos) break;
    if (!OnePacket(state, job, p, whole, copy)) {
      ok = false;
      break;
    }
    pos += whole;
  }
  *consumed = pos;
  return ok;
}

// Records and packets may follow each other in any order, so the two walks take turns. For a JOB
// record, a packet and a page start, the first round takes the record and the packet, the second
// the page start, and pos then equals length.
bool ParseBufferData(State& state, JobActions& job, const std::uint8_t* data, std::uint32_t length,
                     std::uint32_t* consumed, bool copy) {
  std::uint32_t pos = 0;
  bool ok = true;
  for (;;) {
    std::uint32_t tags = 0;
    if (!ParseTag(state, job, data + pos, length - pos, &tags, copy)) {
      dbg::DebugPrint("ParseBufferData: ParseTag fail\n");
      ok = false;
      break;
    }
    pos += tags;
    if (pos == length) break;
    std::uint32_t cmds = 0;
    if (!ParseCommand(state, job, data + pos, length - pos, &cmds, copy)) {
      dbg::DebugPrint("ParseBufferData: ParseCommand fail\n");
      ok = false;
      break;
    }
    pos += cmds;
    // A round in which neither walk moved would repeat forever, so it ends the loop. The bytes
    // left over are not a failure here; the caller judges them.
    if (pos == length || (tags == 0 && cmds == 0)) break;
  }
  *consumed = pos;
  return ok;
}

bool SendToParseBuffer(State& state, JobActions& job, const std::uint8_t* data, std::uint32_t length,
                       std::uint32_t* taken, std::uint32_t bufNum) {
  // Buffer number 4 bypasses the parser: the bytes go straight down and nothing is held.
  if (bufNum == 4) {
    if (!job.WriteDown(data, length, false)) {
      dbg::DebugPrint("SendToParseBuffer: WriteDown fail\n");
      return false;
    }
    *taken += length;
    return true;
  }
  if (bufNum < 1 || bufNum > 3) {
    dbg::DebugPrint("SendToParseBuffer: Invalid dwBufNum\n");
    return false;
  }
  Buffer& b = state.buffers[bufNum - 1];
  // Only buffer 2 is parsed without the copy flag, which travels with its page starts, page ends
  // and packets.
  const bool copy = bufNum != 2;
  if (!b.address) {
    const std::uint32_t first = length > kFirstCapacity ? length : kFirstCapacity;
    b.address = static_cast<std::uint8_t*>(mem::BigAlloc(first));
    if (!b.address) {
      dbg::DebugPrint("SendToParseBuffer: Memory allocate fail\n");
      return false;
    }
    b.capacity = first;
    b.held = 0;
  }
  // Twice what is needed now, so later calls can often do without a new block: 3000 held and 1000
  // new ask for 8000. The sum is 64 bits wide, so the limit test below sees the true value.
  const std::uint64_t need = 2 * (std::uint64_t{b.held} + length);
  if (need > 0xFFFFFFFFu || !GrowTo(b, need)) {
    dbg::DebugPrint("SendToParseBuffer: Memory allocate fail\n");
    return false;
  }
  // All new bytes join the held ones before parsing, so a record split between calls is seen in
  // one piece.
  if (length) std::memcpy(b.address + b.held, data, length);
  b.held += length;
  *taken += length;
  std::uint32_t consumed = 0;
  if (!ParseBufferData(state, job, b.address, b.held, &consumed, copy)) {
    dbg::DebugPrint("SendToParseBuffer: ParseBufferData fail\n");
    // After a failure the held bytes are discarded but the block is kept, so the next call starts
    // with an empty buffer.
    b.held = 0;
    return false;
  }
  const std::uint32_t rest = b.held - consumed;
  // Without this test, unparsable bytes would be kept and every call would add to them without any
  // progress.
  if (!MayBecomeComplete(b.address + consumed, rest)) {
    dbg::DebugPrint("SendToParseBuffer: no record or packet in %lu held bytes\n", UL(rest));
    b.held = 0;
    return false;
  }
  // The remainder moves to the front, where the next call appends to it. The ranges may overlap,
  // hence memmove.
  if (rest && consumed) std::memmove(b.address, b.address + consumed, rest);
  b.held = rest;
  return true;
}

// Pointers and sizes are reset along with the frees, so a second call frees nothing twice, and
// SendToParseBuffer allocates anew when it finds a null address. The job mode is left as it was.
void Release(State& state) {
  for (Buffer& b : state.buffers) {
    mem::BigFree(b.address);
    b = Buffer{};
  }
  mem::BigFree(state.inflate);
  state.inflate = nullptr;
  state.inflateSize = 0;
}

}  // namespace parse
