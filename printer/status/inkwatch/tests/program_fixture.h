// inkwatch.exe as a test meets it: the printer simulator, the despooling
// host running langmon.dll for the pattern jobs, and the program started
// with its dialogs answered from a script file or shown as windows.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "printer/devlib/tests/host_fixture.h"

namespace iwtest {

class ProgramTest : public lmtest::ThroughHost {
 protected:
  void SetUp() override;
  void TearDown() override;

  struct Run {
    std::string dialogs;     // the script; empty: the dialog windows
    bool host = true;        // the despooling host started at once
    bool realTime = false;   // inkwatch.exe's clock (the host's stays virtual)
  };
  // The printer running `simScript`, then inkwatch.exe.
  void Start(const std::string& simScript, const Run& run);
  void Start(const std::string& simScript, const std::string& dialogs) { Start(simScript, Run{dialogs}); }

  // Waits up to 60 s for `times` lines of the dialog log.
  bool WaitFor(const std::string& line, int times = 1);
  int Count(const std::string& line);
  // Pages the simulator printed without error.
  std::size_t CleanPages();
  // How often the host sent `packet`.
  int Sent(const std::vector<std::uint8_t>& packet);
  // Waits until the printer has answered `more` status queries.
  bool StatusRead(std::uint64_t more);
  bool Ended(DWORD ms);

  PROCESS_INFORMATION program = {};
};

// Panel packets as the status monitor sends them.
extern const std::vector<std::uint8_t> kPanelCancel;
extern const std::vector<std::uint8_t> kPanelResume;
extern const std::vector<std::uint8_t> kPanelScan;

}  // namespace iwtest
