// langmon.dll as the spooler loads it: a test that runs the despooling host
// over the USB port stand-in and the printer simulator, with langmon.dll in
// the system folder, virtual time and dialogs answered from a script file.
// Its base serves langmon's in-process tests too.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/winspool/host/host.h"
#include "printer/devlib/tests/sim_fixture.h"

namespace lmtest {

std::wstring SystemFile(const wchar_t* name);
std::vector<std::string> Lines(const std::wstring& path);
bool HasLine(const std::vector<std::string>& lines, const std::string& start);

// A function of the test run in a thread of its own (a caller of the Mon
// exports, while the test answers its dialogs); joined at the end. A flow
// that has not ended within kJoinMs of the join fails the test; one that
// cannot be ended at all ends the program, which could only hang.
class Worker {
 public:
  explicit Worker(std::function<int()> body);
  ~Worker() { Result(); }
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;
  int Result();
  // The function has returned.
  bool Done() const { return thread_ == nullptr || WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0; }

  // Measured under a load of 24 on 8 cores, the slowest flow ended 1.1 s
  // after its test's last step.
  static constexpr DWORD kJoinMs = 20000;

 private:
  static DWORD WINAPI Run(void* self);
  std::function<int()> body_;
  HANDLE thread_ = nullptr;
  int result_ = -1;
};

// Another process (devlib_lock_holder.exe) holding the device lock until
// it is ended.
class OtherHolder {
 public:
  OtherHolder();
  ~OtherHolder();
  OtherHolder(const OtherHolder&) = delete;
  OtherHolder& operator=(const OtherHolder&) = delete;
  bool holding() const { return holding_; }

 private:
  PROCESS_INFORMATION process_ = {};
  bool holding_ = false;
};

// The printer simulator on USB001 (SimTest), colorpipe's stand-in in the
// driver folder, message boxes answered by the switch, no Lingua, and
// spooler jobs left open so that SetJob and GetJob reach them.
class SpoolTest : public SimTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The colorpipe stand-in as the driver folder's colorpipe.dll (null: none).
  void InstallColorpipe(const wchar_t* standIn);
  // A spooler job of kPrinter with one page, left open until the next one.
  DWORD NewJob(const wchar_t* document = L"Report");
  DWORD JobStatus(DWORD job);
  // The simulator's report (state and counters), and one line of it.
  std::string SimReport();
  std::string SimReportLine(const std::string& start);
  // Whether another process gets the device lock within 100 ms.
  static bool LockFreeForOthers();

 private:
  HANDLE printer_ = nullptr;
  bool docOpen_ = false;
};

class ThroughHost : public SpoolTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  void StartHost();
  void StopHost();
  // A whole RAW job of kPrinter.
  DWORD SubmitJob(const std::vector<std::uint8_t>& bytes, const wchar_t* document = L"Report");
  // Waits until the job has left the queue or is printed or in error.
  bool WaitDone(DWORD job);
  // The last job of kPrinter's queue once it is written whole (a job that
  // a user can delete outright), waited for up to 20 s; 0 when none came.
  DWORD WaitWrittenJob();
  std::vector<std::string> Calls() { return Lines(folder + L"\\calls.txt"); }
  std::vector<std::string> Dialogs() { return Lines(folder + L"\\dialogs.txt"); }
  // Waits up to 20 s for a line of the dialog log (dialogs such as the
  // off-line one are shown from threads of their own).
  bool WaitDialogLine(const std::string& line);
  // The ids of the dialogs shown so far, as the dialog log writes them.
  std::vector<std::string> Shown();
  // How many jobs of that document name the host started on the port.
  int DocumentsNamed(const std::string& name);
  // The dialog script the library reads from its next dialog on; the
  // dialog log starts empty.
  void Script(const std::string& text);

  std::wstring folder;
  std::unique_ptr<qhost::Host> host;
  HANDLE thread = nullptr;

 private:
  int scripts_ = 0;
};

}  // namespace lmtest
