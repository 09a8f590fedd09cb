// The language monitor's stream parser over any spooled bytes, cut into
// calls of varying size, with a job that records what it is asked.
#include <cstdlib>

#include "fuzz/sample_streams.h"
#include "printer/langmon/core/stream_parser.h"
#include "printer/langmon/tests/parser_fake.h"
#include "shared/command_packet.h"

// Input: a 16-bit piece size, a buffer number byte (1 or 3), then the stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  const std::uint32_t piece = 1 + in.U16() % 8192;
  const std::uint32_t buf = in.U8() & 1 ? 3 : 1;
  const qfuzz::Bytes stream = in.Rest();
  parse::State state{};
  parsetest::RecordingJob job;
  job.record = false;
  std::size_t pos = 0;
  std::uint32_t step = piece;
  while (pos < stream.size()) {
    const std::uint32_t n = static_cast<std::uint32_t>(std::min<std::size_t>(step, stream.size() - pos));
    std::uint32_t taken = 0;
    const bool ok = parse::SendToParseBuffer(state, job, stream.data() + pos, n, &taken, buf);
    if (ok && taken != n) std::abort();
    // Held bytes can only be the start of a record or packet.
    if (state.buffers[buf - 1].held > parse::kMaxHeld) std::abort();
    if (!ok) break;
    pos += n;
    step = 1 + (step * 7 + 3) % (piece + 1);
  }
  parse::Release(state);
  return 0;
}

namespace {

qfuzz::Bytes WithHeader(std::uint16_t piece, const qfuzz::Bytes& stream) {
  qfuzz::Bytes out;
  qfuzz::PutU16(&out, piece);
  qfuzz::PutU8(&out, 0);
  out.insert(out.end(), stream.begin(), stream.end());
  return out;
}

}  // namespace

void qfuzz::WriteSeeds(Seeds& seeds) {
  seeds.Add(WithHeader(4095, SampleStream(300, 320, 48, 16)));
  seeds.Add(WithHeader(700, SampleStream(600, 256, 40, 20)));
  // A pattern job: JOB 4, PATN 1, paper load, a swath packet, eject, end.
  Bytes pattern;
  PutU32(&pattern, 0x00424F4A);
  PutU32(&pattern, 4);
  PutU32(&pattern, 4);
  PutU32(&pattern, 0x4E544150);
  PutU32(&pattern, 4);
  PutU32(&pattern, 1);
  for (std::uint8_t cmd : {0x61, 0x21, 0x43, 0x22, 0x62}) {
    const cmdpkt::CommandPacket p = cmdpkt::MakePacket(cmd, 0, 0, cmd == 0x43 ? 16 : 0);
    PutBytes(&pattern, p.bytes, 8);
    if (cmd == 0x43) pattern.insert(pattern.end(), 16, 0xA5);
  }
  seeds.Add(WithHeader(5, pattern));
}
