// The printer simulator's server: serves the device model on a named pipe
// (the device path that langmon, inkwatch and the port-monitor stand-in
// open), a control pipe beside it, the device-interface entry it unplugs
// and plugs in, and its output files. Tests run it on a thread of their
// own; printersim.exe runs it as a program.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/printersim/core/sim_device.h"

namespace psim {

struct ServerOptions {
  // The device path is \\.\pipe\<pipe>, the control pipe \\.\pipe\<pipe>.control.
  std::wstring pipe = L"printersim";
  // The device-interface entry (spooladmin::DeviceInterface's name) whose
  // Linked value follows unplug and replug; empty: none.
  std::wstring deviceInterface;
  // Output files (README.md); empty: none.
  std::wstring outputDir;
  bool pictures = true;
  // Script lines run at the start (a bad one fails the start).
  std::string script;
};

class Server {
 public:
  Server();
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Creates the pipes and starts the server's thread, with a printer as
  // new (again after Stop).
  bool Start(const ServerOptions& options, std::string* error);
  // Ends the thread and closes every pipe (the device's handles break).
  void Stop();
  bool Running() const;

  std::wstring DevicePath() const;
  std::wstring ControlPath() const;

  // A script line or lines, as the control pipe takes them.
  Device::Result Command(const std::string& lines);
  // Looks at the device under the server's lock.
  void With(const std::function<void(const Device&)>& look);
  // Waits until `done` holds for the device (checked at every change and
  // every 20 ms); false after `timeoutMs`.
  bool WaitFor(const std::function<bool(const Device&)>& done, DWORD timeoutMs);

  // What the device received and printed, and its log, so far.
  std::vector<std::uint8_t> Received();
  std::vector<std::uint8_t> PrintStream();
  std::vector<std::string> Log();
  // Host connections accepted so far.
  int Connections();

  // The simulator quits on the command "quit" (printersim.exe waits for it).
  bool QuitRequested();
  HANDLE QuitEvent() const;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

// Sends lines to a running simulator's control pipe and returns its answer
// ("ok", "error: ...", or the report); false when no simulator answers.
bool SendControl(const std::wstring& pipe, const std::string& lines, std::string* answer, DWORD timeoutMs = 5000);

}  // namespace psim
