// A whole spool job through the language monitor's side: the stand-in
// host's stream parser, colorpipe's LANMON entry points and the three
// engines linked in, on the generated table files.
#include "fuzz/sample_streams.h"
#include "tools/lanmonhost/direct_engines.h"
#include "tools/lanmonhost/job_host.h"
#include "tools/lanmonhost/playback.h"

namespace {

lmhost::DirectHost& Host() {
  static lmhost::DirectHost* host = [] {
    auto* h = new lmhost::DirectHost;
    h->InstallGeneratedTables();
    return h;
  }();
  return *host;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  lmhost::DirectHost& host = Host();
  // The first byte picks the cartridges and the answer to a cartridge
  // question, so that every print-mode fallback is reached.
  qfuzz::Input in(data, size);
  const std::uint8_t setup = in.U8();
  lmhost::JobOptions options;
  const std::uint8_t kinds[] = {0, 1, 2, 4, 5, 6};
  options.leftCartridge = (setup & 1) ? 0 : 5;
  options.rightCartridge = kinds[(setup >> 1) % 6];
  options.defaultAnswer = (setup & 0x10) ? 1 : 2;
  const qfuzz::Bytes stream = in.Rest();
  lmhost::HostJob job(options);
  lmhost::Play(stream.data(), stream.size(), lmhost::DirectChrApi(host), job);
  // Nothing of the case outlives it (libFuzzer would rerun it for a leak).
  host.moduleLog.clear();
  host.moduleLog.shrink_to_fit();
  host.messages.clear();
  host.messages.shrink_to_fit();
  return 0;
}

void qfuzz::WriteSeeds(Seeds& seeds) {
  for (const Bytes& stream : {SampleStream(300, 320, 48, 16), SampleStream(600, 256, 40, 20)}) {
    Bytes seed = {0};
    seed.insert(seed.end(), stream.begin(), stream.end());
    seeds.Add(seed);
  }
}
