// The spooler's and the despooling host's fixture of the tests that run
// langmon.dll.
#include "printer/devlib/tests/host_fixture.h"

#include <cstdio>
#include <fstream>

#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/process_start.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/devlib/tests/window_user.h"

namespace lmtest {
namespace {

DWORD WINAPI RunHost(void* arg) { return static_cast<DWORD>(static_cast<qhost::Host*>(arg)->Run()); }

// The file the monitor writes in Write2Prn mode.
constexpr const wchar_t* kPrnFile = L"C:\\RNCOut.prn";

// After the windows of a flow that did not end are closed, each round
// waits this long for its thread: closing a step's dialog may show the
// next one (a confirmation) first.
constexpr DWORD kAfterCloseMs = 10000;
constexpr int kCloseRounds = 4;
constexpr std::size_t kDebugLinesShown = 40;
// A despooling host asked to stop ends its job first: the job's own waits
// (a device read of up to 15.5 s, three times) bound it.
constexpr DWORD kHostJoinMs = 60000;

BOOL CALLBACK AddShown(HWND window, LPARAM shown) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == GetCurrentProcessId() && IsWindowVisible(window))
    reinterpret_cast<std::vector<HWND>*>(shown)->push_back(window);
  return TRUE;
}

// The top-level windows of this process on the screen.
std::vector<HWND> ShownWindows() {
  std::vector<HWND> shown;
  EnumWindows(&AddShown, reinterpret_cast<LPARAM>(&shown));
  return shown;
}

// "Title" [Button, Button]: the window as a user reads it.
std::string Describe(HWND window) {
  std::string text = "\"" + TextOf(window) + "\" [";
  const char* separator = "";
  for (HWND child = FindWindowExW(window, nullptr, L"Button", nullptr); child != nullptr;
       child = FindWindowExW(window, child, L"Button", nullptr)) {
    if (!IsWindowVisible(child)) continue;
    text += separator + TextOf(child);
    separator = ", ";
  }
  return text + "]";
}

// Ends a window as a user would: Yes where it asks whether to cancel, else
// the first of the buttons that end a step. WM_CLOSE is the last resort: a
// message dialog closed so takes its window away without giving the flow
// an answer, and the flow would wait on.
void CloseAsAUser(HWND window) {
  static const char* const kEnding[] = {"Cancel", "Finish", "OK", "Close"};
  if (TextOf(window).rfind("Cancel", 0) == 0 && Press(window, "Yes")) return;
  for (const char* button : kEnding)
    if (Press(window, button)) return;
  PostMessageW(window, WM_CLOSE, 0, 0);
}

// The test's last debug lines (the library's own account of what it waited
// for), for a failure message; the test's own failures, which the test
// framework writes there too, left out.
std::string LastDebugLines() {
  const testsupport::DebugCapture capture;  // the lines of the capture the test holds
  std::vector<std::string> lines;
  for (const std::string& line : capture.Lines())
    if (line.find(": Failure\n") == std::string::npos && line.find_first_not_of(" \n") != std::string::npos)
      lines.push_back(line);
  const std::size_t from = lines.size() > kDebugLinesShown ? lines.size() - kDebugLinesShown : 0;
  std::string text = "\n  last debug lines:";
  if (lines.empty()) text += " none";
  for (std::size_t i = from; i < lines.size(); ++i)
    text += "\n    " + lines[i].substr(0, lines[i].find_last_not_of('\n') + 1);
  return text;
}

// Waits up to `ms` for `thread` (a flow's: the test answers its dialogs)
// to end. When it has not, the test fails naming the windows of the process
// still shown (title and buttons); they are closed as a user ends them a
// few times over, each time waiting a little for the thread. False when the
// thread still runs after that.
bool JoinFlowThread(HANDLE thread, DWORD ms, const char* what) {
  if (WaitForSingleObject(thread, ms) == WAIT_OBJECT_0) return true;
  std::string report;
  bool ended = false;
  for (int round = 0; round < kCloseRounds && !ended; ++round) {
    const std::vector<HWND> shown = ShownWindows();
    report += round == 0 ? "\n  shown:" : "\n  shown after closing those:";
    if (shown.empty()) report += " none";
    for (HWND window : shown) report += "\n    " + Describe(window);
    for (HWND window : shown) CloseAsAUser(window);
    ended = WaitForSingleObject(thread, kAfterCloseMs) == WAIT_OBJECT_0;
  }
  ADD_FAILURE() << what << " did not end within " << ms / 1000 << " s of the wait for it"
                << (ended ? "; it ended once its windows were closed." : "; it still runs.") << report
                << LastDebugLines();
  return ended;
}

// A thread that cannot be ended may still use what the test owns, and
// waiting for it would only hang: the program ends at once, saying why.
void JoinOrEnd(HANDLE thread, DWORD ms, const char* what) {
  if (JoinFlowThread(thread, ms, what)) return;
  std::fprintf(stderr, "%s: %s still runs after its windows were closed; the program ends here.\n",
               ::testing::UnitTest::GetInstance()->current_test_info() != nullptr
                   ? ::testing::UnitTest::GetInstance()->current_test_info()->name()
                   : "(no test)",
               what);
  std::fflush(stdout);
  std::fflush(stderr);
  TerminateProcess(GetCurrentProcess(), 1);
}

}  // namespace

std::wstring SystemFile(const wchar_t* name) {
  wchar_t system[MAX_PATH];
  const UINT n = GetSystemDirectoryW(system, MAX_PATH);
  return std::wstring(system, n) + L"\\" + name;
}

std::vector<std::string> Lines(const std::wstring& path) {
  std::vector<std::string> lines;
  std::ifstream in(path.c_str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

bool HasLine(const std::vector<std::string>& lines, const std::string& start) {
  for (const std::string& l : lines)
    if (l.rfind(start, 0) == 0) return true;
  return false;
}

Worker::Worker(std::function<int()> body) : body_(std::move(body)) {
  thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
}

int Worker::Result() {
  if (thread_ != nullptr) {
    JoinOrEnd(thread_, kJoinMs, "the flow's thread");
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  return result_;
}

DWORD WINAPI Worker::Run(void* self) {
  auto* w = static_cast<Worker*>(self);
  w->result_ = w->body_();
  return 0;
}

OtherHolder::OtherHolder() {
  const std::wstring ready = L"langmon_maintain_holder_" + std::to_wstring(GetCurrentProcessId());
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, ready.c_str());
  std::wstring command = L"\"" + BinFolder() + L"devlib_lock_holder.exe\" " + ready;
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  if (testsupport::StartProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                 &process_)) {
    HANDLE waits[] = {event, process_.hProcess};
    holding_ = WaitForMultipleObjects(2, waits, FALSE, 20000) == WAIT_OBJECT_0;
  }
  CloseHandle(event);
}

OtherHolder::~OtherHolder() {
  if (process_.hProcess == nullptr) return;
  TerminateProcess(process_.hProcess, 9);
  WaitForSingleObject(process_.hProcess, INFINITE);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

void SpoolTest::SetUp() {
  SimTest::SetUp();
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", L"1");
  RemoveLingua();
  InstallColorpipe(L"langmon_colorpipe_standin.dll");
}

void SpoolTest::TearDown() {
  if (printer_ != nullptr) ClosePrinter(printer_);
  InstallColorpipe(nullptr);
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
  SimTest::TearDown();
}

void SpoolTest::InstallColorpipe(const wchar_t* standIn) {
  const std::wstring installed = DriverFolder() + L"colorpipe.dll";
  DeleteFileW(installed.c_str());
  if (standIn != nullptr) {
    ASSERT_TRUE(CopyFileW((BinFolder() + standIn).c_str(), installed.c_str(), FALSE));
  }
}

DWORD SpoolTest::NewJob(const wchar_t* document) {
  if (printer_ == nullptr && !OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer_, nullptr)) return 0;
  // One document per handle: the last test job ends here.
  if (docOpen_) EndDocPrinter(printer_);
  docOpen_ = false;
  DOC_INFO_1W doc = {const_cast<wchar_t*>(document), nullptr, const_cast<wchar_t*>(L"RAW")};
  const DWORD id = StartDocPrinterW(printer_, 1, reinterpret_cast<LPBYTE>(&doc));
  std::uint8_t byte = 0;
  DWORD written = 0;
  docOpen_ = id != 0;
  if (id == 0 || !StartPagePrinter(printer_) || !WritePrinter(printer_, &byte, 1, &written) ||
      !EndPagePrinter(printer_))
    return 0;
  return id;
}

DWORD SpoolTest::JobStatus(DWORD job) {
  qspool::Job record;
  return spooladmin::GetJob(job, &record) ? record.status : ~DWORD{0};
}

std::string SpoolTest::SimReport() {
  std::string report;
  sim.With([&](const psim::Device& device) { report = device.Report(); });
  return report;
}

std::string SpoolTest::SimReportLine(const std::string& start) {
  const std::string report = "\n" + SimReport();
  const std::size_t at = report.find("\n" + start);
  if (at == std::string::npos) return std::string();
  return report.substr(at + 1, report.find('\n', at + 1) - at - 1);
}

bool SpoolTest::LockFreeForOthers() {
  const std::wstring exe = BinFolder() + L"devlib_lock_holder.exe";
  std::wstring command = L"\"" + exe + L"\" --try";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!testsupport::StartProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                  &process))
    return false;
  WaitForSingleObject(process.hProcess, 20000);
  DWORD code = 99;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code == 0;
}

void ThroughHost::SetUp() {
  // The display is set up by this thread before any other loads langmon.dll
  // (the host, a caller of the Mon exports): Wine sets it up once per process
  // under the loader lock, which a thread loading a DLL holds while the DLL
  // registers its window classes, so this thread's first window call and
  // such a load must not meet.
  ReleaseDC(nullptr, GetDC(nullptr));
  EnumWindows([](HWND, LPARAM) { return FALSE; }, 0);
  SpoolTest::SetUp();
  // Each test's spooler starts afresh, its job ids from 1 again: so does
  // the monitor's shared job record, which this process keeps between tests.
  {
    const langmon::JobDataView record(true);
    if (record.get() != nullptr) *record.get() = PageInfo{};
  }
  ASSERT_TRUE(CopyFileW((BinFolder() + L"langmon.dll").c_str(), SystemFile(L"langmon.dll").c_str(), FALSE));
  // The logs and scripts live in the prefix's temporary folder: a process
  // id is unique within one Wine server only, and the build tree's bin
  // folder is shared by the tests of every prefix.
  wchar_t temp[MAX_PATH + 1] = {};
  GetTempPathW(MAX_PATH + 1, temp);
  folder = std::wstring(temp) + L"langmon_host_" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  for (const wchar_t* f : {L"\\calls.txt", L"\\dialogs.txt"}) DeleteFileW((folder + f).c_str());
  // The library's own clock and dialogs follow the test program.
  SetEnvironmentVariableW(L"QTEST_VIRTUAL_TIME", L"1");
  Script("* 1\n");
  SetEnvironmentVariableW(L"QTEST_MSGDLG_LOG", (folder + L"\\dialogs.txt").c_str());
  DeleteFileW(kPrnFile);
}

void ThroughHost::TearDown() {
  StopHost();
  // Every release of the device lock matched a take of the releasing
  // thread, through the whole job and its ports' close.
  EXPECT_FALSE(capture.Contains("ReleaseMutex fail")) << capture.Text();
  EXPECT_FALSE(capture.Contains("is not held by this thread")) << capture.Text();
  for (const wchar_t* v : {L"QTEST_VIRTUAL_TIME", L"QTEST_MSGDLG_SCRIPT", L"QTEST_MSGDLG_LOG"})
    SetEnvironmentVariableW(v, nullptr);
  DeleteFileW(SystemFile(L"langmon.dll").c_str());
  DeleteFileW(kPrnFile);
  SpoolTest::TearDown();
}

// The library reads a script when its name changes: each script a new file.
void ThroughHost::Script(const std::string& text) {
  const std::wstring path = folder + L"\\script" + std::to_wstring(++scripts_) + L".txt";
  std::ofstream(path.c_str()) << text;
  SetEnvironmentVariableW(L"QTEST_MSGDLG_SCRIPT", path.c_str());
  DeleteFileW((folder + L"\\dialogs.txt").c_str());
}

std::vector<std::string> ThroughHost::Shown() {
  std::vector<std::string> shown;
  for (const std::string& l : Dialogs())
    if (l.rfind("show ", 0) == 0) shown.push_back(l.substr(5));
  return shown;
}

int ThroughHost::DocumentsNamed(const std::string& name) {
  int n = 0;
  for (const std::string& l : Calls())
    if (l.rfind("StartDocPort(", 0) == 0 && l.find("{\"" + name + "\", RAW}") != std::string::npos) ++n;
  return n;
}

void ThroughHost::StartHost() {
  qhost::HostOptions options;
  options.callLog = folder + L"\\calls.txt";
  host = std::make_unique<qhost::Host>(options);
  thread = CreateThread(nullptr, 0, RunHost, host.get(), 0, nullptr);
}

void ThroughHost::StopHost() {
  if (!host) return;
  host->Stop();
  JoinOrEnd(thread, kHostJoinMs, "the despooling host");
  CloseHandle(thread);
  host.reset();
}

DWORD ThroughHost::SubmitJob(const std::vector<std::uint8_t>& bytes, const wchar_t* document) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(kPrinter), &h, nullptr)) return 0;
  DOC_INFO_1W doc = {const_cast<wchar_t*>(document), nullptr, const_cast<wchar_t*>(L"RAW")};
  const DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
  DWORD written = 0;
  const bool ok =
      id && StartPagePrinter(h) &&
      WritePrinter(h, const_cast<std::uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written) &&
      EndPagePrinter(h) && EndDocPrinter(h);
  ClosePrinter(h);
  return ok ? id : 0;
}

bool ThroughHost::WaitDialogLine(const std::string& line) {
  for (int round = 0; round < 2000; ++round) {
    for (const std::string& l : Dialogs())
      if (l == line) return true;
    Sleep(10);
  }
  return false;
}

DWORD ThroughHost::WaitWrittenJob() {
  for (int round = 0; round < 1000; ++round) {
    const std::vector<DWORD> jobs = spooladmin::JobIds(kPrinter);
    if (!jobs.empty() && !(JobStatus(jobs.back()) & JOB_STATUS_SPOOLING)) return jobs.back();
    Sleep(20);
  }
  return 0;
}

bool ThroughHost::WaitDone(DWORD job) {
  for (int round = 0; round < 1500; ++round) {
    const DWORD status = JobStatus(job);
    if (status == ~DWORD{0} || ((status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR)) && !(status & JOB_STATUS_PRINTING)))
      return true;
    Sleep(20);
  }
  return false;
}

}  // namespace lmtest
