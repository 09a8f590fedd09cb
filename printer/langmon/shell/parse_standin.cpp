// The stream parser's place until it is linked: SendToParseBuffer forwards
// to a function the tests set, and the parser's job state is only freed.
#include <atomic>

#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/shell/parse_entry.h"
#include "shared/debug_print.h"
#include "shared/memory.h"

namespace langmon {
namespace {

std::atomic<PFN_SENDTOPARSEBUFFER> g_standIn{nullptr};

}  // namespace

int DV_STDCALL SendToParseBuffer(::CPort* port, const std::uint8_t* data, std::uint32_t length,
                                 std::uint32_t* taken, std::uint32_t bufNum) {
  if (PFN_SENDTOPARSEBUFFER standIn = g_standIn.load()) return standIn(port, data, length, taken, bufNum);
  dbg::DebugPrint("SendToParseBuffer: no stream parser, %lu bytes dropped\n", static_cast<unsigned long>(length));
  *taken += length;
  return 1;
}

void ReleaseParseState(COneJob* job) {
  for (ParseBuffer& b : job->parseBuffers) {
    mem::BigFree(b.address);
    b = ParseBuffer{};
  }
  mem::BigFree(job->pInflate);
  job->pInflate = nullptr;
  job->cbInflate = 0;
}

void SetParseBufferStandIn(PFN_SENDTOPARSEBUFFER standIn) { g_standIn.store(standIn); }

}  // namespace langmon
