// The tables of what stops a print job or a maintenance, as a user meets
// it, and the one runner of their rows: the printer's stops where they are
// met (a job's start with or without the printer's alert, mid-page, the
// ready check after a paper load or an eject, a maintenance pattern's own
// job, a pattern fed into a job) against what the user does (Resume with
// the stop left or put right, nothing but putting it right, Cancel, the
// printer's own Cancel, the job's own cancel in the job window or the
// queue, an unplug), also behind a job queued before, which the user
// cancels or which prints; and what a job's start refuses (cartridges, ink,
// printer errors, the port). Through langmon.dll under the despooling host
// and the printer simulator, every window answered by a click. Each row
// checks the windows the user met (the stops' messages: which, in what
// order, which closed by themselves, the shared job record naming their
// job and id meanwhile), each job's end in the spooler and in the shared
// job record, and what the printer put out. Virtual time: the library's
// fixed waits take no real time, while the windows wait for the test's
// clicks.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "printer/langmon/tests/monitor_fixture.h"

namespace lmtest {

// How the job of a row comes: a print job, a maintenance export (its
// pattern as a spooler job of its own), or a print job that finds a new
// cartridge and runs the maintenance inside itself.
enum class Job { kPrint, kNozzleCheck, kCleaning, kNewCartridge };

// A print job queued before the row's own, and how the steps end it.
enum class Earlier { kNone, kCancelled, kPrinted };

// What the USB port monitor refuses as the job starts.
enum class PortRefuses { kNothing, kStartDoc, kSetTimeOuts };

// What the user does besides clicking a window's button.
enum class Act {
  kNone,
  kJobWindowCancel,  // Cancel Printing in the job status window (jobwatch.exe)
  kQueueDelete,      // the job deleted from the printer's queue
};

// One window the user meets, in order: its title and a button it has, the
// picture's rules (a message dialog's id; 0 a message box, whose text
// begins with `box`), the button clicked (empty: none), and what the user
// does meanwhile at the printer (the simulator's lines) or elsewhere
// (`act`). A window not clicked must close by itself. The error dialog's
// messages and the boxes are pictured, the maintenance guides where asked.
struct Step {
  const char* title;
  const char* has;
  std::uint32_t msgId;
  const char* click;
  const char* atPrinter = "";
  Act act = Act::kNone;
  int tick = 0;  // an option ticked before the click (a control id; 0: none)
  // The click and what the user does at the printer fall in the same
  // moment: the printer's report that the stop is put right comes after
  // the click, and is the first the wait reads after it.
  bool together = false;
  int job = 0;  // whose message it is: 0 the first job queued, 1 the second
  const char* box = "";
  int printedBefore = -1;  // the pages the printer has printed when it shows (-1: not looked at)
  bool pictured = false;
};

struct Row {
  const char* name;
  Job job;
  const char* state;        // the simulator's lines before the job
  std::vector<Step> steps;  // the windows met, in order
  // What the printer printed: for a print job the page whole (true) or
  // nothing; for the maintenance the patterns, in order.
  bool printed;
  std::vector<std::uint32_t> patterns;
  // The shared job record at the end: its status (0: not looked at) and
  // whether it says that the monitor ended the job unprinted.
  std::uint32_t status;
  bool ended;
  int result = 1;          // the maintenance export's
  const char* line = "";   // a debug line that says why (empty: none)
  // The simulator's lines given after the first window's click, once the
  // pattern's job is queued, before the despooling host is started (empty:
  // the host starts at once).
  const char* beforeHost = "";
  int pages = 1;                     // of each print job
  Earlier earlier = Earlier::kNone;  // a print job queued before the row's
  PortRefuses refuses = PortRefuses::kNothing;
};

// The shared job record's status codes the rows end with.
constexpr std::uint32_t kNoError = 0x10000, kOffline = 0x20000, kCancelled = 0x270000;

// The windows of a stop: its message (title, a button it has, its
// picture) and the off-line message, answered OK.
inline Step Out(const char* click, const char* atPrinter = "", Act act = Act::kNone) {
  return {"Out of Paper", "Resume", 0x50000, click, atPrinter, act};
}
inline Step Jam(const char* click, const char* atPrinter = "", Act act = Act::kNone) {
  return {"Paper Jam", "Resume", 0x40000, click, atPrinter, act};
}
inline Step Size(const char* click, const char* atPrinter = "") {
  return {"Incorrect Paper Size", "Resume", 0x90000, click, atPrinter};
}
inline Step Door(const char* atPrinter) { return {"Print-Carriage Access Door Open", "OK", 0x70000, "", atPrinter}; }
inline const Step kOfflineOk = {"System Off-line", "OK", 0x20000, "OK"};
// The step's click and the change at the printer in the same moment.
inline Step Together(Step step) {
  step.together = true;
  return step;
}
// A message of the second job queued.
inline Step Second(Step step) {
  step.job = 1;
  return step;
}

// A print job for the colorpipe stand-in: its start, then for each page a
// paper load, one band of swath data and an eject, then its end reach the
// printer, as rasterpack sends them; and the bytes of each page whole on
// its sheet (paper load to eject).
std::vector<std::uint8_t> PrintJob(int pages = 1);
std::size_t WholePageBytes();
// The titles of this process's windows on the screen.
std::vector<std::string> ShownTitles();

// A row as GoogleTest prints it: its name.
void PrintTo(const Row& row, std::ostream* out);

// The messages of a stop as the user saw them, in order: the title and
// whether it closed by itself (no click of the test's).
struct Seen {
  std::string title;
  bool byItself;
  bool operator==(const Seen& o) const { return title == o.title && byItself == o.byItself; }
};
void PrintTo(const Seen& seen, std::ostream* out);

class Stops : public AnsweredAsWindows, public ::testing::WithParamInterface<Row> {
 protected:
  // `shots` begins the names of the rows' pictures.
  explicit Stops(const char* shots) : shots_(shots) {}
  void TearDown() override;
  // The row: its set-up, each window met in turn, then what became of the
  // jobs, what the printer printed, and the shared job record.
  void RunRow(const Row& row);

 private:
  class RowRun;
  void Do(const Step& step, DWORD jobId);
  // The click and the step's change at the printer in the same moment: the
  // printer holds its reports meanwhile.
  void ClickTogether(HWND window, const Step& step);
  const char* shots_;
  std::wstring jobwatch_, spooler_;
};

// The row's name as GoogleTest prints it.
std::string RowName(const ::testing::TestParamInfo<Row>& info);

}  // namespace lmtest
