// rasterpack's output paths to the language monitor and the port monitor.
#include "printer/rasterpack/core/output_paths.h"

#include "shared/clock.h"
#include "shared/command_packet.h"
#include "shared/cport.h"
#include "shared/debug_print.h"

namespace rasterpack {
namespace {

// Moves bytes by two routes: the record's pfnSendToParseBuffer callback, and the port monitor's
// own read and write functions. Both routes refuse to start while dwOffline is set. The direct
// route sets that flag when it gives up on a port, so one final failure there shuts both routes.
// Direct transfers run between the waitPortFree and setPortFree hooks, and a read that fails for
// good must release the port before it sends its cancel packet through the write path.
void NoWait(void*, std::uint32_t) {}
void NoSet(void*) {}
std::uint32_t NoError() { return 0; }
bool LinkAlwaysPresent(const dvrec::WideChar*) { return true; }

// Shared by all records: a hook gets the event or printer name as an argument, so nothing here
// belongs to one job.
PlatformHooks g_hooks = DefaultHooks();

unsigned long UL(std::uint32_t v) { return static_cast<unsigned long>(v); }

// The port monitor below the language monitor, or null when the record has
// no usable port for the direct path (the caller has printed why).
CPort* DirectPort(DVDATAREC* record, const char* unsupportedText, const char* noPortText) {
  // The transport is tested as flag bits. Without PT_PORTMON the direct path is refused, and
  // PT_DEVICE only chooses which text is printed.
  if (!(record->wTransport & dvrec::PT_PORTMON)) {
    dbg::DebugPrint("%s", (record->wTransport & dvrec::PT_DEVICE) ? unsupportedText : noPortText);
    return nullptr;
  }
  if (!record->pPort) {
    dbg::DebugPrint("%s", noPortText);
    return nullptr;
  }
  return record->pPort;
}

}  // namespace

PlatformHooks DefaultHooks() { return PlatformHooks{NoWait, NoSet, NoError, LinkAlwaysPresent}; }
void SetPlatformHooks(const PlatformHooks& hooks) { g_hooks = hooks; }
const PlatformHooks& Hooks() { return g_hooks; }

int WriteToMon(DVDATAREC* record, const std::uint8_t* bytes, std::uint32_t count) {
  // The texts name WriteOutPort: that is what the language monitor's logs show.
  if (record->dwOffline) {
    dbg::DebugPrint("WriteOutPort: Offline flag is set\n");
    return 0;
  }
  if (!record->pfnSendToParseBuffer) {
    dbg::DebugPrint("WriteOutPort: SendToParseBuffer is NULL\n");
    return 0;
  }
  std::uint32_t written = 0;
  if (!record->pfnSendToParseBuffer(record->pPort, bytes, count, &written, dvrec::kBufUnparsed)) {
    dbg::DebugPrint("WriteOutPort: SendToParseBuffer fail\n");
    return 0;
  }
  // A short count fails the whole call and the rest is not resent: 10 bytes taken of 12 returns 0.
  if (written != count) {
    dbg::DebugPrint("WriteOutPort: SendToParseBuffer only send %lu bytes, %lu bytes expected\n", UL(written),
                    UL(count));
    return 0;
  }
  return 1;
}

int OutToFile(DVDATAREC* record, const std::uint8_t* bytes, std::uint32_t count) {
  // A device gone off-line takes nothing more: a swath sent now would be
  // lost behind the language monitor's failed port.
  if (record->dwOffline) {
    dbg::DebugPrint("OutToFile: Offline flag is set\n");
    return 0;
  }
  if (!record->pfnSendToParseBuffer) {
    dbg::DebugPrint("OutToFile: SendToParseBuffer is NULL\n");
    return 0;
  }
  std::uint32_t written = 0;
  // Success rests on the callback's result alone; unlike WriteToMon, the count is not compared.
  if (!record->pfnSendToParseBuffer(record->pPort, bytes, count, &written, dvrec::kBufParsed)) {
    dbg::DebugPrint("OutToFile: SendToParseBuffer fail\n");
    return 0;
  }
  return 1;
}

int WriteOutPort(DVDATAREC* record, const std::uint8_t* bytes, std::uint32_t count) {
  if (record->dwOffline) {
    dbg::DebugPrint("WriteOutPort: Offline flag is set\n");
    return 0;
  }
  // One wait covers all chunks and retries. The offline return above comes before it, so that path
  // has no release to make.
  g_hooks.waitPortFree(record->hPortFreeEvent, kPortFreeWaitMs);

  const std::uint8_t* p = bytes;
  std::uint32_t remaining = count;
  int retry = 0;
  bool failed = false;
  while (remaining > 0) {
    // 10000 bytes go out as 4096, 4096 and 1808.
    std::uint32_t chunk = remaining < kPortChunk ? remaining : kPortChunk;
    // The record is read again for each try, so a port cleared between tries ends the loop instead
    // of being used.
    CPort* port = DirectPort(record, "WriteOutPort: Not support PT_RAW type\n", "WriteOutPort: No port to use\n");
    if (!port || !port->monitor.pfnWritePort) {
      if (port) dbg::DebugPrint("WriteOutPort: No port to use\n");
      // A missing port fails this call but leaves dwOffline clear, so a later call may try again.
      failed = true;
      break;
    }
    std::uint32_t written = 0;
    int ok = port->monitor.pfnWritePort(port->hPort, const_cast<std::uint8_t*>(p), chunk, &written);
    // A port that claims success without taking a byte makes no progress:
    // it is a failed try like any other, so the retry bound ends the loop.
    if (!ok || written == 0 || written > chunk) {
      dbg::DebugPrint("WriteOutPort: pfnWritePort fail, BytesToWrite %lu, BytesWritten %lu, error %lu\n", UL(chunk),
                      UL(written), UL(g_hooks.lastError()));
      // Not retried: advancing by such a count would carry p past the chunk and could wrap the
      // unsigned remaining.
      if (written > chunk) {
        dbg::DebugPrint("WriteOutPort: cbWritten can not be trust, cbWritten %lu, dwWriteSize %lu\n", UL(written),
                        UL(chunk));
        record->dwOffline = 1;
        failed = true;
        break;
      }
      // The count is tested before it is raised. Tries without progress at retry 0, 1, 2 and 3
      // each wait a second; the fifth, at retry 4, gives up.
      if (!g_hooks.linkPresent(record->szPrinterName) || retry > kPortRetryLimit) {
        dbg::DebugPrint("WriteOutPort: Link broken or retry too much times\n");
        record->dwOffline = 1;
        failed = true;
        break;
      }
      // A failed call that still moved some bytes counts as progress and restarts the retry count.
      retry = written > 0 ? 0 : retry + 1;
      clk::Sleep(kPortRetryWaitMs);
    } else {
      retry = 0;
    }
    // Failed tries come through here too: with 0 written the same chunk is offered again, and
    // after a partial write only the rest is.
    p += written;
    remaining -= written;
  }
  // The loop leaves by break, never by return, so that each way out reaches this release.
  g_hooks.setPortFree(record->hPortFreeEvent);
  // A count of 0 returns 0 although nothing failed.
  return (!failed && count > 0 && remaining == 0) ? 1 : 0;
}

int ReadInPort(DVDATAREC* record, std::uint8_t* buffer, std::uint32_t count) {
  if (record->dwOffline) {
    dbg::DebugPrint("ReadInPort: Offline flag is set\n");
    return 0;
  }
  // The delay runs before the wait for the port, so the port is not held while sleeping.
  if (record->dwReadDelayOn) clk::Sleep(record->dwReadDelay);
  g_hooks.waitPortFree(record->hPortFreeEvent, kPortFreeWaitMs);

  std::uint8_t* p = buffer;
  std::uint32_t remaining = count;
  int retry = 0;
  bool noPort = false;
  bool finalFailure = false;
  while (remaining > 0) {
    CPort* port = DirectPort(record, "ReadInPort: Not support PT_RAW type\n", "ReadIn: No port to use\n");
    if (!port || !port->monitor.pfnReadPort) {
      if (port) dbg::DebugPrint("ReadIn: No port to use\n");
      noPort = true;
      break;
    }
    std::uint32_t got = 0;
    // Asks for all that is left, not for chunks; a shorter answer is kept and the loop asks for
    // the remainder.
    int ok = port->monitor.pfnReadPort(port->hPort, p, remaining, &got);
    if (!ok || got == 0 || got > remaining) {
      dbg::DebugPrint("ReadInPort: pfnReadPort fail, BytesToRead %lu, BytesRead %lu, error %lu\n", UL(remaining),
                      UL(got), UL(g_hooks.lastError()));
      if (got > remaining) {
        dbg::DebugPrint("ReadInPort: BytesRead can not be trust, BytesRead %lu, cbBuf %lu\n", UL(got),
                        UL(remaining));
        finalFailure = true;
        break;
      }
      if (!g_hooks.linkPresent(record->szPrinterName) || retry > kPortRetryLimit) {
        dbg::DebugPrint("ReadInPort: Link broken or retry too much times\n");
        finalFailure = true;
        break;
      }
      retry = got > 0 ? 0 : retry + 1;
      clk::Sleep(kPortRetryWaitMs);
    } else {
      retry = 0;
    }
    p += got;
    remaining -= got;
  }

  // Release the port before the panel cancel: its write waits for the same event.
  g_hooks.setPortFree(record->hPortFreeEvent);
  // A missing port is not a final failure: it returns 0 below, with no cancel packet and dwOffline
  // unchanged.
  if (finalFailure) {
    if (!record->dwNoPanelCancel) {
      cmdpkt::CommandPacket cancel = cmdpkt::MakePacket(cmdpkt::CMD_PANEL, 0x70);
      // Must come before dwOffline is set, because WriteOutPort refuses an off-line record. Its
      // result is ignored, as the read has failed either way.
      WriteOutPort(record, cancel.bytes, sizeof cancel.bytes);
    }
    record->dwOffline = 1;
    return 0;
  }
  return (!noPort && count > 0 && remaining == 0) ? 1 : 0;
}

}  // namespace rasterpack
