// The status monitor installed by the printer set-up: copied into the
// system directory, registered under Run "MFP_TX6200" and running.
#include "setup/tests/setup_fixture.h"

#include <tlhelp32.h>

#include "platform/winspool/admin/spooladmin.h"

namespace setuptest {
namespace {

// The id of a running "inkwatch.exe", or 0.
DWORD FindInkwatch() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  PROCESSENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  DWORD found = 0;
  for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry)) {
    if (lstrcmpiA(entry.szExeFile, "inkwatch.exe") == 0) found = entry.th32ProcessID;
  }
  CloseHandle(snapshot);
  return found;
}

// The started instance, waiting up to 60 s (a first window program in the
// prefix brings up Wine's desktop first); 0 if none came.
DWORD RunningInkwatch() {
  for (int tries = 0; tries < 600; ++tries) {
    if (DWORD pid = FindInkwatch()) return pid;
    Sleep(100);
  }
  return 0;
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

void Stop(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid);
  if (!process) return;
  TerminateProcess(process, 0);
  WaitForSingleObject(process, 10000);
  CloseHandle(process);
}

class SetupInkwatch : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    while (DWORD pid = FindInkwatch()) Stop(pid);
    ASSERT_TRUE(Exists(MediaRoot() + "\\Printer\\AP\\Win2KXP\\inkwatch.exe"));
    // The monitor starts in the system directory and inherits the stand-in
    // spooler's override, and Wine looks for the stand-in only beside the
    // program: it goes there (the set-up tests' prefix is their own).
    ASSERT_TRUE(CopyFileW(spooladmin::StandInPath().c_str(), Wide(SystemDir() + "\\winspool.drv").c_str(), FALSE));
    SetEnvironmentVariableA("QTEST_LAUNCH", nullptr);
  }
  // A running monitor would also hold the test's output open.
  void TearDown() override {
    while (DWORD pid = FindInkwatch()) Stop(pid);
  }
};

TEST_F(SetupInkwatch, InstalledRegisteredAndStarted) {
  const std::string media = CopyMedia("qsetup_inkwatch", {"Printer\\AP\\Win2KXP\\langmon.dll"});
  SetAutoRunPatch(media);
  ExpectInstalled(InstallPrinter(media));
  EXPECT_TRUE(SameFile(media + "\\Printer\\AP\\Win2KXP\\inkwatch.exe", SystemDir() + "\\inkwatch.exe"));
  EXPECT_EQ(RunValue(), SystemDir() + "\\inkwatch.exe");
  const DWORD pid = RunningInkwatch();
  EXPECT_NE(pid, 0u);
  Stop(pid);
}

TEST_F(SetupInkwatch, TheEarlierBuildStartsItToo) {
  const std::string media = CopyMedia("qsetup_inkwatch_earlier", {"Printer\\PrintAssist\\PrintAssist02Ex.dll"});
  ASSERT_TRUE(CopyFileA((media + "\\Printer\\PrintAssist\\PrintAssist02.dll").c_str(),
                        (SystemDir() + "\\PrintAssist02.dll").c_str(), FALSE));
  SetAutoRunPatch(media);
  ExpectInstalled(InstallPrinter(media));
  EXPECT_EQ(RunValue(), SystemDir() + "\\inkwatch.exe");
  const DWORD pid = RunningInkwatch();
  EXPECT_NE(pid, 0u);
  Stop(pid);
}

}  // namespace
}  // namespace setuptest
