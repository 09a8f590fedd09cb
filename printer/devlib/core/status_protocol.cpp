// GetStatus, the query loop, and the alignment and dot-counter exchanges.
#include "printer/devlib/core/status_protocol.h"

#include <cstring>

#include "printer/devlib/core/library_options.h"
#include "printer/devlib/core/message_ids.h"
#include "printer/devlib/core/protocol_lines.h"
#include "printer/devlib/core/status_packet.h"
#include "shared/clock.h"
#include "shared/debug_print.h"

namespace langmon::proto {
namespace {

// Asks the device questions and reads blocks until the awaited reply, coping with alerts and flow
// packets that arrive in between. GetStatus does this for the status and RunQuery for the other
// queries; the functions further down build on these two. Handling an alert may swallow the reply
// being waited for, so both loops learn from HandleQueryAlert how many were lost and send the
// question again. ReadBound ends a wait that brings no reply by putting the record off-line.
constexpr std::uint32_t kStatusReadPauseMs = 100;
constexpr std::uint32_t kQueryReadPauseMs = 250;
constexpr int kFlowLinesEvery = 100;
constexpr std::uint32_t kCoverPollMs = 500;

bool Send(DVDATAREC* record, reply::Query query, DeviceHost& host) {
  const cmdpkt::CommandPacket packet = reply::QueryPacket(query);
  return host.WriteOut(record, packet.bytes, sizeof packet.bytes);
}

// Counts reads without the awaited reply; at the bound the record goes
// off-line (a device that only sends flow control would keep us for ever).
class ReadBound {
 public:
  explicit ReadBound(const char* function) : function_(function) {}
  // False when the bound is reached.
  bool Another(DVDATAREC* record) {
    // With a bound of N, reads 1 to N-1 may go on and the Nth puts the record off-line.
    if (++reads_ < reply::kMaxReadsWithoutReply) return true;
    dbg::DebugPrint("%s: No reply after %d reads, off-line\n", function_, reply::kMaxReadsWithoutReply);
    record->dwOffline = 1;
    return false;
  }
  void Restart() { reads_ = 0; }

 private:
  const char* function_;
  int reads_ = 0;
};

// Replies the dialog waits of this thread dropped (NoteReplyDropped).
thread_local std::uint32_t t_repliesDropped = 0;

// An alert met by a query: handled, with the replies swallowed meanwhile by
// its own wait and by the dialog waits inside it. False when it could not
// be handled.
bool HandleQueryAlert(DVDATAREC* record, std::uint8_t* block, std::uint32_t* discarded, DeviceHost& host) {
  // Example: the count is 2 on entry and dialog waits raise it to 5; 3 are added to this query's
  // discarded replies and the count goes back to 2 for the query around it.
  const std::uint32_t droppedBefore = t_repliesDropped;
  *discarded = 0;
  const bool handled = Alerts().handleAlert(record, block, discarded, host);
  *discarded += t_repliesDropped - droppedBefore;
  // This query asks again for them; a query around it (whose alert this
  // one was asked in) must not ask once more for the same replies.
  t_repliesDropped = droppedBefore;
  return handled;
}

}  // namespace

// The count is per thread and reaches a query only through the HandleQueryAlert running on that
// thread, which takes the difference from its starting value.
void NoteReplyDropped() { ++t_repliesDropped; }

void LogReadBuf(const char* prefix, const std::uint8_t* block) {
  char text[256];
  dbg::FormatHexBytes(block, reply::kReplyBytes, text, sizeof text);
  dbg::DebugPrint("%sReadBuf[%d] = %s\n", prefix, static_cast<int>(reply::kReplyBytes), text);
}

// alertHandled turns false once an alert could not be handled and stays so even if a status is
// then read and true returned. A write or read failure alone leaves it true, and a buffer that is
// too small leaves it untouched.
bool GetStatus(DVDATAREC* record, std::uint8_t* buffer, std::uint32_t size, bool* alertHandled, DeviceHost& host) {
  if (size < reply::kReplyBytes) {
    dbg::DebugPrint("GetStatus: Buffer too small\n");
    return false;
  }
  *alertHandled = true;
  if (!Send(record, reply::kStatus, host)) {
    dbg::DebugPrint("GetStatus: WriteOut fail\n");
    return false;
  }
  // Set while a reply is still due that was asked for before an alert; that reply is then dropped
  // and the status asked for anew.
  bool alertMet = false;
  int flowReads = 0;
  ReadBound bound("GetStatus");
  for (;;) {
    std::uint8_t block[reply::kReplyBytes] = {};
    if (!host.ReadIn(record, block, sizeof block)) {
      dbg::DebugPrint("GetStatus: ReadIn fail\n");
      return false;
    }
    status::Read kind = status::Classify(block);
    if (kind == status::Read::kPrefixed) {
      status::UnwrapPrefixed(block);
      // The second look gives kStatus or kAlert, so the switch never meets kPrefixed.
      kind = status::Classify(block);
    }
    bool again = false;
    switch (kind) {
      case status::Read::kStatus:
        if (StatusMonitorKind()) status::MaskFaultyCartridges(block);
        status::NormaliseStatus(block);
        // The host hears of a closed-cover status even when the reply is dropped below because of
        // an alert.
        if (!(block[status::kState] & status::kCoverOpen)) host.StatusSeen(block);
        if (!alertMet) {
          std::memcpy(buffer, block, reply::kReplyBytes);
          return true;
        }
        // The state changed since this reply was asked for: ask again.
        alertMet = false;
        again = true;
        break;
      case status::Read::kAlert: {
        std::uint32_t discarded = 0;
        if (!HandleQueryAlert(record, block, &discarded, host)) {
          dbg::DebugPrint("GetStatus: HandleAlert fail\n");
          *alertHandled = false;
        }
        if (record->dwOffline) return false;
        // A swallowed reply will not come any more, so waiting on would only run into the bound;
        // with none swallowed it is still on its way.
        if (discarded != 0) {
          again = true;
        } else {
          alertMet = true;
          clk::Sleep(kStatusReadPauseMs);
        }
        break;
      }
      case status::Read::kFlow:
        if (++flowReads % kFlowLinesEvery == 0) dbg::DebugPrint("GetStatus(): Get AA pattern 100 times\n");
        clk::Sleep(kStatusReadPauseMs);
        break;
      default:
        dbg::DebugPrint("GetStatus: Unknown Read from device\n");
        LogReadBuf("GetStatus: ", block);
        // Only noise puts the record off-line; another unknown block just fails this call.
        if (reply::IsNoise(block)) record->dwOffline = 1;
        return false;
    }
    if (again) {
      if (!Send(record, reply::kStatus, host)) {
        dbg::DebugPrint("GetStatus: WriteOut fail\n");
        return false;
      }
      // The bound counts reads for one question, so a repeated question starts afresh.
      bound.Restart();
    } else if (!bound.Another(record)) {
      return false;
    }
  }
}

// The result tells only whether the packet was written; no answer is read.
bool SendPanel(DVDATAREC* record, Panel command, DeviceHost& host) {
  const cmdpkt::CommandPacket packet = command == Panel::kResume   ? status::PanelResumePacket()
                                       : command == Panel::kCancel ? status::PanelCancelPacket()
                                                                   : status::ScanStartPacket();
  return host.WriteOut(record, packet.bytes, sizeof packet.bytes);
}

// The block must hold kReplyBytes and contains the reply only when ok is set. Both result flags
// can be true together, when an alert failed but the reply still came, so a caller that cares must
// test alertFailed too.
QueryResult RunQuery(DVDATAREC* record, const Query& query, std::uint8_t* block, DeviceHost& host) {
  QueryResult result = {false, false};
  if (!Send(record, query.kind, host)) {
    dbg::DebugPrint("%s: WriteOut fail\n", query.function);
    return result;
  }
  int flowReads = 0;
  ReadBound bound(query.function);
  for (;;) {
    // Cleared before each read so that bytes of the previous block cannot pass for part of this
    // one.
    std::memset(block, 0, reply::kReplyBytes);
    if (!host.ReadIn(record, block, reply::kReplyBytes)) {
      dbg::DebugPrint("%s: ReadIn fail\n", query.function);
      return result;
    }
    if (reply::IsReply(block, query.kind)) {
      result.ok = true;
      return result;
    }
    if (reply::IsAlert(block) && !query.skipAlerts) {
      // 0x0C is kLeftFault and kRightFault together; they are removed before the handler sees the
      // alert.
      if (query.clearCartFaults) block[status::kFaults] &= static_cast<std::uint8_t>(~0x0C);
      std::uint32_t discarded = 0;
      if (!HandleQueryAlert(record, block, &discarded, host)) {
        dbg::DebugPrint("%s: HandleAlert fail\n", query.function);
        result.alertFailed = true;
      }
      if (record->dwOffline) return result;
      if (discarded != 0) {
        // After a failed alert the question is not repeated, though a reply still due is waited
        // for.
        if (result.alertFailed) return result;
        if (!Send(record, query.kind, host)) {
          dbg::DebugPrint("%s: WriteOut fail\n", query.function);
          return result;
        }
        bound.Restart();
        // Goes straight to reading, past the bound and the pause meant for reads that brought
        // nothing.
        continue;
      }
    } else if (reply::IsFlowControl(block) && ++flowReads % kFlowLinesEvery == 0) {
      dbg::DebugPrint("%s: Get AA pattern 100 times\n", query.function);
    }
    if (!bound.Another(record)) return result;
    clk::Sleep(kQueryReadPauseMs);
  }
}

// Waits as long as the cover stays open, without a limit of its own; only a failed GetStatus ends
// it early. Each round sets alertHandled again, so the caller sees the last round's value.
bool ReadStatusCoverClosed(DVDATAREC* record, std::uint8_t* s, bool* alertHandled, DeviceHost& host) {
  for (;;) {
    if (!GetStatus(record, s, reply::kReplyBytes, alertHandled, host)) return false;
    if (!(s[status::kState] & status::kCoverOpen)) return true;
    clk::Sleep(kCoverPollMs);
  }
}

// For a PT_PRNFILE record this returns true with the values untouched, so the caller must have set
// them beforehand.
bool MFP_QueryAlignment(DVDATAREC* record, dvrec::AlignValues* values, DeviceHost& host) {
  if (record->wTransport & dvrec::PT_PRNFILE) return true;
  std::uint8_t block[reply::kReplyBytes];
  if (!RunQuery(record, Query{"MFP_QueryAlignment", reply::kAlignment, false, false}, block, host).ok) return false;
  *values = values::DecodeAlignmentReply(block).values;
  return true;
}

bool MFP_QueryDotCounts(DVDATAREC* record, values::DotCounts counts, bool photo, DeviceHost& host) {
  if (record->wTransport & dvrec::PT_PRNFILE) return true;
  std::uint8_t block[reply::kReplyBytes];
  if (!RunQuery(record, Query{"MFP_QueryDotCounts", reply::kDotCount, true, false}, block, host).ok) return false;
  values::DecodeDotCounts(block, photo, counts);
  return true;
}

// The record's cartridge types must be current before the call: the right one decides how the
// reply is decoded, and both go into the capping.
bool UpdateDotCountToReg(DVDATAREC* record, DeviceHost& host) {
  if (record->pPort == nullptr) {
    dbg::DebugPrint("UpdateDotCountToReg: pPort is NULL\n");
    return false;
  }
  // Write2Prn asks the device nothing: no counts to write over the totals.
  if (record->wTransport & dvrec::PT_PRNFILE) return true;
  values::DotCounts counts = {};
  if (!MFP_QueryDotCounts(record, counts, status::IsPhotoCart(record->bRightCart), host)) return false;
  // Capped before storing, so the host receives only capped counts.
  values::CapDotCounts(counts, record->bLeftCart, record->bRightCart);
  host.StoreDotCounts(record, counts);
  return true;
}

}  // namespace langmon::proto
