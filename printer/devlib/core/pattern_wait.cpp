// The pattern job's wait: its verdict at each look at the queue, and the
// message of each way a page can fail to print.
#include "printer/devlib/core/pattern_wait.h"

namespace langmon::pattern {
namespace {

using namespace jobstatus;

struct EndRow {
  JobEnd end;
  EndMessage message;
};

// end, what happened, what the user can do
constexpr EndRow kEndMessages[] = {
    {JobEnd::kFailed,
     {"The maintenance page could not be printed: it could not be sent to the printer's queue.",
      "Please make sure that the printer is installed and that you may print on it, then try again."}},
    {JobEnd::kDeleted,
     {"The maintenance page has not been printed: it was deleted from the printer's queue.",
      "The maintenance has been stopped."}},
    {JobEnd::kInError,
     {"The maintenance page could not be printed: its print job stopped with an error.",
      "Please check the printer and the printer's queue, then try again."}},
    {JobEnd::kGivenUp,
     {"The maintenance page could not be printed: it waited 10 minutes in the printer's queue without "
      "starting to print, and has been cancelled.",
      "Please make sure that the printer is not paused and that no other job is held before it, then try "
      "again."}},
    {JobEnd::kEndedByMonitor,
     {"The maintenance page could not be printed: the printer driver ended its print job before the page was "
      "printed.",
      "Please check the printer and its connection, then try again."}},
};

}  // namespace

bool KeepsThePort(std::uint32_t status) { return (status & kPrinting) != 0 && (status & kPaused) == 0; }

JobEnd JobWatch::Look(const QueueLook& look, std::uint32_t nowMs) {
  if (look.namedInRecord) taken_ = true;
  // The monitor that lost the device, or that ended the job for another
  // reason, deletes it itself, which the queue shows as a deletion (or as
  // a job gone after it printed).
  if (look.deviceLost) return JobEnd::kDeviceLost;
  // A deletion from the queue is the deletion, whether the monitor has
  // ended the job for it yet or not.
  if (look.endedByMonitor && look.cancelRequested) return JobEnd::kDeleted;
  if (look.endedByMonitor)
    return look.cancelled     ? JobEnd::kCancelled
           : look.monitorTold ? JobEnd::kStoppedByMonitor
                              : JobEnd::kEndedByMonitor;
  if (!look.present) return taken_ ? JobEnd::kPrinted : JobEnd::kDeleted;
  const std::uint32_t status = look.status;
  if (status & (kDeleting | kDeleted)) return JobEnd::kDeleted;
  if (status & kError) return JobEnd::kInError;
  const bool printing = (status & kPrinting) != 0;
  if (printing) taken_ = true;
  if ((status & (kPrinted | kComplete)) && !printing) return JobEnd::kPrinted;
  // Its own printing, or a job before it that prints, is no wait of its own.
  if (printing || (look.printingBefore && !look.printerPaused)) since_ = nowMs;
  return nowMs - since_ >= kPatienceMs ? JobEnd::kGivenUp : JobEnd::kWaiting;
}

const EndMessage* MessageFor(JobEnd end) {
  for (const EndRow& row : kEndMessages)
    if (row.end == end) return &row.message;
  return nullptr;
}

}  // namespace langmon::pattern
