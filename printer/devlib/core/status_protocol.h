// The device library's queries: the status read every check goes through
// (GetStatus), the one read loop of the other queries, and the alignment
// and dot-counter exchanges with the device.
#pragma once

#include <cstdint>

#include "printer/devlib/core/device_host.h"
#include "printer/devlib/core/device_replies.h"
#include "printer/devlib/core/device_values.h"
#include "shared/dvdatarec.h"

namespace langmon::proto {

// Sends the status query and returns the next status reply (56 bytes) in
// `buffer`, normalised. An alert met on the way is handled and the query
// asked again; `alertHandled` is false when one could not be handled. FALSE
// on a read or write failure, an unknown read, an off-line record, or
// reply::kMaxReadsWithoutReply reads without the reply (then off-line).
bool GetStatus(DVDATAREC* record, std::uint8_t* buffer, std::uint32_t size, bool* alertHandled, DeviceHost& host);

// The panel's commands, one way for every caller: resume after a stop,
// cancel the device's job, start the alignment sheet's scan. False when
// the write failed (each caller says so in its own debug line).
enum class Panel : std::uint8_t { kResume, kCancel, kScan };
bool SendPanel(DVDATAREC* record, Panel command, DeviceHost& host);

// The read loop of the information, dot counter and alignment queries.
struct Query {
  const char* function;  // the debug lines' name
  reply::Query kind;
  bool skipAlerts;       // alerts are read past instead of handled
  bool clearCartFaults;  // an alert's cartridge-fault bits are not this exchange's business
};
struct QueryResult {
  bool ok;           // the reply is in the block
  bool alertFailed;  // an alert on the way could not be handled
};
// Sends the query and reads 250 ms apart until its reply. Alerts go to
// HandleAlert (the query is asked again when it swallowed replies); FALSE
// when the record went off-line, on a read or write failure, or after
// reply::kMaxReadsWithoutReply reads without the reply (then off-line).
QueryResult RunQuery(DVDATAREC* record, const Query& query, std::uint8_t* block, DeviceHost& host);

// A message dialog waited for on this thread read a reply and dropped it
// (its wait keeps the device's pipe moving). A query whose alert brought
// the dialog asks again: the reply it waited for may be the one dropped.
void NoteReplyDropped();

// GetStatus until the cover is closed, nothing shown meanwhile (the
// waits that show the door's message read through ReadStatusDoorClosed,
// core/stop_wait.h).
bool ReadStatusCoverClosed(DVDATAREC* record, std::uint8_t* status, bool* alertHandled, DeviceHost& host);

// The device's alignment values (Write2Prn: unchanged, TRUE).
bool MFP_QueryAlignment(DVDATAREC* record, dvrec::AlignValues* values, DeviceHost& host);
// The device's dot counters.
bool MFP_QueryDotCounts(DVDATAREC* record, values::DotCounts counts, bool photo, DeviceHost& host);
// The device's counters, capped, into the printer data (job start).
bool UpdateDotCountToReg(DVDATAREC* record, DeviceHost& host);

}  // namespace langmon::proto
