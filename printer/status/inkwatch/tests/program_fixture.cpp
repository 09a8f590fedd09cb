// inkwatch.exe beside the despooling host and the printer simulator.
#include "printer/status/inkwatch/tests/program_fixture.h"

#include <algorithm>

#include "platform/testsupport/process_start.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/status/inkwatch/tests/settings_values.h"
#include "tools/patterngen/patterngen.h"

namespace iwtest {

// Runs inkwatch.exe as a child process beside a simulated printer and lets a test watch it from
// outside. SetUp writes the pattern files and clears the registry switches; Start brings up the
// simulator, the host if wanted, and then the program. The waiting and counting methods read the
// dialog log and the simulator's records. TearDown asks the program to leave through StmExit
// before it removes what Start put in place. Ended needs the process handle that Start fills in.
const std::vector<std::uint8_t> kPanelCancel = {0x1B, 0x90, 0x70, 0, 0, 0, 0, 0x00};
const std::vector<std::uint8_t> kPanelResume = {0x1B, 0x90, 0x11, 0, 0, 0, 0, 0xA1};
const std::vector<std::uint8_t> kPanelScan = {0x1B, 0x90, 0x80, 0, 0, 0, 0, 0x10};

void ProgramTest::SetUp() {
  ThroughHost::SetUp();
  const std::wstring wide = lmtest::DriverFolder();
  std::string error;
  // The wide path is narrowed character by character, which keeps it intact only while the
  // folder's name is plain ASCII.
  ASSERT_EQ(patterngen::WriteAll(std::string(wide.begin(), wide.end()), true, &error), patterngen::kFileCount) << error;
  // Pattern jobs are waited for until they leave the queue.
  printerAttributes = PRINTER_ATTRIBUTE_LOCAL;
  SetSetting(langmon::reg::kStmExit, 0);
  SetSetting(langmon::reg::kPausePolling, 0);
}

void ProgramTest::TearDown() {
  SetSetting(langmon::reg::kStmExit, 1);
  // The handle stays null when a test never got as far as starting the program.
  if (program.hProcess != nullptr) {
    if (WaitForSingleObject(program.hProcess, 20000) != WAIT_OBJECT_0) TerminateProcess(program.hProcess, 1);
    CloseHandle(program.hProcess);
    CloseHandle(program.hThread);
  }
  // The registry value outlives the process, so it goes back to 0 once the program has ended.
  SetSetting(langmon::reg::kStmExit, 0);
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
  // Deleted only after the program has ended, because Windows does not delete a DLL that a process
  // still has loaded.
  DeleteFileW(lmtest::SystemFile(L"Lingua.dll").c_str());
  lmtest::RemoveLingua();
  ThroughHost::TearDown();
}

void ProgramTest::Start(const std::string& simScript, const Run& run) {
  StartDevice(simScript, L"USB001", 1, L"langmon");
  if (run.host) StartHost();
  if (run.dialogs.empty()) {
    // Every dialog and box a window: Lingua is there for both programs (it
    // keeps the English texts without a message file), so that nothing
    // needs the message-box switch.
    SetEnvironmentVariableW(L"QTEST_MSGDLG_SCRIPT", nullptr);
    SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
    ASSERT_TRUE(
        CopyFileW((lmtest::BinFolder() + L"Lingua.dll").c_str(), lmtest::SystemFile(L"Lingua.dll").c_str(), FALSE));
    ASSERT_TRUE(lmtest::InstallLingua(L"Lingua.dll"));
  } else {
    Script(run.dialogs);
  }
  std::wstring exe = lmtest::BinFolder() + L"inkwatch.exe";
  std::wstring command = L"\"" + exe + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  // The program reads its clock's switch once: only it runs at a user's pace.
  if (run.realTime) SetEnvironmentVariableW(L"QTEST_VIRTUAL_TIME", nullptr);
  const BOOL started = testsupport::StartProcessW(exe.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr,
                                                  nullptr, &startup, &program);
  // Put back before the assertion, so a failed start does not leave the test process without its
  // virtual clock.
  SetEnvironmentVariableW(L"QTEST_VIRTUAL_TIME", L"1");
  ASSERT_TRUE(started);
}

// Counts over the whole log in each of 3000 rounds of 20 ms, so lines written before the call
// count too.
bool ProgramTest::WaitFor(const std::string& line, int times) {
  for (int round = 0; round < 3000; ++round) {
    if (Count(line) >= times) return true;
    Sleep(20);
  }
  return false;
}

int ProgramTest::Count(const std::string& line) {
  const std::vector<std::string> all = Dialogs();
  return static_cast<int>(std::count(all.begin(), all.end(), line));
}

std::size_t ProgramTest::CleanPages() {
  std::size_t clean = 0;
  sim.With([&](const psim::Device& d) {
    for (const psim::PageRecord& p : d.pages()) clean += p.printed && p.errors.empty();
  });
  return clean;
}

int ProgramTest::Sent(const std::vector<std::uint8_t>& packet) {
  const std::vector<std::uint8_t> all = sim.Received();
  int n = 0;
  // After a match the search moves on by one byte, not by a packet. The panel packets hold 0x1B
  // only at their start, so their matches cannot overlap.
  for (auto at = all.begin(); (at = std::search(at, all.end(), packet.begin(), packet.end())) != all.end(); ++at) ++n;
  return n;
}

bool ProgramTest::StatusRead(std::uint64_t more) {
  // The count starts at the call: with 5 queries answered so far and `more` 2, it waits for the
  // seventh.
  std::uint64_t from = 0;
  sim.With([&](const psim::Device& d) { from = d.counters().queries[2]; });
  return sim.WaitFor([&](const psim::Device& d) { return d.counters().queries[2] >= from + more; }, 30000);
}

// With 0 ms this only looks and does not wait.
bool ProgramTest::Ended(DWORD ms) { return WaitForSingleObject(program.hProcess, ms) == WAIT_OBJECT_0; }

}  // namespace iwtest
