// The shared job record's writers and readers over plain values: the job
// start, the status code, and names read back safely from another process.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/dvdatarec.h"
#include "shared/page_info.h"

namespace langmon {

// Length of a page of `paperLength` tenths of a millimetre in 1200-dpi rows,
// rounded up; a negative length (a malformed settings record) counts as 0.
std::uint32_t PaperRows(std::int32_t paperLength);

// What the job start puts into the record, from the port object and the
// job's settings record.
struct JobStart {
  const dvrec::WideChar* printerName = nullptr;  // null: empty
  const dvrec::WideChar* portName = nullptr;
  std::uint32_t jobId = 0;
  std::int32_t copies = 1;        // dmCopies
  std::int32_t paperLength = 0;   // dmPaperLength, 0.1 mm
  std::int32_t printQuality = 0;  // dmPrintQuality
  bool alignmentJob = false;      // pattern 3
};

// Attaches the mapping's record to the job's device record and starts it
// afresh. False with "InitPageInfo: pPageInfo is NULL\n" when the mapping is
// missing; the device record is then left alone.
bool InitPageInfo(PageInfo* mapping, DVDATAREC* record, const JobStart& start);

// Publishes `status` (a message id, or pageinfo::kStatusNoError) and sets or
// clears the error flag with it. False, changing nothing, for a null record
// or one without a shared record.
bool UpdateErrorString(DVDATAREC* record, std::uint32_t status);

// Job `jobId` begins its first exchange with the device: from now on the
// record names it, with no message pending and not ended (what the record
// said of the job before does not hold for this one). The ended flag is
// cleared before the job is named: a reader that sees this job does not
// see the earlier job's end.
void PublishJobStarted(PageInfo* info, std::uint32_t jobId);
// The monitor ends job `jobId` itself before the printer finished it (at its
// start, while it prints, or at its end): the record names the job and says
// why in its status (a message sets the error flag), so that whoever waits
// for the job does not take its leaving the queue for a printed page. The
// job stays active until its end clears that as always. The ended flag is
// set last: a reader that sees it sees the job and the status too.
void PublishJobEnded(PageInfo* info, std::uint32_t jobId, std::uint32_t status);
// What a job's device record says of the end: the off-line code when it
// lost the device, the cancel code 0x270000 when the user cancelled the job
// (the shared record's cancel request), else the message its shared record
// shows (the cancel code too when the printer cancelled; kStatusNoError
// when none was shown, or the job had no shared record yet).
std::uint32_t EndedJobStatus(const DVDATAREC* record);

// Flag changes that do not lose another thread's change of another bit (the
// job's writer and its status thread share the word).
void SetPageInfoFlags(PageInfo* info, std::uint32_t bits);
void ClearPageInfoFlags(PageInfo* info, std::uint32_t bits);

// A name field of a record that any process may have written: at most
// kNameChars units are copied and the copy is always terminated.
constexpr std::size_t kPageInfoNameBuffer = pageinfo::kNameChars + 1;
std::size_t ReadPageInfoName(const volatile dvrec::WideChar* field, dvrec::WideChar (&out)[kPageInfoNameBuffer]);

}  // namespace langmon
