// Test kit of rasterpack: a device record builder, a port object whose
// SendToParseBuffer records what rasterpack sends, and a scripted port
// monitor (replies, flow-control prefixed replies, garbage, silence,
// failures, off-line) for the direct path.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "shared/cport.h"
#include "shared/dvdatarec.h"

namespace rptest {

using Bytes = std::vector<std::uint8_t>;

// One SendToParseBuffer call.
struct Sent {
  std::uint32_t buf;
  Bytes bytes;
};

// What the scripted port monitor does on one read or write call.
struct PortStep {
  enum Kind { kData, kSilence, kFail, kOverReport, kAcceptAll, kAcceptAtMost } kind;
  Bytes data;             // kData: the bytes delivered (cut to the count asked)
  std::uint32_t limit = 0;  // kAcceptAtMost: bytes taken per call
};
PortStep Reply(const Bytes& bytes);
PortStep Silence();
PortStep Fail();
PortStep OverReport();
PortStep AcceptAll();
PortStep AcceptAtMost(std::uint32_t n);

// 56-byte thermal reply: 1B C1 00, byte 7 0xF1 (valid), then k, x, h1, h2,
// first and last index.
Bytes ThermalReply(int k, int x, int h1 = 0, int h2 = 0, int first = 0, int last = 0, bool valid = true);
// The same behind an 8-byte flow-control packet AA AA.
Bytes FlowControlPrefixed(const Bytes& reply);
// A status reply (1B 81 02 ...) or an alert (1B 91 02 ...).
Bytes StatusReply(std::uint8_t kind);

class FakePort : public CPort {
 public:
  FakePort();

  // SendToParseBuffer: everything that came, in order.
  std::vector<Sent> sent;
  // Fails the n-th call from now (1 = the next), 0 never.
  int failSendAt = 0;
  // Takes only this many bytes of every call (buffer 4 reports it), -1 all.
  long takeLimit = -1;
  // False: the calls take everything but keep nothing (benchmarks); the
  // bytes are only counted.
  bool keepBytes = true;
  // When set, the calls' bytes join this one stream in call order instead
  // of `sent` (whole pages, kept once).
  Bytes* stream = nullptr;
  std::uint64_t bytesSent = 0;

  // Port monitor: bytes of every write call, and scripts for reads and
  // writes (the `whenEmpty` step repeats once a script runs out).
  std::vector<Bytes> portWrites;
  std::deque<PortStep> readScript;
  PortStep readWhenEmpty = Silence();
  std::deque<PortStep> writeScript;
  PortStep writeWhenEmpty = AcceptAll();
  int readCalls = 0;
  int writeCalls = 0;

  // All bytes sent with one buffer number, joined.
  Bytes Joined(std::uint32_t buf) const;
  // Packets sent with one buffer number, one call each.
  std::vector<Bytes> Calls(std::uint32_t buf) const;
  Bytes PortBytes() const;

  int OnSend(const std::uint8_t* data, std::uint32_t length, std::uint32_t* taken, std::uint32_t buf);
  int OnWrite(std::uint8_t* data, std::uint32_t count, std::uint32_t* written);
  int OnRead(std::uint8_t* buffer, std::uint32_t count, std::uint32_t* read);
};

struct JobSpec {
  int planes = 4;
  int res = 2;
  int media = 0;
  int paper = 0;
  int width = 2608;
  std::uint8_t align[4] = {8, 8, 16, 8};  // as the record holds them: B, A, C, D
  std::uint16_t transport = dvrec::PT_PORTMON;
  std::uint16_t model = 0x10;
  std::int32_t printQuality = -1;
};

// A zero-filled device record on a FakePort, as the language monitor and
// colorpipe would fill its print half.
class Job {
 public:
  explicit Job(const JobSpec& layout = JobSpec());
  Job(const Job&) = delete;
  Job& operator=(const Job&) = delete;
  DVDATAREC rec;
  FakePort port;
};

// The 8-byte packet of a command with its parameters (checksum filled in).
Bytes Packet(std::uint8_t command, std::uint8_t p2 = 0, std::uint8_t p3 = 0, std::uint8_t p4 = 0, std::uint8_t p5 = 0,
             std::uint8_t p6 = 0);
std::string Hex(const Bytes& bytes);

}  // namespace rptest
