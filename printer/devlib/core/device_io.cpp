// The device library's read and write retry loops.
#include "printer/devlib/core/device_io.h"

#include "shared/clock.h"
#include "shared/debug_print.h"

namespace langmon::devio {
namespace {

// The texts of one direction.
struct Lines {
  const char* offline;
  const char* noPort;
  const char* failPortMonitor;
  const char* failDevice;
  const char* untrusted;
  const char* linkBroken;
};

const Lines kRead = {
    "ReadIn: Offline flag is set\n",
    "ReadIn: No port to use\n",
    "ReadIn: pfnReadPort fail, BytesToRead %lu, BytesRead %lu, error %lu\n",
    "ReadIn: ReadFile fail, BytesToRead %lu, BytesRead %lu, error %lu\n",
    "ReadIn: BytesRead can not be trust, BytesRead %lu, dwBytesToRead %lu\n",
    "ReadIn: Link broken or retry too much times\n",
};

const Lines kWrite = {
    "WriteOut: Offline flag is set\n",
    "WriteOut: No port to use\n",
    "WriteOut: pfnWritePort fail, BytesToWrite %lu, BytesWritten %lu, error %lu\n",
    "WriteOut: WriteFile fail, BytesToWrite %lu, BytesWritten %lu, error %lu\n",
    "WriteOut: cbWritten can not be trust, cbWritten %lu, dwWriteSize %lu\n",
    "WriteOut: Link broken or retry too much times\n",
};

unsigned long Ul(std::uint32_t v) { return static_cast<unsigned long>(v); }

// Moves `count` bytes through `step`, which makes one transport call for
// `ask` bytes at an offset, at most `piece` at a time. False: the record
// went off-line.
template <typename Step>
bool Transfer(DVDATAREC* record, Transport* transport, Path path, std::uint32_t count, std::uint32_t piece,
              int maxFailures, const Lines& lines, Step step) {
  std::uint32_t done = 0;
  int failures = 0;
  while (done < count) {
    const std::uint32_t want = count - done < piece ? count - done : piece;
    const Attempt a = step(done, want);
    if (a.done > want) {
      dbg::DebugPrint(lines.untrusted, Ul(a.done), Ul(want));
      record->dwOffline = 1;
      return false;
    }
    done += a.done;
    if (a.ok && a.done > 0) {
      failures = 0;
      continue;
    }
    // A failure, or a success that moved nothing: the device did not take
    // or give what it should have.
    dbg::DebugPrint(path == Path::kPortMonitor ? lines.failPortMonitor : lines.failDevice, Ul(want), Ul(a.done),
                    Ul(a.error));
    if (done == count) break;
    // An attempt that still moved bytes shows the device at work: the run
    // of failures starts again (each such attempt moves the end closer).
    failures = a.done > 0 ? 0 : failures + 1;
    if (failures >= maxFailures || !transport->LinkPresent()) {
      dbg::DebugPrint("%s", lines.linkBroken);
      record->dwOffline = 1;
      return false;
    }
    clk::Sleep(kRetryPauseMs);
  }
  return true;
}

}  // namespace

bool ReadIn(DVDATAREC* record, Transport* transport, Path path, std::uint8_t* buffer, std::uint32_t count,
            int maxFailures) {
  if (record->dwOffline) {
    dbg::DebugPrint("%s", kRead.offline);
    return false;
  }
  if (record->dwReadDelayOn) clk::Sleep(record->dwReadDelay);
  if (count == 0) return false;
  if (transport == nullptr) {
    dbg::DebugPrint("%s", kRead.noPort);
    return false;
  }
  return Transfer(record, transport, path, count, count, maxFailures, kRead, [&](std::uint32_t at, std::uint32_t want) {
    return transport->Read(buffer + at, want);
  });
}

bool WriteOut(DVDATAREC* record, Transport* transport, Path path, const std::uint8_t* data, std::uint32_t count,
              int maxFailures) {
  if (record->dwOffline) {
    dbg::DebugPrint("%s", kWrite.offline);
    return false;
  }
  if (count == 0) return false;
  if (transport == nullptr) {
    dbg::DebugPrint("%s", kWrite.noPort);
    return false;
  }
  return Transfer(record, transport, path, count, kWritePiece, maxFailures, kWrite, [&](std::uint32_t at, std::uint32_t want) {
    return transport->Write(data + at, want);
  });
}

}  // namespace langmon::devio
