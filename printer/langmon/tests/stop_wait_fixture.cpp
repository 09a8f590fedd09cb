// The stops' table: one row run through the despooling host, the windows
// watched and clicked, the job's end checked.
#include "printer/langmon/tests/stop_wait_fixture.h"

#include <winspool.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "platform/winspool/admin/spooladmin.h"
#include "printer/devlib/core/langmon_api.h"
#include "printer/devlib/msgdlg/tests/dialog_shots.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/devlib/tests/window_user.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/tests/parser_fake.h"
#include "shared/command_packet.h"
#include "shared/page_info.h"
#include "shared/win/proc_lookup.h"
#include "tools/patterngen/patterngen.h"

namespace lmtest {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The titles of what a stop shows the user: its messages, the off-line
// message, and the maintenance's own boxes.
constexpr const char* kStopTitles[] = {"Out of Paper",         "Paper Jam",       "Incorrect Paper Size",
                                       "Print-Carriage Access Door Open", "System Off-line", "Data Error",
                                       "Vantor TX6200 Series"};

constexpr const char* kCancelsForTenReplies = "set cancel-ms 600000\nset cancel-reads 10\n";

// The messages of what stops the printer (the one wait's).
bool IsStopMessage(std::uint32_t msgId) {
  return msgId == 0x40000 || msgId == 0x50000 || msgId == 0x70000 || msgId == 0x90000;
}

const char* StopTitle(const std::string& title) {
  for (const char* stop : kStopTitles)
    if (title.rfind(stop, 0) == 0) return stop;
  return nullptr;
}

// A print job for the colorpipe stand-in: its start, then for each page a
// paper load, one band of swath data and an eject, then its end reach the
// printer, as rasterpack sends them.
Bytes PrintJob(int pages) {
  using parsetest::Record;
  Bytes s = Record(tagstream::TAG_JOB, parsetest::U32(2));
  auto add = [&s](const Bytes& r) { s.insert(s.end(), r.begin(), r.end()); };
  add(Record(tagstream::TAG_DVMD, parsetest::Settings(1, 0)));
  add(Record(tagstream::TAG_CDTS, {}));
  for (int page = 0; page < pages; ++page) {
    add(Record(tagstream::TAG_STPG, {}));
    add(parsetest::RawBand(100, 2, 0x10));
    add(Record(tagstream::TAG_ENPG, {}));
  }
  add(Record(tagstream::TAG_CDNE, {}));
  return s;
}

// A page whole on its sheet: its paper load, its one swath packet and its
// eject.
const std::size_t kWholePage = 8 + 8 + tagstream::MidbRowBytes(100) * 2 + 8;

std::string Utf8Title(HWND window) {
  wchar_t text[256] = {};
  InternalGetWindowText(window, text, 256);
  std::string out;
  for (const wchar_t* p = text; *p != 0; ++p) out += static_cast<char>(*p < 0x80 ? *p : '?');
  return out;
}

// Every message of a stop this process shows, as it comes and goes, seen
// by a thread of its own every few milliseconds: a message shown again is
// a window of its own.
class MessageWatch {
 public:
  MessageWatch() {
    InitializeCriticalSection(&lock_);
    thread_ = CreateThread(nullptr, 0, &MessageWatch::Run, this, 0, nullptr);
  }
  // The watch's thread ends by flags, not handles: a handle the code under
  // test closed twice could be one of the watch's by then.
  ~MessageWatch() {
    InterlockedExchange(&stop_, 1);
    while (thread_ != nullptr && InterlockedCompareExchange(&ended_, 0, 0) == 0) Sleep(5);
    if (thread_ != nullptr) CloseHandle(thread_);
    DeleteCriticalSection(&lock_);
  }
  MessageWatch(const MessageWatch&) = delete;
  MessageWatch& operator=(const MessageWatch&) = delete;

  // A look from the test's thread, where it has just found a window: the
  // watch's thread may not have had its turn under load.
  void LookNow() { Look(); }

  // The test clicks this window.
  void Clicked(HWND window) {
    EnterCriticalSection(&lock_);
    clicked_.push_back(window);
    LeaveCriticalSection(&lock_);
  }
  // The messages seen so far, those still shown as closed by a click.
  std::vector<Seen> All() {
    Look();
    EnterCriticalSection(&lock_);
    std::vector<Seen> all;
    for (const Shown& s : shown_) all.push_back({s.title, s.gone && !s.clicked});
    LeaveCriticalSection(&lock_);
    return all;
  }
  // The messages shown now that the test has not clicked.
  std::vector<HWND> Unclicked() {
    Look();
    EnterCriticalSection(&lock_);
    std::vector<HWND> open;
    for (const Shown& s : shown_)
      if (!s.gone && !s.clicked) open.push_back(s.window);
    LeaveCriticalSection(&lock_);
    return open;
  }

 private:
  struct Shown {
    HWND window;
    std::string title;
    bool gone = false;
    bool clicked = false;
  };
  static BOOL CALLBACK Visit(HWND window, LPARAM self) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == GetCurrentProcessId() && IsWindowVisible(window))
      reinterpret_cast<std::vector<HWND>*>(self)->push_back(window);
    return TRUE;
  }
  // One look at a time: a look whose windows were listed before another's
  // would take the window that one found for gone.
  void Look() {
    EnterCriticalSection(&lock_);
    std::vector<HWND> visible;
    EnumWindows(&MessageWatch::Visit, reinterpret_cast<LPARAM>(&visible));
    for (Shown& s : shown_) {
      if (s.gone) continue;
      s.clicked = s.clicked || std::find(clicked_.begin(), clicked_.end(), s.window) != clicked_.end();
      s.gone = std::find(visible.begin(), visible.end(), s.window) == visible.end();
    }
    for (HWND window : visible) {
      const bool known = std::any_of(shown_.begin(), shown_.end(),
                                     [&](const Shown& s) { return !s.gone && s.window == window; });
      if (known) continue;
      if (const char* title = StopTitle(Utf8Title(window))) shown_.push_back({window, title});
    }
    LeaveCriticalSection(&lock_);
  }
  static DWORD WINAPI Run(void* self) {
    auto* w = static_cast<MessageWatch*>(self);
    while (InterlockedCompareExchange(&w->stop_, 0, 0) == 0) {
      w->Look();
      Sleep(5);
    }
    InterlockedExchange(&w->ended_, 1);
    return 0;
  }

  CRITICAL_SECTION lock_;
  volatile LONG stop_ = 0;
  volatile LONG ended_ = 0;
  HANDLE thread_ = nullptr;
  std::vector<Shown> shown_;
  std::vector<HWND> clicked_;
};

// The maintenance export of `job`, as the ink page calls it, from the
// system folder's langmon.dll (the despooling host's own copy).
int CallMaintenance(Job job) {
  HMODULE langmon = LoadLibraryW(SystemFile(L"langmon.dll").c_str());
  if (langmon == nullptr) return -1;
  int result = -2;
  if (auto run = qwin::ProcAddress<PFN_MONCHECKNOZZLE>(langmon, job == Job::kCleaning ? "MonCleanNozzle"
                                                                                        : "MonCheckNozzle"))
    result = run(kPrinter, L"USB001");
  FreeLibrary(langmon);
  return result;
}

// The device lock free: the job's port let it go.
bool LockFree() {
  HANDLE lock = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, L"Global\\TX6200_JOBLOCK");
  if (lock == nullptr) return true;
  const DWORD wait = WaitForSingleObject(lock, 2000);
  const bool free = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
  if (free) ReleaseMutex(lock);
  CloseHandle(lock);
  return free;
}

// The dialog's thread has handled the click on its button (a dialog may
// stay up after it until the wait closes it): the button let go of the
// press, and a message sent after that comes back once the thread is back
// at its messages, past the click's notice.
bool ClickHandled(HWND dialog, const char* text) {
  HWND button = ButtonOf(dialog, text);
  for (int round = 0; round < 1000; ++round, Sleep(10)) {
    if (!IsWindow(dialog)) return true;
    DWORD_PTR state = 0, none = 0;
    if (SendMessageTimeoutW(button, BM_GETSTATE, 0, 0, SMTO_NORMAL, 5000, &state) && !(state & BST_PUSHED) &&
        SendMessageTimeoutW(dialog, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &none))
      return true;
  }
  return false;
}

void DeleteFromQueue(DWORD id) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr));
  EXPECT_TRUE(SetJobW(printer, id, 0, nullptr, JOB_CONTROL_DELETE)) << GetLastError();
  ClosePrinter(printer);
}

}  // namespace

void PrintTo(const Seen& seen, std::ostream* out) {
  *out << "\"" << seen.title << "\"" << (seen.byItself ? " (closed by itself)" : "");
}

void PrintTo(const Row& row, std::ostream* out) { *out << row.name; }

std::string RowName(const ::testing::TestParamInfo<Row>& info) { return info.param.name; }

void Stops::TearDown() {
  AnsweredAsWindows::TearDown();
  for (const std::wstring& file : {jobwatch_, spooler_})
    for (int round = 0; !file.empty() && round < 50 && !DeleteFileW(file.c_str()); ++round) Sleep(100);
}

void Stops::ClickTogether(HWND window, const Step& step) {
  // The printer hands out nothing while the user clicks: the wait is in a
  // read, past its look at the answers. Then the change at the printer,
  // whose report goes ahead of any reply to come, and the reads again.
  ASSERT_TRUE(sim.Command("fault alerts-first\nfault silent").ok);
  ASSERT_TRUE(Click(window, step.click));
  EXPECT_TRUE(ClickHandled(window, step.click)) << "the click was not taken";
  EXPECT_TRUE(sim.Command(std::string(step.atPrinter) + "\nfault clear").ok) << step.atPrinter;
}

void Stops::Do(const Step& step, DWORD jobId) {
  if (step.act == Act::kQueueDelete) {
    // A maintenance's pattern has a job of its own, the last one queued.
    if (jobId == 0) {
      const std::vector<DWORD> jobs = spooladmin::JobIds(kPrinter);
      ASSERT_FALSE(jobs.empty());
      jobId = jobs.back();
    }
    DeleteFromQueue(jobId);
  } else if (step.act == Act::kJobWindowCancel) {
    HWND window = nullptr;
    for (int round = 0; round < 1000 && window == nullptr; ++round, Sleep(20)) {
      HWND status = FindWindowW(nullptr, langmon::kJobWindowTitle);
      if (status != nullptr && ButtonOf(status, "Cancel Printing") != nullptr) window = status;
    }
    ASSERT_NE(window, nullptr) << "no job status window with its Cancel Printing";
    ASSERT_TRUE(Click(window, "Cancel Printing"));
  }
}

void Stops::RunRow(const Row& row) {
  const bool maintenance = row.job != Job::kPrint;
  if (maintenance) {
    const std::wstring wide = DriverFolder();
    std::string error;
    ASSERT_EQ(patterngen::WriteAll(std::string(wide.begin(), wide.end()), true, &error), patterngen::kFileCount)
        << error;
  }
  const bool jobWindow = std::any_of(row.steps.begin(), row.steps.end(),
                                     [](const Step& s) { return s.act == Act::kJobWindowCancel; });
  if (jobWindow) {
    // The job status window langmon starts at the first page, with the
    // stand-in spooler's client library found beside it as Windows' own is
    // in the system folder.
    jobwatch_ = DriverFolder() + L"jobwatch.EXE";
    spooler_ = DriverFolder() + L"winspool.drv";
    ASSERT_TRUE(CopyFileW((BinFolder() + L"jobwatch.exe").c_str(), jobwatch_.c_str(), FALSE));
    ASSERT_TRUE(CopyFileW((BinFolder() + L"winspool.drv").c_str(), spooler_.c_str(), FALSE));
  }
  // Behind a cancelled job the printer reports its cancel until it has
  // answered ten status queries rather than for its 2 s: the monitor's
  // waits take no real time here, so a cancel that lasts a time would end
  // before the next job starts or outlast that job's bounded wait, by the
  // machine's speed.
  const std::string state = std::string(row.earlier == Earlier::kCancelled ? kCancelsForTenReplies : "") + row.state;
  StartDevice(state, L"USB001", 1, L"langmon");
  PageInfo* info = langmon::CreateJobDataMapping();
  ASSERT_NE(info, nullptr);
  MessageWatch watch;
  const DWORD pid = GetCurrentProcessId();
  // The print jobs, in the order queued (the row's own last).
  std::vector<DWORD> ids;
  std::unique_ptr<Worker> flow;
  if (row.job == Job::kPrint || row.job == Job::kNewCartridge) {
    for (int job = row.earlier == Earlier::kNone ? 1 : 2; job > 0; --job) {
      ids.push_back(SubmitJob(PrintJob(row.pages)));
      ASSERT_NE(ids.back(), 0u);
    }
    StartHost();
  } else {
    const Job job = row.job;
    flow = std::make_unique<Worker>([job] { return CallMaintenance(job); });
    if (*row.beforeHost == 0) StartHost();
  }
  bool hostPending = *row.beforeHost != 0;
  // The pattern's jobs written whole into the queue.
  auto WrittenJobs = [&] {
    std::size_t written = 0;
    for (DWORD job : spooladmin::JobIds(kPrinter)) written += !(JobStatus(job) & JOB_STATUS_SPOOLING);
    return written;
  };

  std::vector<Seen> expected;
  for (std::size_t i = 0; i < row.steps.size(); ++i) {
    const Step& step = row.steps[i];
    HWND window = nullptr;
    for (int round = 0; round < 1500 && window == nullptr; ++round) {
      if (hostPending && WrittenJobs() > 0) {
        // The pattern's job queued, the printer changes before the host
        // takes it.
        EXPECT_TRUE(sim.Command(row.beforeHost).ok) << row.beforeHost;
        StartHost();
        hostPending = false;
      }
      window = ShownNow(pid, step.title, step.has);
      if (window == nullptr) Sleep(20);
    }
    if (window == nullptr) window = WaitWindow(pid, step.title, step.has, 1000);
    ASSERT_NE(window, nullptr) << "step " << i << "\n" << capture.Text();
    watch.LookNow();
    const char* stop = StopTitle(step.title);
    if (stop != nullptr) expected.push_back({stop, *step.click == 0});
    if (step.tick != 0) {
      ASSERT_TRUE(Click(window, ItemText(window, step.tick)));
      Settle(window);
    }
    // The stops' messages pictured; the guides' windows are the maintenance
    // tests' own.
    if (stop != nullptr) {
      const std::string shot = std::string("langmon_stops_") + row.name + "_" + std::to_string(i);
      Screenshot(window, shot, step.msgId != 0 ? msgdlgtest::MessageShot(step.msgId) : msgdlgtest::MessageBoxShot());
    }
    // While a stop's message shows, the shared job record names its job
    // and the message.
    if (IsStopMessage(step.msgId)) {
      const DWORD job = ids.empty() ? 0 : ids[static_cast<std::size_t>(step.job)];
      auto named = [&] { return (job == 0 || info->dwJobId == job) && info->dwStatus == step.msgId; };
      for (int round = 0; round < 500 && !named(); ++round) Sleep(10);
      EXPECT_TRUE(named()) << "step " << i << ": the record names job " << info->dwJobId << " (not " << job
                           << "), status " << std::hex << info->dwStatus;
    }
    if (step.together) {
      watch.Clicked(window);
      ASSERT_NO_FATAL_FAILURE(ClickTogether(window, step));
      continue;
    }
    if (*step.atPrinter != 0) {
      EXPECT_TRUE(sim.Command(step.atPrinter).ok) << step.atPrinter;
    }
    ASSERT_NO_FATAL_FAILURE(Do(step, ids.empty() ? 0 : ids.front()));
    if (*step.click != 0) {
      watch.Clicked(window);
      ASSERT_TRUE(Click(window, step.click));
    }
    EXPECT_TRUE(WaitGone(window, 20000)) << "step " << i << (*step.click == 0 ? ": it did not close by itself" : "")
                                         << "\n" << capture.Text();
  }

  // Until the job or the maintenance has ended, every further message is
  // answered (so that nothing waits on it) and stays in what was seen.
  auto answerMore = [&] {
    for (HWND more : watch.Unclicked()) {
      watch.Clicked(more);
      for (const char* button : {"Cancel", "OK"})
        if (ButtonOf(more, button) != nullptr) {
          Click(more, button);
          break;
        }
    }
  };
  int result = -1;
  if (flow) {
    for (int round = 0; round < 1500; ++round, Sleep(20)) {
      answerMore();
      if (flow->Done()) break;
    }
    result = flow->Result();
  } else {
    auto done = [&](DWORD job) {
      const DWORD status = JobStatus(job);
      return status == ~DWORD{0} ||
             ((status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR)) && !(status & JOB_STATUS_PRINTING));
    };
    for (int round = 0; round < 1500; ++round, Sleep(20)) {
      answerMore();
      if (std::all_of(ids.begin(), ids.end(), done)) break;
    }
  }
  StopHost();
  // A message the job's end starts on a thread of its own shows a moment
  // after.
  for (int round = 0; round < 5; ++round, Sleep(20)) answerMore();

  EXPECT_EQ(watch.All(), expected) << capture.Text();
  if (flow) {
    EXPECT_EQ(result, row.result);
    // The pattern's own job: kept printed in the queue, or gone.
    const std::vector<DWORD> jobs = spooladmin::JobIds(kPrinter);
    if (row.printed) {
      ASSERT_EQ(jobs.size(), 1u);
      EXPECT_EQ(JobStatus(jobs[0]) & JOB_STATUS_PRINTED, static_cast<DWORD>(JOB_STATUS_PRINTED));
    } else {
      EXPECT_EQ(jobs, std::vector<DWORD>{}) << "a pattern job left in the queue";
    }
  } else {
    const auto printedJob = [](bool printed) { return printed ? static_cast<DWORD>(JOB_STATUS_PRINTED) : ~DWORD{0}; };
    if (row.earlier != Earlier::kNone) {
      EXPECT_EQ(JobStatus(ids.front()), printedJob(row.earlier == Earlier::kPrinted)) << "the job queued first";
    }
    EXPECT_EQ(JobStatus(ids.back()), printedJob(row.printed)) << capture.Text();
  }
  if (row.job == Job::kPrint) {
    // Each page printed whole on a sheet of its own, and no other sheet out.
    std::vector<std::size_t> sheets, expected;
    sim.With([&](const psim::Device& d) {
      for (const psim::PageRecord& p : d.pages())
        if (p.printed) sheets.push_back(p.bytes);
    });
    const int jobsPrinted = (row.earlier == Earlier::kPrinted ? 1 : 0) + (row.printed ? 1 : 0);
    expected.assign(static_cast<std::size_t>(jobsPrinted * row.pages), kWholePage);
    EXPECT_EQ(sheets, expected);
  } else {
    std::size_t printed = 0;
    sim.With([&](const psim::Device& d) {
      for (const psim::PageRecord& p : d.pages()) {
        printed += p.printed;
        EXPECT_TRUE(!p.printed || p.errors.empty()) << p.number << " " << p.errors[0];
      }
    });
    EXPECT_EQ(printed, row.patterns.size());
    // Each page the printer printed is, in order, the pattern's own.
    const Bytes received = sim.PrintStream();
    auto from = received.begin();
    for (std::uint32_t pattern : row.patterns) {
      const Bytes page = PatternPage(pattern);
      const auto at = std::search(from, received.end(), page.begin(), page.end());
      if (at == received.end()) {
        ADD_FAILURE() << "pattern " << pattern << " is not the next page the printer received";
        break;
      }
      from = at + static_cast<std::ptrdiff_t>(page.size());
    }
  }
  if (row.status != 0) {
    if (!ids.empty()) {
      EXPECT_EQ(info->dwJobId, ids.back()) << "the record names the last job";
    }
    EXPECT_EQ(info->dwStatus, row.status) << std::hex << info->dwStatus;
    EXPECT_EQ((info->dwFlags & pageinfo::PI_ENDED) != 0, row.ended) << std::hex << info->dwFlags;
  }
  if (*row.line != 0) {
    EXPECT_TRUE(capture.Has(row.line)) << capture.Text();
  }
  EXPECT_EQ(watch.Unclicked(), std::vector<HWND>{}) << "a message still shown";
  EXPECT_TRUE(LockFree()) << "the next row's job would wait for ever";
}

}  // namespace lmtest
