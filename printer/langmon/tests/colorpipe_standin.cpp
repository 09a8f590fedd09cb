// Test stand-in of colorpipe.dll for the job object: its six entries
// succeed; like rasterpack behind colorpipe, the page calls send a paper
// load and an eject (buffer 4) and every band a swath data packet of its
// bytes (buffer 3) through the monitor's callback. Built a second time
// without CHR_WritePrinter.
#include <windows.h>

#include "shared/chrdata.h"
#include "shared/command_packet.h"

namespace {

CHRDATA g_job;
CPort* g_port = nullptr;
PFN_SENDTOPARSEBUFFER g_send = nullptr;

BOOL Send(const BYTE* data, DWORD size, DWORD buffer) {
  if (g_send == nullptr) return TRUE;
  std::uint32_t taken = 0;
  return g_send(g_port, data, size, &taken, buffer) && taken == size;
}

BOOL SendPacket(BYTE command, DWORD buffer) {
  const cmdpkt::CommandPacket p = cmdpkt::MakePacket(command);
  return Send(p.bytes, 8, buffer);
}

}  // namespace

extern "C" {

BOOL WINAPI CHR_ResetPDEV(void*, const void*, void*) { return TRUE; }

void* WINAPI CHR_StartDocEx(const void*, DWORD, CPort* port, PFN_SENDTOPARSEBUFFER send, PageInfo*) {
  g_port = port;
  g_send = send;
  return &g_job;
}

BOOL WINAPI CHR_EndDoc(void*) {
  g_send = nullptr;
  return TRUE;
}

BOOL WINAPI CHR_StartPage(void*) { return SendPacket(cmdpkt::CMD_PAPER_LOAD, 4); }

BOOL WINAPI CHR_EndPage(void*) { return SendPacket(cmdpkt::CMD_PAPER_EJECT, 4); }

#ifndef COLORPIPE_STANDIN_NO_WRITEPRINTER
BOOL WINAPI CHR_WritePrinter(void*, const ChrBandRect*, void* bits, DWORD count) {
  if (count > 0xFFFFFF) return FALSE;
  BYTE packet[8 + 4096];
  const DWORD n = count < 4096 ? count : 4096;
  const cmdpkt::CommandPacket p = cmdpkt::MakePacket(cmdpkt::CMD_SWATH_DATA, 0, static_cast<BYTE>(n >> 8),
                                                     static_cast<BYTE>(n));
  memcpy(packet, p.bytes, 8);
  memcpy(packet + 8, bits, n);
  return Send(packet, 8 + n, 3);
}
#endif

}  // extern "C"
