// CPort::WritePort in its plain form: the bytes go to the port monitor in
// pieces of 4096. The stream parser's form adds the status thread's
// handshake and the device record's events around each piece.
#include "printer/langmon/shell/port_object.h"
#include "shared/debug_print.h"

namespace langmon {
namespace {

constexpr DWORD kPieceBytes = 4096;

}  // namespace

BOOL CPort::WritePort(const BYTE* data, DWORD size) {
  DWORD done = 0;
  while (done < size) {
    const DWORD piece = size - done < kPieceBytes ? size - done : kPieceBytes;
    DWORD written = 0;
    if (!typed_.pfnWritePort(hPort, const_cast<BYTE*>(data + done), piece, &written) || written == 0 ||
        written > piece) {
      dbg::DebugPrint("WritePort: WritePort fail, BytesToWrite %lu, BytesWritten %lu, error %lu\n",
                      static_cast<unsigned long>(piece), static_cast<unsigned long>(written),
                      static_cast<unsigned long>(GetLastError()));
      return FALSE;
    }
    done += written;
  }
  return TRUE;
}

}  // namespace langmon
