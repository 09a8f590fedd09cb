// The language monitor's port object CPort as colorpipe and rasterpack see
// it: they receive it as an opaque pointer and read these members, whose
// order is therefore fixed between the three deliverables. langmon builds
// the real object on this layout (deriving from it keeps the prefix).
#pragma once

#include <cstddef>
#include <cstdint>

#include "shared/dvdatarec.h"

class COneJob;

namespace cport {

constexpr std::uint32_t kSignature = 0x5654;

// Flags (member dwFlags).
constexpr std::uint32_t PH_INDOC = 0x1;
constexpr std::uint32_t PH_WRITE2PRN = 0x2;
constexpr std::uint32_t PH_USBTEST = 0x4;
constexpr std::uint32_t PH_INITFAIL = 0x20;

// The port monitor's write and read functions: (port handle, bytes, count,
// out count) -> nonzero on success.
typedef int(DV_STDCALL* PFN_WRITEPORT)(void* hPort, std::uint8_t* data, std::uint32_t count,
                                       std::uint32_t* written);
typedef int(DV_STDCALL* PFN_READPORT)(void* hPort, std::uint8_t* buffer, std::uint32_t count,
                                      std::uint32_t* read);
// Entries of the table that neither colorpipe nor rasterpack calls.
typedef void(DV_STDCALL* PFN_MONITORENTRY)();

// The copy of the port monitor's table (the platform's MONITOR, 17 entries).
struct PortMonitorTable {
  PFN_MONITORENTRY pfnEnumPorts;
  PFN_MONITORENTRY pfnOpenPort;
  PFN_MONITORENTRY pfnOpenPortEx;
  PFN_MONITORENTRY pfnStartDocPort;
  PFN_WRITEPORT pfnWritePort;
  PFN_READPORT pfnReadPort;
  PFN_MONITORENTRY pfnEndDocPort;
  PFN_MONITORENTRY pfnClosePort;
  PFN_MONITORENTRY pfnAddPort;
  PFN_MONITORENTRY pfnAddPortEx;
  PFN_MONITORENTRY pfnConfigurePort;
  PFN_MONITORENTRY pfnDeletePort;
  PFN_MONITORENTRY pfnGetPrinterDataFromPort;
  PFN_MONITORENTRY pfnSetPortTimeOuts;
  PFN_MONITORENTRY pfnXcvOpenPort;
  PFN_MONITORENTRY pfnXcvDataPort;
  PFN_MONITORENTRY pfnXcvClosePort;
};
static_assert(sizeof(PortMonitorTable) == 17 * sizeof(void*));

// langmon's WaitForDialog(message id, record, time-out) -> answer.
typedef std::uint32_t(DV_STDCALL* PFN_WAITFORDIALOG)(std::uint32_t msgId, DVDATAREC* record,
                                                     std::uint32_t timeout);

}  // namespace cport

class CPort {
 public:
  virtual ~CPort() = default;

  std::uint32_t dwSignature;        // kSignature while alive
  dvrec::WideChar* pszPortName;
  cport::PortMonitorTable monitor;  // the port monitor below langmon
  void* hPort;                      // the port monitor's handle of this port; -1 until opened
  void* hFile;                      // Write2Prn output file; -1 otherwise
  std::uint32_t dwFlags;            // PH_*
  CPort* pNext;                     // port list link
  COneJob* pJob;                    // job in progress, null between jobs
  dvrec::WideChar* pszPrinterName;
  void* hPrinter;                   // -1 when closed
  void* pMutexThread;
  volatile std::uint32_t m_MutexOperation;  // 0 idle, 1 lock, 2 unlock, 3 quit
  std::uint32_t dwLockTimeout;
  std::uint32_t dwLockResult;
  cport::PFN_WAITFORDIALOG pfnWaitForDialog;
};

#if defined(_WIN32) && !defined(_WIN64)
// offsetof on a class with a virtual destructor is what the layout needs
// here; GCC lays it out as the 32-bit target expects.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(offsetof(CPort, dwSignature) == 4);
static_assert(offsetof(CPort, pszPortName) == 8);
static_assert(offsetof(CPort, monitor) == 12);
static_assert(offsetof(CPort, monitor.pfnWritePort) == 28);
static_assert(offsetof(CPort, monitor.pfnReadPort) == 32);
static_assert(offsetof(CPort, hPort) == 80);
static_assert(offsetof(CPort, hFile) == 84);
static_assert(offsetof(CPort, dwFlags) == 88);
static_assert(offsetof(CPort, pJob) == 96);
static_assert(offsetof(CPort, hPrinter) == 104);
static_assert(offsetof(CPort, m_MutexOperation) == 112);
static_assert(offsetof(CPort, pfnWaitForDialog) == 124);
static_assert(sizeof(CPort) == 128);
#pragma GCC diagnostic pop
#endif
