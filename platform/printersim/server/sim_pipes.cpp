// The simulator's pipe thread: host connections on the device path, the
// block each host read gets, the control pipe, unplugging and plugging in.
#include "platform/printersim/server/sim_state.h"

#include "platform/winspool/admin/spooladmin.h"

namespace psim {
namespace {

bool Done(const OVERLAPPED& ov) { return WaitForSingleObject(ov.hEvent, 0) == WAIT_OBJECT_0; }

HANDLE NewPipe(const std::wstring& path, DWORD instances, DWORD outSize) {
  // Message mode both ways: each host write arrives as one message (its
  // size is kept), each block goes out as one. The host's own handle reads
  // in byte mode, so a short block ends a read early. With no out buffer a
  // block is handed over only when the host reads it.
  return CreateNamedPipeW(path.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                          PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT, instances, outSize, kInBufferBytes,
                          0, nullptr);
}

// Starts an overlapped connect; a client already there counts at once.
bool Connect(HANDLE pipe, OVERLAPPED* ov) {
  if (ConnectNamedPipe(pipe, ov)) return true;
  const DWORD error = GetLastError();
  if (error == ERROR_PIPE_CONNECTED) {
    ov->Internal = 0;  // GetOverlappedResult then reports the connection done
    ov->InternalHigh = 0;
    return SetEvent(ov->hEvent), true;
  }
  return error == ERROR_IO_PENDING;
}

bool SameBlock(const Block& a, const Block& b) { return a.kind == b.kind && a.bytes == b.bytes; }

}  // namespace

namespace {

void CloseConn(Server::State::Conn* c) {
  CloseHandle(c->ov.hEvent);
  CloseHandle(c->pipe);
}

// Starts the next read of a connection; false when the host is gone.
bool StartRead(Server::State::Conn* c) {
  c->reading = ReadFile(c->pipe, c->buffer.data(), static_cast<DWORD>(c->buffer.size()), nullptr, &c->ov) ||
               GetLastError() == ERROR_IO_PENDING || GetLastError() == ERROR_MORE_DATA;
  return c->reading;
}

}  // namespace

bool Server::State::AddListener() {
  auto c = std::make_unique<Conn>();
  c->pipe = NewPipe(devicePath, PIPE_UNLIMITED_INSTANCES, 0);
  if (c->pipe == INVALID_HANDLE_VALUE) return false;
  c->ov.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (c->ov.hEvent == nullptr || !Connect(c->pipe, &c->ov)) {
    CloseConn(c.get());
    return false;
  }
  listeners.push_back(std::move(c));
  return true;
}

bool Server::State::OpenPipes(std::string* error) {
  while (listeners.size() < kListeners) {
    if (AddListener()) continue;
    if (error) *error = "cannot serve " + std::string(devicePath.begin(), devicePath.end()) + ", error " +
                        std::to_string(GetLastError());
    ClosePipes();
    return false;
  }
  pipesUp = true;
  if (!options.deviceInterface.empty()) spooladmin::SetDeviceLinked(options.deviceInterface, true);
  return true;
}

void Server::State::ClosePipes() {
  // The entry first: a host whose read fails finds the device gone at once.
  if (!options.deviceInterface.empty()) spooladmin::SetDeviceLinked(options.deviceInterface, false);
  TakeBack();
  for (auto& c : conns) {
    CancelIoEx(c->pipe, nullptr);
    DWORD n = 0;
    if (c->reading) GetOverlappedResult(c->pipe, &c->ov, &n, TRUE);
    CloseConn(c.get());
  }
  conns.clear();
  for (auto& c : listeners) {
    CancelIoEx(c->pipe, nullptr);
    DWORD n = 0;
    GetOverlappedResult(c->pipe, &c->ov, &n, TRUE);
    CloseConn(c.get());
  }
  listeners.clear();
  pipesUp = false;
}

// Takes back the block out unless the host read it meanwhile (then it is
// delivered); true when it was.
bool Server::State::TakeBack() {
  if (!writing) return false;
  writing = false;
  CancelIoEx(writeConn->pipe, &writeOv);
  DWORD n = 0;
  if (!GetOverlappedResult(writeConn->pipe, &writeOv, &n, TRUE)) return false;
  device.Delivered(inFlight, Now());
  return true;
}

// New host connections, in the order the host made them; each becomes the
// newest, and new instances wait in their place.
void Server::State::Accept() {
  while (!listeners.empty() && Done(listeners.front()->ov)) {
    std::unique_ptr<Conn> c = std::move(listeners.front());
    listeners.erase(listeners.begin());
    DWORD n = 0;
    const bool connected =
        GetOverlappedResult(c->pipe, &c->ov, &n, FALSE) || GetLastError() == ERROR_PIPE_CONNECTED;
    ResetEvent(c->ov.hEvent);
    if (!connected || !StartRead(c.get())) {
      CloseConn(c.get());
      continue;
    }
    if (conns.size() >= kMaxConnections) {
      if (writeConn == conns.front().get()) TakeBack();
      CloseConn(conns.front().get());
      conns.erase(conns.begin());
    }
    conns.push_back(std::move(c));
    ++connections;
    device.Note("host connected (" + std::to_string(connections) + ")");
  }
  while (listeners.size() < kListeners)
    if (!AddListener()) return;
}

void Server::State::Service() {
  device.Advance(Now());
  if (pipesUp) Accept();

  // The block out: delivered when the host read it.
  if (writing && Done(writeOv)) {
    DWORD n = 0;
    if (GetOverlappedResult(writeConn->pipe, &writeOv, &n, FALSE)) device.Delivered(inFlight, Now());
    writing = false;
  }

  // What the hosts wrote, one message at a time, from every connection;
  // the messages already there are taken in one pass. The files catch up
  // whenever a pass finds nothing new.
  bool received = false;
  for (std::size_t i = 0; i < conns.size();) {
    Conn* c = conns[i].get();
    bool alive = true;
    while (alive && c->reading && Done(c->ov)) {
      DWORD n = 0;
      const BOOL ok = GetOverlappedResult(c->pipe, &c->ov, &n, FALSE);
      const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
      c->reading = false;
      if (ok || error == ERROR_MORE_DATA)
        c->message.insert(c->message.end(), c->buffer.begin(), c->buffer.begin() + n);
      if (ok) {
        // A dot count query is answered from every page printed so far.
        InputItem command{};
        if (device.PagesPending() && InputSplitter::WholeHostCommand(c->message.data(), c->message.size(), &command) &&
            command.kind == InputItem::kQuery && command.data[2] == static_cast<std::uint8_t>(QueryKind::kDots))
          SettleLocked();
        device.Receive(c->message.data(), c->message.size(), Now());
        PagesMayWait();
        c->message.clear();
        received = true;
      }
      alive = (ok || error == ERROR_MORE_DATA) && device.Plugged() && StartRead(c);
    }
    if (alive) {
      ++i;
      continue;
    }
    // The host closed its handle (or the device was unplugged meanwhile).
    if (writeConn == c) TakeBack();
    CloseConn(c);
    conns.erase(conns.begin() + static_cast<std::ptrdiff_t>(i));
  }

  if (!received) outputs.Flush();

  ServiceControl();

  if (device.Plugged() != pipesUp) {
    if (device.Plugged()) OpenPipes(nullptr);
    else ClosePipes();
  }

  // The next block goes to the newest connection. One already out that the
  // device would now answer otherwise (a reply came due, the host moved to
  // a newer connection) is taken back unless the host got it meanwhile.
  Conn* newest = conns.empty() ? nullptr : conns.back().get();
  Block next = device.Pending();
  if (writing && (writeConn != newest || !SameBlock(next, inFlight)) && TakeBack()) next = device.Pending();
  if (!writing && newest != nullptr && next.kind != BlockKind::kNone) {
    inFlight = next;
    writeConn = newest;
    static const std::uint8_t kNothing = 0;  // an empty message still needs a buffer
    const DWORD size = static_cast<DWORD>(next.bytes.size());
    writing = WriteFile(newest->pipe, size ? next.bytes.data() : &kNothing, size, nullptr, &writeOv) ||
              GetLastError() == ERROR_IO_PENDING;
  }
  ++serviced;
}

namespace {

void RestartControl(Server::State* s) {
  DisconnectNamedPipe(s->control);
  s->controlState = Server::State::Control::kConnecting;
  Connect(s->control, &s->controlOv);
}

void ReadControl(Server::State* s) {
  s->controlState = Server::State::Control::kReading;
  if (!ReadFile(s->control, s->controlBuffer.data(), static_cast<DWORD>(s->controlBuffer.size()), nullptr,
                &s->controlOv) &&
      GetLastError() != ERROR_IO_PENDING && GetLastError() != ERROR_MORE_DATA)
    RestartControl(s);
}

}  // namespace

void Server::State::ServiceControl() {
  if (control == INVALID_HANDLE_VALUE || !Done(controlOv)) return;
  DWORD n = 0;
  const BOOL ok = GetOverlappedResult(control, &controlOv, &n, FALSE);
  const DWORD error = ok ? ERROR_SUCCESS : GetLastError();
  ResetEvent(controlOv.hEvent);
  switch (controlState) {
    case Control::kConnecting:
      if (!ok && error != ERROR_PIPE_CONNECTED) return RestartControl(this);
      request.clear();
      return ReadControl(this);
    case Control::kReading:
      if (ok || error == ERROR_MORE_DATA) request.append(controlBuffer.begin(), controlBuffer.begin() + n);
      if (error == ERROR_MORE_DATA) return ReadControl(this);
      if (!ok) return RestartControl(this);
      SettleLocked();
      answer = device.RunScript(request, Now()).text;
      PagesMayWait();
      controlState = Control::kWriting;
      if (!WriteFile(control, answer.data(), static_cast<DWORD>(answer.size()), nullptr, &controlOv) &&
          GetLastError() != ERROR_IO_PENDING)
        RestartControl(this);
      return;
    case Control::kWriting: return RestartControl(this);
  }
}

void Server::State::CloseAll() {
  ClosePipes();
  if (control != INVALID_HANDLE_VALUE) {
    CancelIoEx(control, nullptr);
    CloseHandle(control);
    control = INVALID_HANDLE_VALUE;
  }
}

void Server::State::Settle() {
  for (;;) {
    EnterCriticalSection(&lock);
    const bool pending = device.PagesPending();
    LeaveCriticalSection(&lock);
    if (!pending) return;
    WaitForSingleObject(idleEvent, 100);
  }
}

void Server::State::SettleLocked() {
  while (device.PagesPending()) {
    LeaveCriticalSection(&lock);
    WaitForSingleObject(idleEvent, 100);
    EnterCriticalSection(&lock);
  }
}

void Server::State::PagesMayWait() {
  if (!device.PagesPending()) return;
  ResetEvent(idleEvent);
  SetEvent(workEvent);
}

// Decodes the pages in turn off the pipe's path; their pictures are made
// after the page is recorded, so that nothing waits for them.
DWORD WINAPI DecodeThread(void* p) {
  auto* s = static_cast<Server::State*>(p);
  for (;;) {
    Device::PageWork work;
    EnterCriticalSection(&s->lock);
    const bool got = s->device.TakePage(&work);
    const bool stop = s->decodeStop;
    LeaveCriticalSection(&s->lock);
    if (!got) {
      if (stop) return 0;
      WaitForSingleObject(s->workEvent, INFINITE);
      continue;
    }
    PageRecord record = work.record;
    cmddec::Page page;
    if (work.decode) {
      record = DecodePage(work.bytes.data(), work.bytes.size(), work.modes, &page);
      record.number = work.record.number;
    }
    EnterCriticalSection(&s->lock);
    s->device.PageDone(record, work.decode ? &page : nullptr);
    if (!s->device.PagesPending()) SetEvent(s->idleEvent);
    LeaveCriticalSection(&s->lock);
    if (work.decode && s->outputs.WantsPictures()) {
      std::vector<FileOutputs::PictureFile> files = PagePictures(record, page);
      EnterCriticalSection(&s->lock);
      s->outputs.KeepPictures(std::move(files));
      LeaveCriticalSection(&s->lock);
    }
  }
}

DWORD WINAPI ServerThread(void* p) {
  auto* s = static_cast<Server::State*>(p);
  for (;;) {
    std::vector<HANDLE> waits = {s->stopEvent, s->wakeEvent, s->controlOv.hEvent};
    if (s->writing) waits.push_back(s->writeOv.hEvent);
    for (auto& c : s->listeners) waits.push_back(c->ov.hEvent);
    for (auto& c : s->conns)
      if (c->reading) waits.push_back(c->ov.hEvent);
    const DWORD r = WaitForMultipleObjects(static_cast<DWORD>(waits.size()), waits.data(), FALSE, kTickMs);
    if (r == WAIT_OBJECT_0) break;
    EnterCriticalSection(&s->lock);
    s->Service();
    if (s->device.QuitRequested()) SetEvent(s->quitEvent);
    LeaveCriticalSection(&s->lock);
  }
  EnterCriticalSection(&s->lock);
  s->CloseAll();
  LeaveCriticalSection(&s->lock);
  return 0;
}

}  // namespace psim
