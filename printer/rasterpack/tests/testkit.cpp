// Test kit of rasterpack: device record builder, recording SendToParseBuffer
// and scripted port monitor.
#include "printer/rasterpack/tests/testkit.h"

#include <cstdio>
#include <cstring>

#include "shared/command_packet.h"

namespace rptest {
namespace {

// The downcast holds because Job points rec.pPort at a FakePort; a plain CPort passed here would
// be read as something it is not.
int DV_STDCALL SendToParseBuffer(CPort* port, const std::uint8_t* data, std::uint32_t length, std::uint32_t* taken,
                                 std::uint32_t buf) {
  return static_cast<FakePort*>(port)->OnSend(data, length, taken, buf);
}

// The handle is the FakePort itself: the constructor stores `this` in hPort as a FakePort pointer,
// so casting the void pointer back to the same type is valid.
int DV_STDCALL WritePort(void* h, std::uint8_t* data, std::uint32_t count, std::uint32_t* written) {
  return static_cast<FakePort*>(h)->OnWrite(data, count, written);
}

int DV_STDCALL ReadPort(void* h, std::uint8_t* buffer, std::uint32_t count, std::uint32_t* read) {
  return static_cast<FakePort*>(h)->OnRead(buffer, count, read);
}

// A scripted step is used up by one call, while `whenEmpty` is handed out again on each call after
// the script runs dry. The step is copied before the pop because pop_front destroys the element
// that front refers to.
PortStep Next(std::deque<PortStep>& script, const PortStep& whenEmpty) {
  if (script.empty()) return whenEmpty;
  PortStep step = script.front();
  script.pop_front();
  return step;
}

}  // namespace

PortStep Reply(const Bytes& bytes) { return PortStep{PortStep::kData, bytes, 0}; }
PortStep Silence() { return PortStep{PortStep::kSilence, {}, 0}; }
PortStep Fail() { return PortStep{PortStep::kFail, {}, 0}; }
PortStep OverReport() { return PortStep{PortStep::kOverReport, {}, 0}; }
PortStep AcceptAll() { return PortStep{PortStep::kAcceptAll, {}, 0}; }
PortStep AcceptAtMost(std::uint32_t n) { return PortStep{PortStep::kAcceptAtMost, {}, n}; }

// The int arguments are cut to their low 8 bits, so values belong in 0..255. Bytes not set here
// stay 0.
Bytes ThermalReply(int k, int x, int h1, int h2, int first, int last, bool valid) {
  Bytes r(56, 0);
  r[0] = 0x1B;
  r[1] = 0xC1;
  r[2] = 0x00;
  r[7] = valid ? 0xF1 : 0x00;
  r[8] = static_cast<std::uint8_t>(k);
  r[9] = static_cast<std::uint8_t>(x);
  r[10] = static_cast<std::uint8_t>(h1);
  r[11] = static_cast<std::uint8_t>(h2);
  r[12] = static_cast<std::uint8_t>(first);
  r[13] = static_cast<std::uint8_t>(last);
  return r;
}

// The result stays 56 bytes long, so only the first 48 bytes of the reply fit behind the packet
// and its last 8 are dropped. ThermalReply's fields end at byte 13 and survive, moved to 8..21.
// The reply must hold at least 48 bytes.
Bytes FlowControlPrefixed(const Bytes& reply) {
  Bytes r(56, 0);
  r[0] = 0xAA;
  r[1] = 0xAA;
  r[2] = 0xAA;
  std::memcpy(r.data() + 8, reply.data(), 48);
  return r;
}

Bytes StatusReply(std::uint8_t kind) {
  Bytes r(56, 0);
  r[0] = 0x1B;
  r[1] = kind;
  r[2] = 0x02;
  return r;
}

FakePort::FakePort() {
  dwSignature = cport::kSignature;
  pszPortName = nullptr;
  // Clearing the whole table first leaves the monitor entries other than read and write null.
  std::memset(&monitor, 0, sizeof monitor);
  monitor.pfnWritePort = WritePort;
  monitor.pfnReadPort = ReadPort;
  hPort = this;
  hFile = nullptr;
  dwFlags = cport::PH_INDOC;
  pNext = nullptr;
  pJob = nullptr;
  pszPrinterName = nullptr;
  hPrinter = nullptr;
  pMutexThread = nullptr;
  m_MutexOperation = 0;
  dwLockTimeout = 0;
  dwLockResult = 0;
  pfnWaitForDialog = nullptr;
}

int FakePort::OnSend(const std::uint8_t* data, std::uint32_t length, std::uint32_t* taken, std::uint32_t buf) {
  // A value of 2 lets the next call through and fails the one after it. The counter then rests at
  // 0, so later calls succeed again. The failing call changes neither `*taken` nor bytesSent.
  if (failSendAt > 0 && --failSendAt == 0) return 0;
  // Counts the bytes offered, not those taken: with takeLimit 3, a call of 8 bytes adds 8 here but
  // only 3 to `*taken`.
  bytesSent += length;
  // This path ignores takeLimit and takes the full length.
  if (!keepBytes) {
    *taken += length;
    return 1;
  }
  // The sign is tested before the cast, since -1 as an unsigned number would be a huge limit.
  // `*taken` is added to, not set, so the caller must start it at a known value.
  std::uint32_t n = takeLimit >= 0 && static_cast<std::uint32_t>(takeLimit) < length
                        ? static_cast<std::uint32_t>(takeLimit)
                        : length;
  // Bytes that go to the stream lose their buffer number and call boundaries, and Joined and Calls
  // do not see them.
  if (stream)
    stream->insert(stream->end(), data, data + n);
  else
    sent.push_back(Sent{buf, Bytes(data, data + n)});
  *taken += n;
  return 1;
}

int FakePort::OnWrite(std::uint8_t* data, std::uint32_t count, std::uint32_t* written) {
  ++writeCalls;
  PortStep step = Next(writeScript, writeWhenEmpty);
  *written = 0;
  switch (step.kind) {
    case PortStep::kAcceptAll:
      portWrites.emplace_back(data, data + count);
      *written = count;
      return 1;
    case PortStep::kAcceptAtMost: {
      // A limit of 0 still succeeds and records an empty write.
      std::uint32_t n = count < step.limit ? count : step.limit;
      portWrites.emplace_back(data, data + n);
      *written = n;
      return 1;
    }
    // Success with 0 bytes written; nothing is added to portWrites, though writeCalls has gone up.
    case PortStep::kSilence: return 1;
    case PortStep::kOverReport:
      *written = count + 1;
      return 0;
    case PortStep::kFail:
    case PortStep::kData:
      return 0;
  }
  return 0;
}

int FakePort::OnRead(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* read) {
  ++readCalls;
  PortStep step = Next(readScript, readWhenEmpty);
  *read = 0;
  switch (step.kind) {
    case PortStep::kData: {
      // Data beyond the count asked is lost, not kept for the next read: a 56-byte reply read with
      // a count of 8 gives 8 bytes, and the next read takes the next step.
      std::uint32_t n = step.data.size() < count ? static_cast<std::uint32_t>(step.data.size()) : count;
      if (n > 0) std::memcpy(buffer, step.data.data(), n);
      *read = n;
      return 1;
    }
    case PortStep::kSilence: return 1;
    case PortStep::kOverReport:
      *read = count + 1;
      return 0;
    default:
      return 0;
  }
}

Bytes FakePort::Joined(std::uint32_t buf) const {
  Bytes all;
  for (const Sent& s : sent)
    if (s.buf == buf) all.insert(all.end(), s.bytes.begin(), s.bytes.end());
  return all;
}

std::vector<Bytes> FakePort::Calls(std::uint32_t buf) const {
  std::vector<Bytes> calls;
  for (const Sent& s : sent)
    if (s.buf == buf) calls.push_back(s.bytes);
  return calls;
}

Bytes FakePort::PortBytes() const {
  Bytes all;
  for (const Bytes& w : portWrites) all.insert(all.end(), w.begin(), w.end());
  return all;
}

Job::Job(const JobSpec& layout) {
  std::memset(&rec, 0, sizeof rec);
  // -1 is the Win32 invalid handle value, so neither handle looks like an open file.
  rec.hWrite = rec.hRead = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
  // The record points into this same object, which is why Job cannot be copied: a copy's record
  // would still use the first object's port.
  rec.pPort = &port;
  rec.wTransport = layout.transport;
  rec.wSwathWidth = static_cast<std::uint16_t>(layout.width);
  std::memcpy(rec.bAlign, layout.align, 4);
  rec.bLeftCart = 5;
  rec.bRightCart = layout.planes == 6 ? 6 : 4;
  rec.bPaper = static_cast<std::uint8_t>(layout.paper);
  rec.bMedia = static_cast<std::uint8_t>(layout.media);
  rec.bColorPlanes = static_cast<std::uint8_t>(layout.planes);
  rec.bHeadCode = 1;
  rec.bQuality = static_cast<std::uint8_t>(layout.res);
  rec.lPrintQuality = layout.printQuality;
  const char* name = "TX6200";
  // Widened one character at a time because the record holds wide characters; the terminator comes
  // from the memset above.
  for (int i = 0; name[i]; ++i) rec.szPrinterName[i] = static_cast<dvrec::WideChar>(name[i]);
  rec.pfnSendToParseBuffer = SendToParseBuffer;
  rec.wModel = layout.model;
  rec.dwReadDelayOn = 1;
  rec.dwReadDelay = 5;
}

Bytes Packet(std::uint8_t command, std::uint8_t p2, std::uint8_t p3, std::uint8_t p4, std::uint8_t p5,
             std::uint8_t p6) {
  cmdpkt::CommandPacket p = cmdpkt::MakePacket(command, p2, p3, p4, p5, p6);
  return Bytes(p.bytes, p.bytes + 8);
}

std::string Hex(const Bytes& bytes) {
  std::string s;
  // Room for a space, two digits and the terminator. The first byte has no space before it, so 1B
  // C0 gives "1B C0".
  char buf[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, i ? " %02X" : "%02X", bytes[i]);
    s += buf;
  }
  return s;
}

}  // namespace rptest
