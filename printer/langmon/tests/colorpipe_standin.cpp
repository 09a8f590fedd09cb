// Test stand-in of colorpipe.dll for the job object: its six entries
// succeed; like rasterpack behind colorpipe, the document's start and end
// send the job's start and end packets, the page calls a paper load and an
// eject (all buffer 4), and every band a swath data packet of its bytes
// (buffer 3) through the monitor's callback. Built a second time
// without CHR_WritePrinter. With StandInPageDots set, each page also counts
// that many black dots by its end, as rasterpack's swath state would.
#include <windows.h>

#include "shared/chrdata.h"
#include "shared/command_packet.h"
#include "shared/cport.h"
#include "shared/onejob.h"
#include "shared/swath_state.h"

namespace {

CHRDATA g_job;
CPort* g_port = nullptr;
PFN_SENDTOPARSEBUFFER g_send = nullptr;
SwathState g_swath;
DWORD g_pageDots = 0;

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
  if (g_pageDots != 0 && port != nullptr && port->pJob != nullptr) {
    // One black plane, its dots counted for every page.
    g_swath = SwathState{};
    port->pJob->DataRec.pSwathState = &g_swath;
    port->pJob->DataRec.bColorPlanes = 1;
  }
  // A printer that cancelled a job takes no print data until the next one
  // starts (rasterpack sends it at the document's start).
  return SendPacket(cmdpkt::CMD_BEGIN_JOB, 4) ? &g_job : nullptr;
}

// The black dots every page counts from the next document on (0: none, and
// no swath state).
void WINAPI StandInPageDots(DWORD dots) { g_pageDots = dots; }

BOOL WINAPI CHR_EndDoc(void*) {
  // A job the device ended refuses the packet: the end goes on all the same.
  SendPacket(cmdpkt::CMD_END_JOB, 4);
  g_send = nullptr;
  return TRUE;
}

// The page's dots count from its start, as rasterpack's do.
BOOL WINAPI CHR_StartPage(void*) {
  g_swath.dwPageDots[0] = 0;
  return SendPacket(cmdpkt::CMD_PAPER_LOAD, 4);
}

BOOL WINAPI CHR_EndPage(void*) {
  g_swath.dwPageDots[0] = g_pageDots;
  return SendPacket(cmdpkt::CMD_PAPER_EJECT, 4);
}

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
