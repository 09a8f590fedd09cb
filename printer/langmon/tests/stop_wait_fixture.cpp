// The runner of the stops' and the job start's tables: one row through the
// despooling host, the windows watched and clicked, the jobs' end checked.
#include "printer/langmon/tests/stop_wait_fixture.h"

#include <winspool.h>

#include <algorithm>
#include <memory>
#include <ostream>

#include "platform/winspool/admin/spooladmin.h"
#include "platform/winspool/host/usb_port.h"
#include "printer/devlib/core/langmon_api.h"
#include "printer/devlib/core/library_options.h"
#include "printer/devlib/core/msg_interface.h"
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
  HANDLE lock = OpenMutexW(SYNCHRONIZE | MUTEX_MODIFY_STATE, FALSE, langmon::kMonitorLibrary.lockName);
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
      if (const char* title = StopTitle(TextOf(window))) shown_.push_back({window, title});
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

namespace {

BOOL CALLBACK AddShown(HWND window, LPARAM shown) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == GetCurrentProcessId() && IsWindowVisible(window))
    reinterpret_cast<std::vector<std::string>*>(shown)->push_back(TextOf(window));
  return TRUE;
}

}  // namespace

std::vector<std::string> ShownTitles() {
  std::vector<std::string> shown;
  EnumWindows(&AddShown, reinterpret_cast<LPARAM>(&shown));
  return shown;
}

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

// The paper load, the band's one swath packet and the eject.
std::size_t WholePageBytes() { return 8 + 8 + tagstream::MidbRowBytes(100) * 2 + 8; }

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

// One row's run: what it set up and watches, from its set-up to its
// checks.
class Stops::RowRun {
 public:
  RowRun(Stops& test, const Row& row) : t_(test), row_(row), refusal_(row.refuses) {}

  // The driver folder's files the row needs, the printer in the row's
  // state, and the jobs queued (or the maintenance called) and despooled.
  void SetUp() {
    if (row_.job != Job::kPrint) {
      const std::wstring wide = DriverFolder();
      std::string error;
      ASSERT_EQ(patterngen::WriteAll(std::string(wide.begin(), wide.end()), true, &error), patterngen::kFileCount)
          << error;
    }
    const bool jobWindow = std::any_of(row_.steps.begin(), row_.steps.end(),
                                       [](const Step& s) { return s.act == Act::kJobWindowCancel; });
    if (jobWindow) {
      // The job status window langmon starts at the first page, with the
      // stand-in spooler's client library found beside it as Windows' own
      // is in the system folder.
      t_.jobwatch_ = DriverFolder() + L"jobwatch.EXE";
      t_.spooler_ = DriverFolder() + L"winspool.drv";
      ASSERT_TRUE(CopyFileW((BinFolder() + L"jobwatch.exe").c_str(), t_.jobwatch_.c_str(), FALSE));
      ASSERT_TRUE(CopyFileW((BinFolder() + L"winspool.drv").c_str(), t_.spooler_.c_str(), FALSE));
    }
    // Behind a cancelled job the printer reports its cancel until it has
    // answered ten status queries rather than for its 2 s: the monitor's
    // waits take no real time here, so a cancel that lasts a time would
    // end before the next job starts or outlast that job's bounded wait,
    // by the machine's speed.
    const std::string state =
        std::string(row_.earlier == Earlier::kCancelled ? kCancelsForTenReplies : "") + row_.state;
    t_.StartDevice(state, L"USB001", 1, L"langmon");
    info_ = langmon::CreateJobDataMapping();
    ASSERT_NE(info_, nullptr);
    if (row_.job == Job::kPrint || row_.job == Job::kNewCartridge) {
      for (int job = row_.earlier == Earlier::kNone ? 1 : 2; job > 0; --job) {
        ids_.push_back(t_.SubmitJob(PrintJob(row_.pages)));
        ASSERT_NE(ids_.back(), 0u);
      }
      t_.StartHost();
    } else {
      const Job job = row_.job;
      flow_ = std::make_unique<Worker>([job] { return CallMaintenance(job); });
      if (*row_.beforeHost == 0) t_.StartHost();
    }
    hostPending_ = *row_.beforeHost != 0;
  }

  // The windows of the row's steps, each found, looked at and answered.
  void MeetTheWindows() {
    for (std::size_t i = 0; i < row_.steps.size(); ++i) ASSERT_NO_FATAL_FAILURE(Meet(i));
  }

  // Until the jobs or the maintenance have ended, every further message is
  // answered (so that nothing waits on it) and stays in what was seen.
  void AnswerTheRest() {
    if (flow_) {
      for (int round = 0; round < 1500; ++round, Sleep(20)) {
        AnswerMore();
        if (flow_->Done()) break;
      }
      result_ = flow_->Result();
    } else {
      auto done = [&](DWORD job) {
        const DWORD status = t_.JobStatus(job);
        return status == ~DWORD{0} ||
               ((status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR)) && !(status & JOB_STATUS_PRINTING));
      };
      for (int round = 0; round < 1500; ++round, Sleep(20)) {
        AnswerMore();
        if (std::all_of(ids_.begin(), ids_.end(), done)) break;
      }
    }
    t_.StopHost();
    // A message the job's end starts on a thread of its own shows a moment
    // after.
    for (int round = 0; round < 5; ++round, Sleep(20)) AnswerMore();
  }

  // The stops' messages as the user saw them, and nothing left up.
  void CheckTheMessages() {
    EXPECT_EQ(watch_.All(), seen_) << t_.capture.Text();
    EXPECT_EQ(watch_.Unclicked(), std::vector<HWND>{}) << "a message still shown";
    EXPECT_EQ(ShownTitles(), std::vector<std::string>{}) << "a window still shown";
  }

  // Each job's end in the spooler: the print jobs printed or gone; the
  // maintenance's answer and its pattern's own job kept printed or gone; a
  // job that ran the new-cartridge maintenance deleted, its patterns fed
  // into it.
  void CheckTheJobs() {
    if (flow_) {
      EXPECT_EQ(result_, row_.result);
      const std::vector<DWORD> jobs = spooladmin::JobIds(kPrinter);
      if (row_.printed) {
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(t_.JobStatus(jobs[0]) & JOB_STATUS_PRINTED, static_cast<DWORD>(JOB_STATUS_PRINTED));
      } else {
        EXPECT_EQ(jobs, std::vector<DWORD>{}) << "a pattern job left in the queue";
      }
      return;
    }
    const auto printedJob = [](bool printed) { return printed ? static_cast<DWORD>(JOB_STATUS_PRINTED) : ~DWORD{0}; };
    if (row_.earlier != Earlier::kNone) {
      EXPECT_EQ(t_.JobStatus(ids_.front()), printedJob(row_.earlier == Earlier::kPrinted)) << "the job queued first";
    }
    EXPECT_EQ(t_.JobStatus(ids_.back()), printedJob(row_.printed)) << t_.capture.Text();
    if (row_.job == Job::kNewCartridge) {
      EXPECT_EQ(t_.DocumentsNamed("Report"), 1);
      EXPECT_EQ(t_.DocumentsNamed("Print Test Pattern"), 0) << "no pattern job of its own";
    }
  }

  // What the printer put out: for print jobs each page whole on a sheet of
  // its own and no other sheet; for the maintenance its patterns, in order.
  void CheckThePrinter() {
    if (row_.job == Job::kPrint) {
      std::vector<std::size_t> sheets;
      t_.sim.With([&](const psim::Device& d) {
        for (const psim::PageRecord& p : d.pages())
          if (p.printed) sheets.push_back(p.bytes);
      });
      const int jobsPrinted = (row_.earlier == Earlier::kPrinted ? 1 : 0) + (row_.printed ? 1 : 0);
      EXPECT_EQ(sheets, std::vector<std::size_t>(static_cast<std::size_t>(jobsPrinted * row_.pages), WholePageBytes()));
      return;
    }
    EXPECT_EQ(PrintedPages(), row_.patterns.size());
    t_.sim.With([&](const psim::Device& d) {
      for (const psim::PageRecord& p : d.pages()) EXPECT_TRUE(!p.printed || p.errors.empty()) << p.number << " " << p.errors[0];
    });
    // Each page the printer printed is, in order, the pattern's own.
    const Bytes received = t_.sim.PrintStream();
    auto from = received.begin();
    for (std::uint32_t pattern : row_.patterns) {
      const Bytes page = PatternPage(pattern);
      const auto at = std::search(from, received.end(), page.begin(), page.end());
      if (at == received.end()) {
        ADD_FAILURE() << "pattern " << pattern << " is not the next page the printer received";
        break;
      }
      from = at + static_cast<std::ptrdiff_t>(page.size());
    }
  }

  // The shared job record at the end: the last job named, its status, the
  // monitor's end; the row's debug line; the device lock let go.
  void CheckTheRecord() {
    if (row_.status != 0) {
      if (!ids_.empty()) {
        EXPECT_EQ(info_->dwJobId, ids_.back()) << "the record names the last job";
      }
      EXPECT_EQ(info_->dwStatus, row_.status) << std::hex << info_->dwStatus;
      EXPECT_EQ((info_->dwFlags & pageinfo::PI_ENDED) != 0, row_.ended) << std::hex << info_->dwFlags;
    }
    if (*row_.line != 0) {
      EXPECT_TRUE(t_.capture.Has(row_.line)) << t_.capture.Text();
    }
    EXPECT_TRUE(LockFree()) << "the next row's job would wait for ever";
  }

 private:
  // The port monitor's refusal for a row, for as long as the object lives.
  class PortRefusal {
   public:
    explicit PortRefusal(PortRefuses what) : what_(what) { Set(ERROR_GEN_FAILURE); }
    ~PortRefusal() { Set(0); }
    PortRefusal(const PortRefusal&) = delete;
    PortRefusal& operator=(const PortRefusal&) = delete;

   private:
    void Set(DWORD error) {
      if (what_ == PortRefuses::kStartDoc) qhost::RefuseUsbPortStep(qhost::UsbPortStep::kStartDoc, error);
      if (what_ == PortRefuses::kSetTimeOuts) qhost::RefuseUsbPortStep(qhost::UsbPortStep::kSetTimeOuts, error);
    }
    PortRefuses what_;
  };

  // The pattern's jobs written whole into the queue.
  std::size_t WrittenJobs() {
    std::size_t written = 0;
    for (DWORD job : spooladmin::JobIds(kPrinter)) written += !(t_.JobStatus(job) & JOB_STATUS_SPOOLING);
    return written;
  }

  std::size_t PrintedPages() {
    std::size_t printed = 0;
    t_.sim.With([&](const psim::Device& d) {
      for (const psim::PageRecord& p : d.pages()) printed += p.printed;
    });
    return printed;
  }

  void Meet(std::size_t i) {
    const Step& step = row_.steps[i];
    const DWORD pid = GetCurrentProcessId();
    HWND window = nullptr;
    for (int round = 0; round < 1500 && window == nullptr; ++round) {
      if (hostPending_ && WrittenJobs() > 0) {
        // The pattern's job queued, the printer changes before the host
        // takes it.
        EXPECT_TRUE(t_.sim.Command(row_.beforeHost).ok) << row_.beforeHost;
        t_.StartHost();
        hostPending_ = false;
      }
      window = ShownNow(pid, step.title, step.has);
      if (window == nullptr) Sleep(20);
    }
    if (window == nullptr) window = WaitWindow(pid, step.title, step.has, 1000);
    ASSERT_NE(window, nullptr) << "step " << i << "\n" << t_.capture.Text();
    watch_.LookNow();
    if (const char* stop = StopTitle(step.title)) seen_.push_back({stop, *step.click == 0});
    if (step.printedBefore >= 0) {
      EXPECT_EQ(PrintedPages(), static_cast<std::size_t>(step.printedBefore)) << "step " << i;
    }
    if (step.tick != 0) {
      ASSERT_TRUE(Click(window, ItemText(window, step.tick)));
      Settle(window);
    }
    Picture(window, step, i);
    // While a stop's message shows, the shared job record names its job
    // and the message.
    if (IsStopMessage(step.msgId)) {
      const DWORD job = ids_.empty() ? 0 : ids_[static_cast<std::size_t>(step.job)];
      auto named = [&] { return (job == 0 || info_->dwJobId == job) && info_->dwStatus == step.msgId; };
      for (int round = 0; round < 500 && !named(); ++round) Sleep(10);
      EXPECT_TRUE(named()) << "step " << i << ": the record names job " << info_->dwJobId << " (not " << job
                           << "), status " << std::hex << info_->dwStatus;
    }
    if (step.together) {
      watch_.Clicked(window);
      ASSERT_NO_FATAL_FAILURE(t_.ClickTogether(window, step));
      return;
    }
    if (*step.atPrinter != 0) {
      EXPECT_TRUE(t_.sim.Command(step.atPrinter).ok) << step.atPrinter;
    }
    ASSERT_NO_FATAL_FAILURE(t_.Do(step, ids_.empty() ? 0 : ids_.front()));
    if (*step.click != 0) {
      watch_.Clicked(window);
      ASSERT_TRUE(Click(window, step.click));
    }
    EXPECT_TRUE(WaitGone(window, 20000)) << "step " << i << (*step.click == 0 ? ": it did not close by itself" : "")
                                         << "\n" << t_.capture.Text();
  }

  // The error dialog's messages and the boxes pictured (a box's text
  // looked at too), and the guides where the step asks.
  void Picture(HWND window, const Step& step, std::size_t i) {
    langmon::msgdlg::DialogClass cls = langmon::msgdlg::DialogClass::kError;
    const bool box = step.msgId == 0;
    if (!box && !step.pictured && !(langmon::msgdlg::ClassOf(step.msgId, &cls) && cls == langmon::msgdlg::DialogClass::kError))
      return;
    if (box && *step.box != 0) {
      EXPECT_EQ(ItemText(window, 0xFFFF).rfind(step.box, 0), 0u) << ItemText(window, 0xFFFF);
    }
    const std::string shot = std::string(t_.shots_) + row_.name + "_" + std::to_string(i);
    Screenshot(window, shot, box ? msgdlgtest::MessageBoxShot() : msgdlgtest::MessageShot(step.msgId));
  }

  void AnswerMore() {
    for (HWND more : watch_.Unclicked()) {
      watch_.Clicked(more);
      for (const char* button : {"Cancel", "OK"})
        if (ButtonOf(more, button) != nullptr) {
          Click(more, button);
          break;
        }
    }
  }

  Stops& t_;
  const Row& row_;
  const PortRefusal refusal_;
  PageInfo* info_ = nullptr;
  MessageWatch watch_;
  std::vector<Seen> seen_;
  std::vector<DWORD> ids_;  // the print jobs, in the order queued (the row's own last)
  std::unique_ptr<Worker> flow_;
  bool hostPending_ = false;
  int result_ = -1;
};

void Stops::RunRow(const Row& row) {
  RowRun run(*this, row);
  ASSERT_NO_FATAL_FAILURE(run.SetUp());
  ASSERT_NO_FATAL_FAILURE(run.MeetTheWindows());
  run.AnswerTheRest();
  run.CheckTheMessages();
  run.CheckTheJobs();
  run.CheckThePrinter();
  run.CheckTheRecord();
}

}  // namespace lmtest
