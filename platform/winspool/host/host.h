// The despooling host: the part of the spooler service the stand-in
// winspool.drv leaves out. It loads each USB printer's language monitor,
// opens the printer's port through it over the USB port monitor's
// stand-in, and feeds it the queued jobs one at a time per port.
#pragma once

#include <windows.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/winspool/host/host_log.h"

namespace qhost {

struct HostOptions {
  // Bytes per WritePort (at least 1).
  DWORD piece = 65536;
  // Start a job once its first page is spooled instead of once it is written.
  bool early = false;
  // A failed WritePort of a job that is not being deleted is tried again
  // this many times, `retryDelayMs` apart, before the job is put in error.
  DWORD writeRetries = 5;
  DWORD retryDelayMs = 1000;
  // Stop after this long with nothing despooled (0: never).
  DWORD idleMs = 0;
  // Stop once this many jobs were despooled (0: never).
  DWORD jobs = 0;
  // Stop once this named event is signalled (empty: none).
  std::wstring stopEvent;
  // The monitor's calls, arguments and results; the process's debug lines.
  std::wstring callLog;
  std::wstring debugLog;
  // Per job, how long StartDocPort, the writes and EndDocPort took.
  std::wstring timesLog;
  // How often the queue is looked at.
  DWORD pollMs = 50;
};

class Host {
 public:
  explicit Host(const HostOptions& options);
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Serves until stopped, then ends each port's job in progress and closes
  // the ports. Returns 0, or 1 when a log file or event cannot be made.
  int Run();
  // Asks Run to end (from any thread).
  void Stop();

  struct Port;

 private:
  friend struct Port;
  void Scan();
  void OpenPort(const std::wstring& port, const std::wstring& printer);
  class Monitor* MonitorFor(const std::wstring& printer);
  std::uint32_t TakeJob(Port& port);
  void Despool(Port& port, std::uint32_t job);
  bool Feed(Port& port, std::uint32_t job, HANDLE spool);
  static DWORD WINAPI PortThread(void* arg);

  HostOptions options_;
  HANDLE stop_ = nullptr;
  LogFile calls_;
  LogFile debug_;
  LogFile times_;
  std::vector<std::unique_ptr<class Monitor>> monitors_;
  std::vector<std::wstring> refused_;  // monitors that failed to load
  std::vector<std::unique_ptr<Port>> ports_;
  std::atomic<int> busy_{0};
  std::atomic<DWORD> last_active_{0};
  std::atomic<DWORD> despooled_{0};
};

}  // namespace qhost
