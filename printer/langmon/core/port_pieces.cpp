// The port write's piece loop and its retry rules.
#include "printer/langmon/core/port_pieces.h"

#include "shared/debug_print.h"

namespace langmon::portwrite {
namespace {

constexpr int kMaxFailures = 3;
constexpr std::uint32_t kRetryPauseMs = 1000;

unsigned long UL(std::uint32_t v) { return static_cast<unsigned long>(v); }

}  // namespace

bool WritePieces(PortSide& side, const std::uint8_t* data, std::uint32_t size) {
  std::uint32_t done = 0;
  int failures = 0;
  // A size of 0 succeeds without touching the port.
  while (done < size) {
    if (!side.WaitReady()) return false;
    // 10000 bytes go out as 4096, 4096 and 1808.
    const std::uint32_t piece = size - done < kPiece ? size - done : kPiece;
    std::uint32_t written = 0, error = 0;
    const bool ok = side.WritePiece(data + done, piece, &written, &error);
    side.AfterPiece();
    // Must come before the count is added: done could otherwise pass size, and the unsigned size -
    // done would wrap.
    if (written > piece) {
      dbg::DebugPrint("WritePort: cbWritten can not be trust, cbWritten %lu, len %lu\n", UL(written), UL(piece));
      side.SetOffline();
      return false;
    }
    done += written;
    // A short but successful write clears the failure count and goes on without a pause.
    if (ok && written > 0) {
      failures = 0;
      continue;
    }
    dbg::DebugPrint("WritePort: WritePort fail, BytesToWrite %lu, BytesWritten %lu, error %lu\n", UL(piece),
                    UL(written), UL(error));
    // A failed call that still moved bytes leaves the count as it is, neither raised nor cleared.
    if (written == 0) ++failures;
    // The third failure gives up at once, without a last pause.
    if (failures >= kMaxFailures || !side.Linked()) {
      side.SetOffline();
      return false;
    }
    side.Pause(kRetryPauseMs);
  }
  return true;
}

}  // namespace langmon::portwrite
