// A maintenance pattern's spooler job followed until it is done with: what
// each look at the printer's queue tells, when the wait gives the job up, and
// what the user is told when the page did not print.
#pragma once

#include <cstdint>

namespace langmon::pattern {

// The spooler's job status bits the wait reads (JOB_STATUS_*; the shell
// checks them against the platform's).
namespace jobstatus {
constexpr std::uint32_t kPaused = 0x1;
constexpr std::uint32_t kError = 0x2;
constexpr std::uint32_t kDeleting = 0x4;
constexpr std::uint32_t kPrinting = 0x10;
constexpr std::uint32_t kPrinted = 0x80;
constexpr std::uint32_t kDeleted = 0x100;
constexpr std::uint32_t kComplete = 0x1000;
}  // namespace jobstatus

// What became of a pattern job; kWaiting while it is followed.
enum class JobEnd {
  kWaiting,
  kPrinted,  // gone from the queue after the printer took it, or kept there printed
  kFailed,   // not made in the spooler, or the device not had back after it
  kDeleted,  // deleted from the queue (mostly by the user) before it printed whole
  kInError,  // the spooler reports it in error
  kGivenUp,  // could print for kPatienceMs and did not: deleted by the wait
  kDeviceLost,  // the language monitor lost the device with the job (at its start, while it printed, at its end)
  kCancelled,         // the language monitor ended the job cancelled (by the user or at the printer)
  kStoppedByMonitor,  // the language monitor ended the job after a message of its own that the user answered
  kEndedByMonitor,    // the language monitor ended the job and told the user nothing
};

// Ten minutes in which the job could print and does not: it is not
// printing, and no job before it prints (a paused printer, a held job, a
// paused queue). A job printing before it for any time does not count.
constexpr std::uint32_t kPatienceMs = 10 * 60 * 1000;

// A job before the pattern's keeps the port: it prints and is not paused.
bool KeepsThePort(std::uint32_t status);

// One look at the queue.
struct QueueLook {
  bool present = false;         // the spooler still has the job
  std::uint32_t status = 0;     // its status bits while present
  bool printingBefore = false;  // a job before it keeps the port (KeepsThePort)
  bool printerPaused = false;   // the printer itself is paused: nothing prints
  bool namedInRecord = false;   // the shared job record names the job: its pattern was played
  bool deviceLost = false;      // ... and says that its device went off-line
  bool endedByMonitor = false;  // ... and says that the language monitor ended the job unprinted
  bool monitorTold = false;     // ... with a message of its own (its status is not "no error")
  bool cancelled = false;       // ... as cancelled (its status is the cancel code)
  bool cancelRequested = false; // ... with its cancel request set: the job was deleted from the queue
};

// Follows one job from its submission, a look about once a second. A job
// that leaves the queue counts as printed only when the printer took it
// (it was seen printing or the shared job record named it) and the record
// does not say that the language monitor ended it; one that goes without,
// was deleted while it waited.
class JobWatch {
 public:
  explicit JobWatch(std::uint32_t nowMs) : since_(nowMs) {}
  JobEnd Look(const QueueLook& look, std::uint32_t nowMs);

 private:
  std::uint32_t since_;  // since when the job could print
  bool taken_ = false;
};

// The message box of a page that did not print: two English source
// strings, translated one by one and joined by an empty line; null for
// kWaiting and kPrinted, for kDeviceLost, which the language monitor's
// off-line message tells, for kCancelled, which the user did, and for
// kStoppedByMonitor, whose message the user has answered.
struct EndMessage {
  const char* what;
  const char* advice;
};
const EndMessage* MessageFor(JobEnd end);

}  // namespace langmon::pattern
