// The simulator server's API: start, stop, commands and looks at the device.
#include "platform/printersim/server/sim_state.h"

namespace psim {
namespace {

// Runs a simulated printer behind named pipes on two threads, one serving the pipes and one
// decoding pages, and lets callers start, script and inspect it. The critical section in State
// guards the device and its outputs, and Locked holds it for one scope. Start builds a fresh
// device, runs the script and opens the pipes before it creates the threads. Stop ends the pipe
// thread before the decoder, so no new page can arrive while the last ones are decoded.
class Locked {
 public:
  explicit Locked(CRITICAL_SECTION* lock) : lock_(lock) { EnterCriticalSection(lock_); }
  ~Locked() { LeaveCriticalSection(lock_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  CRITICAL_SECTION* lock_;
};

HANDLE ManualEvent() { return CreateEventW(nullptr, TRUE, FALSE, nullptr); }

// Ends the decode thread once it has decoded every page that waits.
void StopDecoding(Server::State* s) {
  // The flag is set before the event, so a thread woken by it finds the flag. The event stays set
  // until a wait takes it, so a signal sent while the thread is busy is kept.
  EnterCriticalSection(&s->lock);
  s->decodeStop = true;
  LeaveCriticalSection(&s->lock);
  SetEvent(s->workEvent);
  WaitForSingleObject(s->decodeThread, INFINITE);
  CloseHandle(s->decodeThread);
  s->decodeThread = nullptr;
}

}  // namespace

// The events live as long as the object, across Start and Stop. idleEvent starts set because no
// page waits yet.
Server::Server() : state_(std::make_unique<State>()) {
  InitializeCriticalSection(&state_->lock);
  state_->stopEvent = ManualEvent();
  state_->wakeEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  state_->quitEvent = ManualEvent();
  state_->workEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  state_->idleEvent = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  state_->writeOv.hEvent = ManualEvent();
  state_->controlOv.hEvent = ManualEvent();
}

Server::~Server() {
  // The threads use these events and the lock, so they have to end before either goes.
  Stop();
  for (HANDLE h : {state_->stopEvent, state_->wakeEvent, state_->quitEvent, state_->workEvent, state_->idleEvent,
                   state_->writeOv.hEvent, state_->controlOv.hEvent})
    CloseHandle(h);
  DeleteCriticalSection(&state_->lock);
}

bool Server::Start(const ServerOptions& options, std::string* error) {
  State& s = *state_;
  if (s.running) return *error = "already running", false;
  s.options = options;
  s.devicePath = L"\\\\.\\pipe\\" + options.pipe;
  s.controlPath = s.devicePath + L".control";
  s.start = GetTickCount64();
  if (!s.outputs.Open(options.outputDir, options.pictures, error)) return false;
  // A server started again serves a printer as new.
  s.device = Device();
  // The assignment replaced the whole device, so its outputs and the deferral are set anew, before
  // the script runs.
  s.device.SetOutputs(&s.outputs);
  s.device.DeferDecoding(true);
  const Device::Result r = s.device.RunScript(options.script, 0);
  if (!r.ok) return *error = r.text, false;
  if (!s.OpenPipes(error)) return false;
  s.control = CreateNamedPipeW(s.controlPath.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                               PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, 1, 0, 65536, 0, nullptr);
  if (s.control == INVALID_HANDLE_VALUE) {
    *error = "cannot serve the control pipe, error " + std::to_string(GetLastError());
    s.ClosePipes();
    return false;
  }
  s.controlState = State::Control::kConnecting;
  // A client can connect between the pipe's creation and this call. Windows then reports
  // ERROR_PIPE_CONNECTED and leaves the event unset, so it is set by hand.
  if (!ConnectNamedPipe(s.control, &s.controlOv) && GetLastError() == ERROR_PIPE_CONNECTED)
    SetEvent(s.controlOv.hEvent);
  // After an earlier Stop both still say stop, and the new threads would end at once.
  ResetEvent(s.stopEvent);
  s.decodeStop = false;
  s.decodeThread = CreateThread(nullptr, 0, DecodeThread, &s, 0, nullptr);
  s.thread = s.decodeThread ? CreateThread(nullptr, 0, ServerThread, &s, 0, nullptr) : nullptr;
  if (s.thread == nullptr) {
    *error = "cannot start the threads";
    s.CloseAll();
    if (s.decodeThread) StopDecoding(&s);
    return false;
  }
  s.running = true;
  return true;
}

void Server::Stop() {
  State& s = *state_;
  if (!s.running) return;
  SetEvent(s.stopEvent);
  WaitForSingleObject(s.thread, INFINITE);
  CloseHandle(s.thread);
  s.thread = nullptr;
  // The pages still waiting are decoded, then the outputs written.
  StopDecoding(&s);
  s.running = false;
  s.outputs.Close();
}

bool Server::Running() const { return state_->running; }
std::wstring Server::DevicePath() const { return state_->devicePath; }
std::wstring Server::ControlPath() const { return state_->controlPath; }

Device::Result Server::Command(const std::string& lines) {
  State& s = *state_;
  Device::Result r;
  std::uint64_t after = 0;
  // This wait holds no lock; the one under the lock catches pages that left the printer in
  // between.
  s.Settle();
  {
    Locked lock(&s.lock);
    s.SettleLocked();
    r = s.device.RunScript(lines, s.Now());
    s.PagesMayWait();
    // Read under the same lock as the script ran, so a higher count means a pass counted after it.
    after = s.serviced;
  }
  if (!s.running) return r;
  // Back once the thread has acted on it (pipes closed for an unplug, a
  // block out for a reply).
  SetEvent(s.wakeEvent);
  // At most 500 sleeps of 2 ms, so roughly a second; the script's result is returned even if no
  // pass was seen.
  for (int i = 0; i < 500; ++i) {
    {
      Locked lock(&s.lock);
      if (s.serviced > after) break;
    }
    Sleep(2);
  }
  return r;
}

void Server::With(const std::function<void(const Device&)>& look) {
  state_->Settle();
  Locked lock(&state_->lock);
  state_->SettleLocked();
  look(state_->device);
}

// Polls every 5 ms without settling the pages first. `done` runs under the lock and is asked
// before the deadline is checked, so a timeout of 0 still asks once.
bool Server::WaitFor(const std::function<bool(const Device&)>& done, DWORD timeoutMs) {
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  for (;;) {
    {
      Locked lock(&state_->lock);
      if (done(state_->device)) return true;
    }
    if (GetTickCount64() >= end) return false;
    Sleep(5);
  }
}

std::vector<std::uint8_t> Server::Received() {
  Locked lock(&state_->lock);
  return state_->outputs.received;
}

std::vector<std::uint8_t> Server::PrintStream() {
  Locked lock(&state_->lock);
  return state_->outputs.print;
}

std::vector<std::string> Server::Log() {
  state_->Settle();
  Locked lock(&state_->lock);
  state_->SettleLocked();
  return state_->outputs.log;
}

int Server::Connections() {
  Locked lock(&state_->lock);
  return state_->connections;
}

bool Server::QuitRequested() {
  Locked lock(&state_->lock);
  return state_->device.QuitRequested();
}

HANDLE Server::QuitEvent() const { return state_->quitEvent; }

bool SendControl(const std::wstring& pipe, const std::string& lines, std::string* answer, DWORD timeoutMs) {
  const std::wstring path = L"\\\\.\\pipe\\" + pipe + L".control";
  std::vector<char> buffer(65536);
  DWORD got = 0;
  const ULONGLONG end = GetTickCount64() + timeoutMs;
  // One request at a time: a busy control pipe is waited for.
  while (!CallNamedPipeW(path.c_str(), const_cast<char*>(lines.data()), static_cast<DWORD>(lines.size()),
                         buffer.data(), static_cast<DWORD>(buffer.size()), &got, timeoutMs)) {
    // Checked only after a failed call, so at least one attempt is made.
    if (GetTickCount64() >= end) return false;
    Sleep(20);
  }
  answer->assign(buffer.data(), got);
  return true;
}

}  // namespace psim
