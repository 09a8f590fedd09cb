// The simulator server's state, shared by its API (sim_server.cpp) and its
// pipe thread (sim_pipes.cpp).
#pragma once

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/printersim/server/sim_outputs.h"
#include "platform/printersim/server/sim_server.h"

namespace psim {

// At most this many host connections at a time: each waits on an event of
// its own in the thread's one wait (64 handles). A new one beyond it closes
// the oldest.
constexpr std::size_t kMaxConnections = 56;
// Instances waiting for a host: the device library opens the path twice in
// a row, faster than the thread makes a new one. A host takes the instance
// that waited longest, so connections keep the order the host opened them.
constexpr std::size_t kListeners = 2;
constexpr DWORD kTickMs = 20;
// The device path's in-buffer: the host's print data waits there, not in
// its writes, while the thread catches up.
constexpr DWORD kInBufferBytes = 4u << 20;

struct Server::State {
  ServerOptions options;
  std::wstring devicePath;
  std::wstring controlPath;

  // The lock guards the device, the outputs and `serviced`.
  CRITICAL_SECTION lock;
  Device device;
  FileOutputs outputs;
  std::uint64_t serviced = 0;  // passes of the thread, for Command to wait on
  ULONGLONG start = 0;

  HANDLE thread = nullptr;
  HANDLE stopEvent = nullptr;
  HANDLE wakeEvent = nullptr;
  HANDLE quitEvent = nullptr;
  bool running = false;

  // Pages are decoded on a thread of their own (the device defers them):
  // `workEvent` wakes it, `idleEvent` is set while no page waits.
  HANDLE decodeThread = nullptr;
  HANDLE workEvent = nullptr;
  HANDLE idleEvent = nullptr;
  bool decodeStop = false;  // under the lock
  int connections = 0;

  // Host connections (the thread's own).
  struct Conn {
    HANDLE pipe = INVALID_HANDLE_VALUE;
    OVERLAPPED ov = {};
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(65536);
    std::vector<std::uint8_t> message;  // a message longer than the buffer, so far
    bool reading = false;
  };
  std::vector<std::unique_ptr<Conn>> conns;      // oldest first
  std::vector<std::unique_ptr<Conn>> listeners;  // waiting longest first
  bool pipesUp = false;

  // The block out for the newest connection.
  OVERLAPPED writeOv = {};
  bool writing = false;
  Conn* writeConn = nullptr;
  Block inFlight;

  // The control pipe: one request message, one answer message.
  enum class Control { kConnecting, kReading, kWriting };
  HANDLE control = INVALID_HANDLE_VALUE;
  OVERLAPPED controlOv = {};
  Control controlState = Control::kConnecting;
  std::vector<std::uint8_t> controlBuffer = std::vector<std::uint8_t>(65536);
  std::string request;
  std::string answer;

  std::uint64_t Now() const { return GetTickCount64() - start; }

  // Waits until every page that left the printer is decoded and recorded;
  // without the lock, and with it (the pipe thread lets it go meanwhile).
  void Settle();
  void SettleLocked();
  // After the device took input: wakes the decode thread for new pages.
  void PagesMayWait();

  // sim_pipes.cpp, on the thread under the lock.
  bool OpenPipes(std::string* error);
  bool AddListener();
  void Accept();
  bool TakeBack();
  void ClosePipes();
  void Service();
  void ServiceControl();
  void CloseAll();
};

DWORD WINAPI ServerThread(void* state);
DWORD WINAPI DecodeThread(void* state);

}  // namespace psim
