// The job's device record DVDATAREC: how the device is reached, what it is,
// how the job prints and the live state the job's threads share. langmon
// owns and fills it; colorpipe fills the print half; rasterpack hangs its
// SwathState on it. Handles and pointers are 32-bit on the real target.
#pragma once

#include <cstddef>
#include <cstdint>

struct SwathState;
struct PageInfo;
class CPort;

// Callbacks that cross deliverables use the platform's stdcall convention on
// the 32-bit target; elsewhere there is one convention.
#if defined(_WIN32) && !defined(_WIN64)
#define DV_STDCALL __attribute__((stdcall))
#else
#define DV_STDCALL
#endif

namespace dvrec {

// UTF-16 code unit: the platform's WCHAR on Windows.
#if defined(_WIN32)
using WideChar = wchar_t;
#else
using WideChar = char16_t;
#endif
static_assert(sizeof(WideChar) == 2);

// Transport flags (field wTransport).
constexpr std::uint16_t PT_PRNFILE = 0x1;  // Write2Prn: output goes to a file, no device traffic
constexpr std::uint16_t PT_PORTMON = 0x2;  // through the port monitor of the port object
constexpr std::uint16_t PT_DEVICE = 0x4;   // through the two device handles

constexpr std::size_t kPrinterNameChars = 256;

// Buffer numbers of SendToParseBuffer.
constexpr std::uint32_t kBufSpooler = 1;
constexpr std::uint32_t kBufReplay = 2;
constexpr std::uint32_t kBufParsed = 3;    // parsed like spooler data and kept in the page copy
constexpr std::uint32_t kBufUnparsed = 4;  // written to the port at once, no copy

// The four head alignment values, in the order everything but the record
// uses (dialogs, printer data ALIGN_A..ALIGN_D, the alignment packet):
// A 1..16, B 1..16, C 1..32, D 1..16.
struct AlignValues {
  std::uint8_t a;
  std::uint8_t b;
  std::uint8_t c;
  std::uint8_t d;
};

// The defaults when neither the device nor the printer data has values.
constexpr AlignValues kDefaultAlign = {8, 8, 16, 8};

}  // namespace dvrec

// langmon's SendToParseBuffer(port, data, length, in/out taken, buffer number):
// nonzero on success.
typedef int(DV_STDCALL* PFN_SENDTOPARSEBUFFER)(CPort* port, const std::uint8_t* data, std::uint32_t length,
                                               std::uint32_t* taken, std::uint32_t bufNum);

struct DVDATAREC {
  void* hWrite;                 // device path opened for writing (PT_DEVICE); -1 when closed
  void* hRead;                  // device path opened for reading; -1 when closed
  CPort* pPort;                 // the job's port object
  SwathState* pSwathState;      // rasterpack's per-document state
  std::uint16_t wDocType;       // dmDocType of the settings record
  std::uint16_t wTransport;     // PT_* flags
  std::uint16_t wSwathWidth;    // dots per swath row: 2608 at 300 dpi, 5200 at 600 dpi
  std::uint8_t bAlign[4];       // head alignment values in the order B, A, C, D
  std::uint8_t bLeftCart;       // colour cartridge type: 0 none, 3 and 5, 10 faulty
  std::uint8_t bRightCart;      // black (1, 4) or photo (2, 6) cartridge type, 0 none, 10 faulty
  std::uint8_t bPaper;          // paper index 0..29
  std::uint8_t bMedia;          // media index 0..6
  std::uint8_t bColorPlanes;    // 1, 3, 4 or 6
  std::uint8_t bHeadCode;       // print-head code of the print mode
  std::uint8_t bQuality;        // print-mode resolution code: 0, 2, 3, 4, 6 or 8
  std::int32_t lPrintQuality;   // dmPrintQuality, -1 .. -4
  dvrec::WideChar szPrinterName[dvrec::kPrinterNameChars];
  PFN_SENDTOPARSEBUFFER pfnSendToParseBuffer;
  std::uint16_t wModel;         // 0x10, 0x20, 0x40 the device kinds; 0 before the printer information
  std::uint32_t dwCaps[3];      // capability words
  PageInfo* pPageInfo;          // the shared job record, null in stand-alone records
  std::uint32_t dwReplayPage;   // page replay pending
  std::uint8_t bWarnShown;      // warnings shown in this document (bits)
  std::uint32_t dwWrongSizeAlert;
  std::uint32_t dwReadDelayOn;  // reads and writes serialised by the port-free event
  std::uint32_t dwReadDelay;    // milliseconds
  std::uint32_t dwOffline;      // 1 once the device link broke
  std::uint32_t dwDeviceAbort;
  void* hNoAlertEvent;          // manual reset, initially set
  void* hBufferReadyEvent;      // manual reset, initially set
  void* hPortFreeEvent;         // auto reset, initially set
  std::uint32_t dwErrorKind;
  std::uint8_t bErrorCode;
  std::uint32_t dwResumeNoCopy;
  std::uint32_t dwNoPanelCancel;     // nonzero: a final read failure sends no panel cancel
  std::uint32_t dwStandAloneFlags;   // status monitor only
  std::uint32_t dwCheckPrintQuality; // status monitor only
};

namespace dvrec {

// The record keeps the alignment values as B, A, C, D; these two are the only
// places that order is spelt out.
inline AlignValues GetAlignment(const DVDATAREC& rec) {
  return AlignValues{rec.bAlign[1], rec.bAlign[0], rec.bAlign[2], rec.bAlign[3]};
}

inline void SetAlignment(DVDATAREC& rec, const AlignValues& v) {
  rec.bAlign[0] = v.b;
  rec.bAlign[1] = v.a;
  rec.bAlign[2] = v.c;
  rec.bAlign[3] = v.d;
}

}  // namespace dvrec

#if defined(_WIN32) && !defined(_WIN64)
static_assert(offsetof(DVDATAREC, pPort) == 8);
static_assert(offsetof(DVDATAREC, pSwathState) == 12);
static_assert(offsetof(DVDATAREC, wTransport) == 18);
static_assert(offsetof(DVDATAREC, wSwathWidth) == 20);
static_assert(offsetof(DVDATAREC, bAlign) == 22);
static_assert(offsetof(DVDATAREC, bPaper) == 28);
static_assert(offsetof(DVDATAREC, bQuality) == 32);
static_assert(offsetof(DVDATAREC, lPrintQuality) == 36);
static_assert(offsetof(DVDATAREC, szPrinterName) == 40);
static_assert(offsetof(DVDATAREC, pfnSendToParseBuffer) == 552);
static_assert(offsetof(DVDATAREC, wModel) == 556);
static_assert(offsetof(DVDATAREC, dwCaps) == 560);
static_assert(offsetof(DVDATAREC, pPageInfo) == 572);
static_assert(offsetof(DVDATAREC, bWarnShown) == 580);
static_assert(offsetof(DVDATAREC, dwReadDelayOn) == 588);
static_assert(offsetof(DVDATAREC, dwOffline) == 596);
static_assert(offsetof(DVDATAREC, hPortFreeEvent) == 612);
static_assert(offsetof(DVDATAREC, bErrorCode) == 620);
static_assert(offsetof(DVDATAREC, dwNoPanelCancel) == 628);
static_assert(offsetof(DVDATAREC, dwCheckPrintQuality) == 636);
static_assert(sizeof(DVDATAREC) == 640);
#endif
