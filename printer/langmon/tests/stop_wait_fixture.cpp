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

const char* StopTitle(const std::string& title) {
  for (const char* stop : kStopTitles)
    if (title.rfind(stop, 0) == 0) return stop;
  return nullptr;
}

// A one-page print job for the colorpipe stand-in: a paper load, one band
// of swath data and an eject reach the printer.
Bytes OnePageJob() {
  using parsetest::Record;
  Bytes s = Record(tagstream::TAG_JOB, parsetest::U32(2));
  for (const Bytes& r : {Record(tagstream::TAG_DVMD, parsetest::Settings(1, 0)), Record(tagstream::TAG_CDTS, {}),
                         Record(tagstream::TAG_STPG, {}), parsetest::RawBand(100, 2, 0x10),
                         Record(tagstream::TAG_ENPG, {}), Record(tagstream::TAG_CDNE, {})})
    s.insert(s.end(), r.begin(), r.end());
  return s;
}

// That page whole: its paper load, its one swath packet and its eject.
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
  StartDevice(row.state, L"USB001", 1, L"langmon");
  PageInfo* info = langmon::CreateJobDataMapping();
  ASSERT_NE(info, nullptr);
  MessageWatch watch;
  const DWORD pid = GetCurrentProcessId();
  DWORD id = 0;
  std::unique_ptr<Worker> flow;
  if (row.job == Job::kPrint || row.job == Job::kNewCartridge) {
    id = SubmitJob(OnePageJob());
    ASSERT_NE(id, 0u);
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
    if (*step.atPrinter != 0) {
      EXPECT_TRUE(sim.Command(step.atPrinter).ok) << step.atPrinter;
    }
    ASSERT_NO_FATAL_FAILURE(Do(step, id));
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
    for (int round = 0; round < 1500; ++round, Sleep(20)) {
      answerMore();
      const DWORD status = JobStatus(id);
      if (status == ~DWORD{0} ||
          ((status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR)) && !(status & JOB_STATUS_PRINTING)))
        break;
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
    EXPECT_EQ(JobStatus(id), row.printed ? static_cast<DWORD>(JOB_STATUS_PRINTED) : ~DWORD{0}) << capture.Text();
  }
  if (row.job == Job::kPrint) {
    std::vector<std::size_t> printed;
    sim.With([&](const psim::Device& d) {
      for (const psim::PageRecord& p : d.pages())
        if (p.printed) printed.push_back(p.bytes);
    });
    EXPECT_EQ(printed, row.printed ? std::vector<std::size_t>{kWholePage} : std::vector<std::size_t>{});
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
