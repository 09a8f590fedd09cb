// The pattern job's wait: its verdicts over timelines of looks at the queue,
// the jobs before it that keep the port, and a message for each way a page
// fails to print.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "printer/devlib/core/pattern_wait.h"

namespace {

using namespace langmon::pattern;
using namespace langmon::pattern::jobstatus;

constexpr std::uint32_t kGone = ~0u;  // the look finds no job

// One look a second from `from` to `to` (seconds since the job was made),
// each expecting `verdict`.
struct Span {
  std::uint32_t from, to;
  std::uint32_t status;  // kGone: not in the queue
  bool printingBefore, printerPaused, named;
  JobEnd verdict;
  bool deviceLost = false;  // the record names the job and says that its device went off-line
  bool ended = false;       // ... says that the language monitor ended the job
  bool told = false;        // ... after a message of its own
  bool cancelled = false;   // ... as cancelled (by the user or at the printer)
  bool cancelRequested = false;  // ... for its deletion from the queue
};

struct Timeline {
  const char* name;
  std::vector<Span> spans;
};

TEST(PatternWait, VerdictsOverTimelines) {
  const JobEnd W = JobEnd::kWaiting;
  const Timeline timelines[] = {
      // from, to, status, printing before, printer paused, named in record -> verdict
      {"printed and gone",
       {{0, 5, 0, false, false, false, W},
        {6, 40, kPrinting, false, false, false, W},
        {41, 41, kGone, false, false, false, JobEnd::kPrinted}}},
      {"deleted by the user while it waits",
       {{0, 30, 0, false, false, false, W}, {31, 31, kGone, false, false, false, JobEnd::kDeleted}}},
      {"printed whole between two looks, the record names it",
       {{0, 3, 0, false, false, false, W}, {4, 4, kGone, false, false, true, JobEnd::kPrinted}}},
      {"the record named it while it printed",
       {{0, 3, 0, false, false, true, W}, {4, 4, kGone, false, false, false, JobEnd::kPrinted}}},
      {"being deleted",
       {{0, 2, 0, false, false, false, W}, {3, 3, kPrinting | kDeleting, false, false, false, JobEnd::kDeleted}}},
      {"deleted", {{0, 0, kDeleted, false, false, false, JobEnd::kDeleted}}},
      // The monitor that lost the device deleted the job itself.
      {"the device lost while it printed, the job being deleted",
       {{0, 3, kPrinting, false, false, true, W},
        {4, 4, kPrinting | kDeleting, false, false, true, JobEnd::kDeviceLost, true}}},
      {"the device lost, the job gone",
       {{0, 3, kPrinting, false, false, true, W}, {4, 4, kGone, false, false, true, JobEnd::kDeviceLost, true}}},
      // The monitor ended the job itself after the queue showed it printing:
      // its going is no printed page.
      {"ended by the monitor at its start, nothing said",
       {{0, 3, kPrinting, false, false, false, W},
        {4, 4, kGone, false, false, true, JobEnd::kEndedByMonitor, false, true}}},
      {"ended by the monitor while it printed, after a message the user answered",
       {{0, 3, kPrinting, false, false, true, W},
        {4, 4, kPrinting | kDeleting, false, false, true, JobEnd::kStoppedByMonitor, false, true, true}}},
      // Cancelled by the user's Cancel or the printer's own: no message of
      // the wait's; deleted from the queue while the monitor held it: the
      // deletion's, whichever the wait sees first.
      {"cancelled while it printed",
       {{0, 3, kPrinting, false, false, true, W},
        {4, 4, kPrinting | kDeleting, false, false, true, JobEnd::kCancelled, false, true, true, true}}},
      {"cancelled, the job gone",
       {{0, 3, kPrinting, false, false, true, W},
        {4, 4, kGone, false, false, true, JobEnd::kCancelled, false, true, true, true}}},
      {"deleted from the queue while it printed, the monitor not yet done with it",
       {{0, 3, kPrinting, false, false, true, W},
        {4, 4, kPrinting | kDeleting, false, false, true, JobEnd::kDeleted}}},
      {"deleted from the queue while it printed, the monitor done with it",
       {{0, 3, kPrinting, false, false, true, W},
        {4, 4, kGone, false, false, true, JobEnd::kDeleted, false, true, true, true, true}}},
      {"ended by the monitor, still in the queue without being deleted",
       {{0, 0, 0, false, false, false, W},
        {1, 1, kPrinting, false, false, true, JobEnd::kEndedByMonitor, false, true}}},
      {"in error",
       {{0, 9, kPrinting, false, false, false, W}, {10, 10, kError, false, false, false, JobEnd::kInError}}},
      {"kept printed",
       {{0, 9, kPrinting, false, false, false, W},
        {10, 10, kPrinted | kComplete, false, false, false, JobEnd::kPrinted}}},
      // A job printing before it for 15 minutes: no wait of its own.
      {"behind a job that prints for 15 minutes",
       {{0, 900, 0, true, false, false, W},
        {901, 1000, kPrinting, false, false, false, W},
        {1001, 1001, kGone, false, false, false, JobEnd::kPrinted}}},
      {"the patience counts from when the job before it is done",
       {{0, 300, 0, true, false, false, W},
        {301, 899, 0, false, false, false, W},
        {900, 900, 0, false, false, false, JobEnd::kGivenUp}}},
      {"alone in a queue that does not print",
       {{0, 599, 0, false, false, false, W}, {600, 600, 0, false, false, false, JobEnd::kGivenUp}}},
      {"paused itself",
       {{0, 599, kPaused, false, false, false, W}, {600, 600, kPaused, false, false, false, JobEnd::kGivenUp}}},
      // The printer paused: the job before it no longer prints either.
      {"behind a job on a paused printer",
       {{0, 599, 0, true, true, false, W}, {600, 600, 0, true, true, false, JobEnd::kGivenUp}}},
      {"its own printing restarts the patience",
       {{0, 500, 0, false, false, false, W},
        {501, 501, kPrinting, false, false, false, W},
        {502, 1100, 0, false, false, false, W},
        {1101, 1101, 0, false, false, false, JobEnd::kGivenUp}}},
  };
  for (const Timeline& t : timelines) {
    // Ticks near the wrap of the 32-bit millisecond count.
    const std::uint32_t start = 0xFFFFFFFFu - 300000;
    JobWatch watch(start);
    for (const Span& s : t.spans) {
      for (std::uint32_t second = s.from; second <= s.to; ++second) {
        QueueLook look;
        look.present = s.status != kGone;
        look.status = look.present ? s.status : 0;
        look.printingBefore = s.printingBefore;
        look.printerPaused = s.printerPaused;
        look.namedInRecord = s.named;
        look.deviceLost = s.deviceLost;
        look.endedByMonitor = s.ended;
        look.monitorTold = s.told;
        look.cancelled = s.cancelled;
        look.cancelRequested = s.cancelRequested;
        const JobEnd got = watch.Look(look, start + second * 1000);
        if (got != s.verdict) {
          ADD_FAILURE() << t.name << ": at " << second << " s verdict " << static_cast<int>(got) << ", expected "
                        << static_cast<int>(s.verdict);
          break;
        }
      }
    }
  }
}

TEST(PatternWait, JobsBeforeItThatKeepThePort) {
  // status -> keeps the port
  const struct {
    std::uint32_t status;
    bool keeps;
  } cases[] = {
      {kPrinting, true}, {kPrinting | kError, true},  {kPrinting | kPaused, false},
      {0, false},        {0x8 /* spooling */, false}, {kPaused, false},
  };
  for (const auto& c : cases) EXPECT_EQ(KeepsThePort(c.status), c.keeps) << "status 0x" << std::hex << c.status;
}

TEST(PatternWait, EveryPageThatDidNotPrintHasItsOwnMessage) {
  const JobEnd ends[] = {JobEnd::kFailed, JobEnd::kDeleted, JobEnd::kInError, JobEnd::kGivenUp,
                         JobEnd::kEndedByMonitor};
  for (JobEnd end : ends) {
    const EndMessage* m = MessageFor(end);
    ASSERT_NE(m, nullptr) << static_cast<int>(end);
    for (JobEnd other : ends) {
      if (other == end) continue;
      EXPECT_STRNE(m->what, MessageFor(other)->what) << static_cast<int>(end);
    }
  }
  EXPECT_EQ(MessageFor(JobEnd::kPrinted), nullptr);
  EXPECT_EQ(MessageFor(JobEnd::kWaiting), nullptr);
  EXPECT_EQ(MessageFor(JobEnd::kDeviceLost), nullptr) << "the monitor's off-line message tells it";
  EXPECT_EQ(MessageFor(JobEnd::kStoppedByMonitor), nullptr) << "the user answered the monitor's message";
  EXPECT_EQ(MessageFor(JobEnd::kCancelled), nullptr) << "the user cancelled";
  EXPECT_NE(std::strstr(MessageFor(JobEnd::kEndedByMonitor)->what, "ended its print job"), nullptr);
  EXPECT_NE(std::strstr(MessageFor(JobEnd::kDeleted)->what, "deleted"), nullptr);
  EXPECT_NE(std::strstr(MessageFor(JobEnd::kInError)->what, "error"), nullptr);
  EXPECT_NE(std::strstr(MessageFor(JobEnd::kGivenUp)->what, "10 minutes"), nullptr);
}

}  // namespace
