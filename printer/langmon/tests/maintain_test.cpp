// langmon.dll's maintenance exports called while the despooling host prints
// their pattern jobs: the dialog sequences, the patterns at the simulator,
// the device lock, PausePolling and MaintainJobType.
#include <functional>

#include "printer/devlib/core/langmon_api.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/core/pattern_wait.h"
#include "printer/devlib/msgdlg/tests/dialog_shots.h"
#include "printer/devlib/shell/pattern_spool.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/devlib/tests/host_fixture.h"
#include "printer/devlib/tests/window_user.h"
#include "printer/langmon/shell/maintenance_entry.h"
#include "shared/clock.h"
#include "shared/win/proc_lookup.h"
#include "tools/patterngen/patterngen.h"

namespace lmtest {
namespace {

struct MonExports {
  PFN_MONCHECKNOZZLE check = nullptr;
  PFN_MONCLEANNOZZLE clean = nullptr;
  PFN_MONDOALIGNMENT align = nullptr;
  PFN_MONQUERYCARTRIDGEID cartridges = nullptr;
  PFN_MONCHECKUSBCONNECT connected = nullptr;
  PFN_MONSTARTLOADER loader = nullptr;
  PFN_MONRENDERCHECKPORTSTATUS render = nullptr;
};

void SetCartridgeValue(const wchar_t* name, const BYTE* value) {
  if (value != nullptr) {
    langmon::SetRegData(langmon::reg::kStatus, name, REG_BINARY, value, 1);
    return;
  }
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, langmon::reg::kStatus, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
    RegDeleteValueW(key, name);
    RegCloseKey(key);
  }
}

DWORD SettingDword(const wchar_t* name) {
  DWORD v = 0xDEAD;
  return langmon::GetRegData(langmon::reg::kSetting, name, &v, sizeof v) ? v : 0xDEAD;
}

class Maintain : public ThroughHost {
 protected:
  void SetUp() override {
    ThroughHost::SetUp();
    std::wstring wide = DriverFolder();
    const std::string folder(wide.begin(), wide.end());
    std::string error;
    ASSERT_EQ(patterngen::WriteAll(folder, true, &error), patterngen::kFileCount) << error;
    // MakePatternJob waits for its job to leave the queue.
    printerAttributes = PRINTER_ATTRIBUTE_LOCAL;
  }
  void TearDown() override {
    StopHost();
    if (dll_ != nullptr) FreeLibrary(dll_);
    ThroughHost::TearDown();
  }
  void Start(const std::string& simScript = std::string(), bool host = true) {
    StartDevice(simScript, L"USB001", 1, L"langmon");
    if (host) StartHost();
    dll_ = LoadLibraryW(SystemFile(L"langmon.dll").c_str());
    ASSERT_NE(dll_, nullptr);
    ASSERT_TRUE(qwin::BindProc(dll_, "MonCheckNozzle", mon.check) && qwin::BindProc(dll_, "MonCleanNozzle", mon.clean) &&
                qwin::BindProc(dll_, "MonDoAlignment", mon.align) &&
                qwin::BindProc(dll_, "MonQueryCartridgeId", mon.cartridges) &&
                qwin::BindProc(dll_, "MonCheckUsbConnect", mon.connected) &&
                qwin::BindProc(dll_, "MonStartLoader", mon.loader) &&
                qwin::BindProc(dll_, "MonRenderCheckPortStatus", mon.render));
  }
  std::vector<DWORD> QueuedJobs() {
    std::vector<DWORD> ids;
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<wchar_t*>(kPrinter), &h, nullptr)) return ids;
    DWORD needed = 0, count = 0;
    EnumJobsW(h, 0, 64, 1, nullptr, 0, &needed, &count);
    std::vector<BYTE> buffer(needed + 1);
    if (needed && EnumJobsW(h, 0, 64, 1, buffer.data(), needed, &needed, &count)) {
      const auto* jobs = reinterpret_cast<const JOB_INFO_1W*>(buffer.data());
      for (DWORD i = 0; i < count; ++i) ids.push_back(jobs[i].JobId);
    }
    ClosePrinter(h);
    return ids;
  }
  // Pages the simulator printed, each decoded without error.
  std::uint64_t CleanPages() {
    std::uint64_t clean = 0;
    sim.With([&](const psim::Device& d) {
      for (const psim::PageRecord& p : d.pages()) {
        EXPECT_TRUE(p.printed) << p.dropped;
        EXPECT_TRUE(p.errors.empty()) << p.errors.front();
        if (p.printed && p.errors.empty()) ++clean;
      }
    });
    return clean;
  }

  // The counter once it has reached `at_least` or 2 s have passed: the
  // simulator counts a packet as it reads it from the pipe, which may be just
  // after the call that wrote it has returned.
  std::uint64_t CounterReaching(std::uint64_t psim::Counters::*member, std::uint64_t at_least) {
    for (int round = 0; round < 200 && Counter(member) < at_least; ++round) Sleep(10);
    return Counter(member);
  }

  std::uint64_t InfoQueries() {
    std::uint64_t v = 0;
    sim.With([&](const psim::Device& d) { v = d.counters().queries[1]; });
    return v;
  }

  MonExports mon;

 private:
  HMODULE dll_ = nullptr;
};

TEST_F(Maintain, TestPageThenCleaningThenTestPage) {
  Start();
  Script("0x1a0000 2\n0x1c0000 5\n0x1c0000 1\n0x1e0000 2\n");
  capture.Clear();
  EXPECT_EQ(mon.check(kPrinter, L"USB001"), 1);
  // The pause as it was written, around the whole maintenance.
  std::vector<std::string> pauses;
  for (const std::string& line : capture.Lines())
    if (line.rfind("MonDoMaintain: PausePolling ", 0) == 0) pauses.push_back(line);
  EXPECT_EQ(pauses, (std::vector<std::string>{"MonDoMaintain: PausePolling 1\n", "MonDoMaintain: PausePolling 0\n"}))
      << capture.Text();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"0x1A0000", "0x1B0000", "0x1C0000", "0x1D0000", "0x1E0000",
                                               "0x1B0000", "0x1C0000"}));
  EXPECT_EQ(DocumentsNamed("Print Test Pattern"), 2);
  EXPECT_EQ(DocumentsNamed("Clean Nozzles"), 1);
  EXPECT_EQ(CleanPages(), 3u);
  EXPECT_EQ(SettingDword(langmon::reg::kPausePolling), 0u);
  EXPECT_EQ(SettingDword(langmon::reg::kMaintainJobType), 0x1a0000u);
  EXPECT_TRUE(LockFreeForOthers());
}

TEST_F(Maintain, DeviceLockHeldElsewhere) {
  Start();
  const BYTE left = 3, right = 1;
  SetCartridgeValue(langmon::reg::kLHeadIDType, &left);
  SetCartridgeValue(langmon::reg::kRHeadIDType, &right);
  {
    OtherHolder holder;
    ASSERT_TRUE(holder.holding());
    std::uint8_t l = 0, r = 0;
    EXPECT_EQ(mon.cartridges(kPrinter, L"USB001", &l, &r), 1);
    EXPECT_EQ(l, 3);
    EXPECT_EQ(r, 1);
    EXPECT_TRUE(capture.Has("MonQueryCartridgeId: LockUSB fail\n")) << capture.Text();
    SetCartridgeValue(langmon::reg::kRHeadIDType, nullptr);
    EXPECT_EQ(mon.cartridges(kPrinter, L"USB001", &l, &r), 0);
    EXPECT_TRUE(capture.Has("MonQueryCartridgeId: GetRegData fail for RHEAD_ID_TYPE\n"));
    SetCartridgeValue(langmon::reg::kRHeadIDType, &right);
    SetCartridgeValue(langmon::reg::kLHeadIDType, nullptr);
    EXPECT_EQ(mon.cartridges(kPrinter, L"USB001", &l, &r), 0);
    EXPECT_TRUE(capture.Has("MonQueryCartridgeId: GetRegData fail for LHEAD_ID_TYPE\n")) << capture.Text();
    EXPECT_EQ(mon.check(kPrinter, L"USB001"), 0);
    EXPECT_EQ(Shown(), std::vector<std::string>{"0x80000"});
    EXPECT_EQ(mon.loader(kPrinter, L"USB001"), 0);
    EXPECT_TRUE(capture.Has("MonStartLoader: LockUSB fail\n"));
  }
  // The lock free again: the device answers (kinds 4 and 2 are types 5 and 4).
  std::uint8_t l = 0, r = 0;
  EXPECT_EQ(mon.cartridges(kPrinter, L"USB001", &l, &r), 1);
  EXPECT_EQ(l, 5);
  EXPECT_EQ(r, 4);
}

// No device record for the printer (it is unplugged; the lock is free):
// each maintenance export fails with 0 before it pauses polling or shows a
// step, and the cartridge query fails; the lock is left free.
TEST_F(Maintain, NoDeviceRecordFailsTheCalls) {
  Start("", false);
  Script("");
  Sim("unplug");
  const DWORD zero = 0;
  langmon::SetRegData(langmon::reg::kSetting, langmon::reg::kPausePolling, REG_DWORD, &zero, sizeof zero);
  capture.Clear();
  EXPECT_EQ(mon.check(kPrinter, L"USB001"), 0);
  EXPECT_EQ(mon.clean(kPrinter, L"USB001"), 0);
  EXPECT_EQ(mon.align(kPrinter, L"USB001", 0), 0);
  EXPECT_EQ(CountLines(capture.Lines(), "MonDoMaintain: InitDataRecord fail\n"), 3) << capture.Text();
  EXPECT_FALSE(capture.Has("MonDoMaintain: PausePolling 1\n"));
  EXPECT_EQ(SettingDword(langmon::reg::kPausePolling), 0u);
  std::uint8_t l = 0xEE, r = 0xEE;
  EXPECT_EQ(mon.cartridges(kPrinter, L"USB001", &l, &r), 0);
  EXPECT_TRUE(capture.Has("MonQueryCartridgeId: InitDataRecord fail\n")) << capture.Text();
  EXPECT_EQ(Shown(), std::vector<std::string>{});
  EXPECT_TRUE(LockFreeForOthers());
}

TEST_F(Maintain, AlignmentWizard) {
  struct Case {
    const char* name;
    const char* dialogs;   // the script
    const char* scanEnd;   // the simulator's scan result
    std::vector<std::string> shown;
    std::uint64_t scans, cancels;
  };
  // The device's status ends the scanning dialog (0x240000 never answers by
  // script) with the scan's result.
  const Case cases[] = {
      {"started at the device", "0x200000 2\n0x210000 10\n0x240000 never\n0x220000 1\n", "ok",
       {"0x200000", "0x230000", "0x210000", "0x240000", "0x220000"}, 0, 0},
      {"failed, scanned again, then by hand",
       "0x200000 2\n0x210000 2\n0x240000 never\n0x170000 3\n0x170000 4\n0x250000 2\n0x220000 1\n", "failed",
       {"0x200000", "0x230000", "0x210000", "0x240000", "0x170000", "0x240000", "0x170000", "0x250000", "0x220000"},
       2, 0},
      {"1 at the question", "0x200000 1\n", "ok", {"0x200000"}, 0, 0},
      {"1 at the chart", "0x200000 2\n0x210000 1\n", "ok", {"0x200000", "0x230000", "0x210000"}, 0, 1},
      {"1 while scanning", "0x200000 2\n0x210000 2\n0x240000 1\n", "ok",
       {"0x200000", "0x230000", "0x210000", "0x240000"}, 1, 0},
      {"1 at the failed scan", "0x200000 2\n0x210000 2\n0x240000 never\n0x170000 1\n", "failed",
       {"0x200000", "0x230000", "0x210000", "0x240000", "0x170000"}, 1, 1},
      {"1 at the values by hand", "0x200000 2\n0x210000 4\n0x250000 1\n", "ok",
       {"0x200000", "0x230000", "0x210000", "0x250000"}, 0, 1},
  };
  Start();
  for (const Case& c : cases) {
    // The chart is reported once printed (a job does not start while the
    // device reports it).
    std::size_t pages = 0;
    sim.With([&](const psim::Device& d) { pages = d.pages().size(); });
    Sim("at eject=" + std::to_string(pages + 1) + " chart");
    Sim(std::string("set scan ") + c.scanEnd);
    Script(c.dialogs);
    const std::uint64_t scans = Counter(&psim::Counters::panelScan);
    const std::uint64_t cancels = Counter(&psim::Counters::panelCancel);
    EXPECT_EQ(mon.align(kPrinter, L"USB001", 0), 1) << c.name;
    EXPECT_EQ(Shown(), c.shown) << c.name;
    EXPECT_EQ(CounterReaching(&psim::Counters::panelScan, scans + c.scans) - scans, c.scans) << c.name;
    EXPECT_EQ(CounterReaching(&psim::Counters::panelCancel, cancels + c.cancels) - cancels, c.cancels) << c.name;
    EXPECT_EQ(SettingDword(langmon::reg::kMaintainJobType), 0x200000u) << c.name;
    Sim("clear chart");
  }
  EXPECT_EQ(DocumentsNamed("Alignment"), 6);
  EXPECT_EQ(CleanPages(), 6u);
}

TEST_F(Maintain, PatternJobWaitsForThePrintJobBeforeIt) {
  Start("", false);
  const std::vector<std::uint8_t> empty = {'J', 'O', 'B', 0, 4, 0, 0, 0, 2, 0, 0, 0};
  const DWORD first = SubmitJob(empty);
  ASSERT_NE(first, 0u);
  Script("0x1a0000 2\n0x1c0000 1\n");
  Worker run([&] { return mon.check(kPrinter, L"USB001"); });
  ASSERT_TRUE(WaitDialogLine("show 0x1B0000"));
  for (int round = 0; round < 500 && QueuedJobs().size() < 2; ++round) Sleep(10);
  EXPECT_EQ(QueuedJobs().size(), 2u);
  StartHost();
  EXPECT_EQ(run.Result(), 1);
  std::vector<std::string> documents;
  for (const std::string& l : Calls())
    if (l.rfind("StartDocPort(", 0) == 0) documents.push_back(l.substr(l.find("{\"")));
  EXPECT_EQ(documents, (std::vector<std::string>{"{\"Report\", RAW}) -> 1", "{\"Print Test Pattern\", RAW}) -> 1"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"0x1A0000", "0x1B0000", "0x1C0000"}));
}

// A pattern page that does not print ends the guide with a box that says
// what became of it, instead of asking the user to judge a page that never
// came out; the export fails with the polling pause taken back.
TEST_F(Maintain, APatternPageThatDoesNotPrintEndsTheGuideSayingWhy) {
  enum class Fate { kDeletedInTheQueue, kDeleting, kInError, kNotQueued };
  const struct {
    const char* name;
    Fate fate;
    const char* line;  // the wait's debug line (a start of it)
    const char* box;   // the start of the message box's text
  } cases[] = {
      {"deleted in the queue as the user does", Fate::kDeletedInTheQueue, "MakePatternJob: job ",
       "The maintenance page has not been printed: it was deleted from the printer's queue."},
      {"being deleted", Fate::kDeleting, "MakePatternJob: JOB_STATUS_DELETING\n",
       "The maintenance page has not been printed: it was deleted from the printer's queue."},
      {"in error", Fate::kInError, "MakePatternJob: JOB_STATUS_ERROR\n",
       "The maintenance page could not be printed: its print job stopped with an error."},
      {"not sent to the queue", Fate::kNotQueued, "WritePrinter fail\n",
       "The maintenance page could not be printed: it could not be sent to the printer's queue."},
  };
  Start("", false);
  for (const auto& c : cases) {
    Script("0x1a0000 2\n0x1c0000 1\n");
    capture.Clear();
    if (c.fate == Fate::kNotQueued) {
      qspool::Faults faults;
      faults.write_fail_at = 0;
      ASSERT_TRUE(spooladmin::SetFaults(kPrinter, faults));
    }
    Worker run([&] { return mon.check(kPrinter, L"USB001"); });
    if (c.fate != Fate::kNotQueued) {
      const DWORD job = WaitWrittenJob();
      ASSERT_NE(job, 0u) << c.name;
      EXPECT_EQ(QueuedJobs().size(), 1u) << c.name;
      if (c.fate == Fate::kDeletedInTheQueue) {
        HANDLE printer = nullptr;
        ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr));
        EXPECT_TRUE(SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE)) << c.name;
        ClosePrinter(printer);
      } else {
        const DWORD status = c.fate == Fate::kDeleting ? JOB_STATUS_DELETING : JOB_STATUS_ERROR;
        ASSERT_TRUE(spooladmin::SetJobStatus(job, status, 0));
      }
    }
    EXPECT_EQ(run.Result(), 0) << c.name;
    EXPECT_EQ(Shown(), (std::vector<std::string>{"0x1A0000", "0x1B0000"})) << c.name;
    bool said = false;
    for (const std::string& l : capture.Lines()) said = said || l.rfind(c.line, 0) == 0;
    EXPECT_TRUE(said) << c.name << "\n" << capture.Text();
    EXPECT_TRUE(capture.Contains(std::string("MessageBox: ") + c.box)) << c.name << "\n" << capture.Text();
    EXPECT_EQ(SettingDword(langmon::reg::kPausePolling), 0u) << c.name;
    EXPECT_TRUE(LockFreeForOthers()) << c.name;
    // A job in error goes, so that a spooler that restarts such jobs does
    // not print the page after the user was told to try again.
    if (c.fate == Fate::kInError) {
      EXPECT_TRUE(QueuedJobs().empty()) << c.name;
    }
    ASSERT_TRUE(spooladmin::SetFaults(kPrinter, qspool::Faults{}));
    HANDLE printer = nullptr;
    ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr));
    for (DWORD job : QueuedJobs()) SetJobW(printer, job, 0, nullptr, JOB_CONTROL_DELETE);
    ClosePrinter(printer);
  }
}

// A pattern page queued behind a job that prints for longer than the
// pattern job's patience waits for it, and prints after it: only time in
// which it could have printed counts. (The device library's own copy of
// the wait, on the test program's virtual clock, which only the wait
// advances here: no host runs while the job before it "prints".)
TEST_F(Maintain, APatternPageBehindALongPrintJobWaitsForIt) {
  Start("", false);
  const std::vector<std::uint8_t> empty = {'J', 'O', 'B', 0, 4, 0, 0, 0, 2, 0, 0, 0};
  const DWORD before = SubmitJob(empty);
  ASSERT_NE(before, 0u);
  ASSERT_TRUE(spooladmin::SetJobStatus(before, JOB_STATUS_PRINTING, 0));
  capture.Clear();
  const std::uint64_t slept = clk::SleptMs();
  volatile LONG done = 0;
  Worker run([&] {
    const langmon::PatternJob end = langmon::PrintPatternJob(kPrinter, L"Print Test Pattern", 1);
    InterlockedExchange(&done, 1);
    return static_cast<int>(end);
  });
  // Well past the patience, counted in the wait's own sleeps.
  const std::uint64_t pastPatience = langmon::pattern::kPatienceMs + 2 * 60 * 1000;
  for (int round = 0; round < 12000 && !done && clk::SleptMs() - slept < pastPatience; ++round) Sleep(10);
  EXPECT_GE(clk::SleptMs() - slept, pastPatience);
  EXPECT_EQ(QueuedJobs().size(), 2u) << "the pattern job still waits\n" << capture.Text();
  // The job before it done with, the pattern job prints.
  ASSERT_TRUE(spooladmin::SetJobStatus(before, 0, JOB_STATUS_PRINTING));
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr));
  EXPECT_TRUE(SetJobW(printer, before, 0, nullptr, JOB_CONTROL_DELETE));
  ClosePrinter(printer);
  StartHost();
  EXPECT_EQ(run.Result(), static_cast<int>(langmon::PatternJob::kPrinted)) << capture.Text();
  EXPECT_EQ(DocumentsNamed("Print Test Pattern"), 1);
  EXPECT_EQ(CleanPages(), 1u);
  EXPECT_FALSE(capture.Contains("MessageBox: ")) << capture.Text();
}

// A printer that keeps its printed jobs: the pattern job is done with once
// it is printed, though it stays in the queue.
TEST_F(Maintain, APrintedJobKeptInTheQueueEndsTheWait) {
  printerAttributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS;
  Start();
  Script("0x1a0000 2\n0x1c0000 1\n");
  EXPECT_EQ(mon.check(kPrinter, L"USB001"), 1);
  EXPECT_EQ(Shown(), (std::vector<std::string>{"0x1A0000", "0x1B0000", "0x1C0000"}));
  EXPECT_EQ(QueuedJobs().size(), 1u) << "kept";
  EXPECT_EQ(CleanPages(), 1u);
}

// A queue that never prints (no despooling here, as with a paused printer):
// after its patience the pattern job is deleted, the user is told in a
// message box (pressed here as a user would), and the export fails with the
// polling pause taken back.
TEST_F(Maintain, AJobThatNeverPrintsIsGivenUpWithAMessage) {
  // The box as a user sees it, its texts through Lingua's stand-in.
  ASSERT_TRUE(InstallLingua(L"devlib_lingua_standin.dll"));
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
  Start("", false);
  Script("0x1a0000 2\n0x1c0000 1\n");
  capture.Clear();
  Worker run([&] { return mon.check(kPrinter, L"USB001"); });
  HWND box = WaitWindow(GetCurrentProcessId(), "[0409] Vantor TX6200 Series", "OK", 120000);
  ASSERT_NE(box, nullptr);
  const std::string text = ItemText(box, 0xFFFF);
  EXPECT_EQ(text.rfind("[0409] The maintenance page could not be printed", 0), 0u) << text;
  EXPECT_NE(text.find("\n\n[0409] Please make sure that the printer is not paused"), std::string::npos) << text;
  Screenshot(box, "langmon_pattern_job_given_up", msgdlgtest::MessageBoxShot());
  ASSERT_TRUE(Press(box, "OK"));
  EXPECT_EQ(run.Result(), 0);
  RemoveLingua();
  EXPECT_TRUE(capture.Contains("still waits after 600 s")) << capture.Text();
  EXPECT_TRUE(QueuedJobs().empty()) << "deleted";
  EXPECT_EQ(Shown(), (std::vector<std::string>{"0x1A0000", "0x1B0000"}));
  EXPECT_EQ(SettingDword(langmon::reg::kPausePolling), 0u);
  EXPECT_TRUE(capture.Has("MonDoMaintain: PausePolling 0\n")) << capture.Text();
  EXPECT_TRUE(LockFreeForOthers());
}

TEST_F(Maintain, NewCartridgeInAPrintJobInsertsThePatterns) {
  Start("raise left-new");
  Script("0x1f0000 2\n0x200000 2\n0x210000 11\n");
  const std::vector<std::uint8_t> empty = {'J', 'O', 'B', 0, 4, 0, 0, 0, 2, 0, 0, 0};
  const DWORD job = SubmitJob(empty);
  ASSERT_NE(job, 0u);
  ASSERT_TRUE(WaitDone(job));
  StopHost();
  EXPECT_EQ(JobStatus(job), ~DWORD{0}) << "deleted, not printed";
  EXPECT_EQ(Shown(), (std::vector<std::string>{"0x1F0000", "0x200000", "0x230000", "0x210000"}));
  // The alignment chart was printed inside the job.
  EXPECT_EQ(CleanPages(), 1u);
  EXPECT_EQ(DocumentsNamed("Alignment"), 0);
  EXPECT_TRUE(LockFreeForOthers());
}

TEST_F(Maintain, DeviceChecks) {
  Start("", false);
  EXPECT_EQ(mon.connected(kPrinter, L"USB001"), 1);
  const std::uint64_t infos = InfoQueries();
  EXPECT_EQ(mon.loader(kPrinter, L"USB001"), 1);
  EXPECT_GT(InfoQueries(), infos) << SimReport();
  EXPECT_TRUE(LockFreeForOthers());
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr));
  EXPECT_EQ(mon.render(printer), 1);
  Sim("unplug");
  EXPECT_EQ(mon.connected(kPrinter, L"USB001"), 0);
  EXPECT_TRUE(capture.Has("MonCheckUsbConnect: GetSymbolicLink fail\n"));
  // The not-ready dialog closes by itself once the device is back.
  Script("0x30000 never\n");
  Worker render([&] { return mon.render(printer); });
  ASSERT_TRUE(WaitDialogLine("show 0x30000"));
  Sim("replug");
  EXPECT_EQ(render.Result(), 0);
  EXPECT_EQ(Shown(), std::vector<std::string>{"0x30000"});
  EXPECT_EQ(mon.connected(kPrinter, L"USB001"), 1);
  // Network printers: on-line or working off-line, whatever the device.
  Sim("unplug");
  for (DWORD attributes : {DWORD{PRINTER_ATTRIBUTE_NETWORK}, DWORD{PRINTER_ATTRIBUTE_NETWORK | PRINTER_ATTRIBUTE_WORK_OFFLINE}}) {
    spooladmin::PrinterSetup setup;
    setup.name = kPrinter;
    setup.monitor = L"langmon";
    setup.attributes = attributes;
    ASSERT_TRUE(spooladmin::AddPrinter(setup));
    EXPECT_EQ(mon.render(printer), (attributes & PRINTER_ATTRIBUTE_WORK_OFFLINE) ? 0 : 1) << attributes;
  }
  ClosePrinter(printer);
  EXPECT_EQ(mon.render(nullptr), 0);
  EXPECT_TRUE(capture.Has("MonRenderCheckPortStatus: GetPrinter fail due to invalid printer handle\n"));
}

// The wizard a new cartridge starts (here in the test program's own copy of
// the monitor) asks in its thread, then runs langmon.dll's MonDoAlignment
// from the system folder after 5000 ms.
TEST_F(Maintain, AlignmentThread) {
  struct Case {
    const char* answer;
    bool aligns, resets;
  };
  // answer to 0x1f0000 -> MonDoAlignment called, alignment reset
  const Case cases[] = {{"1", false, false}, {"9", false, true}, {"2", true, false}, {"8", true, true}};
  Start("", false);
  for (const Case& c : cases) {
    langmon::msgdlg::UseScript(std::string("0x1f0000 ") + c.answer);
    Script("0x200000 1\n");
    capture.Clear();
    const std::uint64_t slept = clk::SleptMs();
    const std::uint64_t resets = Counter(&psim::Counters::alignmentPackets);
    DVDATAREC record = {};
    lstrcpyW(record.szPrinterName, kPrinter);
    langmon::StartAlignmentThread(&record);
    EXPECT_EQ(DialogsShown(1), std::vector<std::uint32_t>{0x1f0000}) << c.answer;
    if (c.aligns) {
      EXPECT_TRUE(WaitDialogLine("delete 0x200000")) << c.answer;
      EXPECT_GE(clk::SleptMs() - slept, 5000u) << c.answer;
    }
    // The thread closes its record and ends.
    for (int round = 0; round < 1000 && !capture.Has("DoAlignmentThread: done\n"); ++round) Sleep(10);
    ASSERT_TRUE(capture.Has("DoAlignmentThread: done\n")) << c.answer << capture.Text();
    EXPECT_TRUE(capture.Has("DoAlignmentThread: Printer Name TX6200 Sim\n")) << c.answer << capture.Text();
    EXPECT_EQ(Shown(), c.aligns ? std::vector<std::string>{"0x200000"} : std::vector<std::string>{}) << c.answer;
    const std::uint64_t packets =
        c.resets ? CounterReaching(&psim::Counters::alignmentPackets, resets + 1) : Counter(&psim::Counters::alignmentPackets);
    EXPECT_EQ(packets > resets, c.resets) << c.answer;
    EXPECT_TRUE(LockFreeForOthers()) << c.answer;
  }
}

}  // namespace
}  // namespace lmtest
