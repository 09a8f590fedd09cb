// The device's replies rasterpack reads at the start of a job: the thermal
// reply (with the thermal table on devices that take one), status replies
// and alerts in its place, flow-control packets before them, short reads,
// silence and failures; then one short page on the temperature found.
#include "fuzz/fuzz_support.h"
#include "printer/rasterpack/core/entry_points.h"
#include "printer/rasterpack/tests/testkit.h"
#include "shared/swath_state.h"

// Input: the model word's low byte (0x01 thermal table, 0x10..0x70 sensor
// only), planes and resolution; then read steps, each a kind (data,
// silence, failure) and its bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  rptest::JobSpec job_shape;
  job_shape.model = in.U8();
  job_shape.planes = qfuzz::kPlaneCounts[in.U8() % 4];
  job_shape.res = qfuzz::kResolutionCodes[in.U8() % 6];
  if ((job_shape.planes == 1 || job_shape.planes == 4) && job_shape.res >= 6) job_shape.res = 4;
  job_shape.width = 320;
  rptest::Job job(job_shape);
  while (in.left() > 0 && job.port.readScript.size() < 64) {
    const std::uint8_t kind = in.U8();
    const qfuzz::Bytes bytes = in.Chunk();
    switch (kind % 3) {
      case 0: job.port.readScript.push_back(rptest::Reply(bytes)); break;
      case 1: job.port.readScript.push_back(rptest::Silence()); break;
      default: job.port.readScript.push_back(rptest::Fail()); break;
    }
  }
  DVDATAREC* rec = &job.rec;
  if (rasterpack::PGStartDoc(rec) != 1) return 0;
  if (rasterpack::RNCStartDoc(rec) == 1 && rasterpack::PGStartPage(rec) == 1 && rasterpack::RNCStartPage(rec) == 1) {
    const SwathState& s = *rec->pSwathState;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(job_shape.planes) * s.wLineBytes, 0x5A);
    for (int n = 1; n <= 40; ++n) rasterpack::PGPopScanLine(rec, n, 0, s.wLineBytes, line.data());
    rasterpack::PGEndPage(rec);
    rasterpack::RNCEndPage(rec);
    rasterpack::RNCEndDoc(rec);
  }
  rasterpack::PGEndDoc(rec);
  return 0;
}

void qfuzz::WriteSeeds(Seeds& seeds) {
  auto seed = [&](std::uint8_t model, const std::vector<std::pair<std::uint8_t, Bytes>>& steps) {
    Bytes b = {model, 2, 1};  // four planes at resolution code 2
    for (const auto& step : steps) {
      PutU8(&b, step.first);
      PutChunk(&b, step.second);
    }
    seeds.Add(b);
  };
  seed(0x10, {{0, rptest::ThermalReply(0, 28)}});
  seed(0x01, {{0, rptest::ThermalReply(12, 40, 3, 4, 2, 9)}});
  seed(0x10, {{1, {}}, {0, rptest::FlowControlPrefixed(rptest::ThermalReply(5, 30))}});
  seed(0x01, {{0, rptest::StatusReply(0x81)}, {0, rptest::ThermalReply(0, 28, 0, 0, 0, 0, false)}});
  seed(0x20, {{0, rptest::StatusReply(0x91)}, {2, {}}});
}
