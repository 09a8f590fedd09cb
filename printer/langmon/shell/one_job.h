// The language monitor's job object: one spooler job on one port, on the
// prefix colorpipe reads (shared/onejob.h). It binds colorpipe, owns the
// job's settings record, device record, parse buffers and page copy, runs
// the job's status thread and wraps colorpipe's document and page calls.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <atomic>
#include <string>

#include "printer/devlib/core/device_host.h"
#include "printer/langmon/core/stream_parser.h"
#include "shared/chrdata.h"
#include "shared/onejob.h"

namespace langmon {

class CPort;

// Job flags (dwJobFlags).
constexpr DWORD JB_DISCARD = 0x1;        // failed or deleted: later data is swallowed
constexpr DWORD JB_RNC_STARTDOC = 0x2;
constexpr DWORD JB_RNC_STARTPAGE = 0x4;
constexpr DWORD JB_TOTALPAGES = 0x8;     // the page total is final
constexpr DWORD JB_NOCOPYFILE = 0x10;
constexpr DWORD JB_EJECTED = 0x40;
constexpr DWORD JB_READYCHECKED = 0x80;

// Status flags (the writer's handshake with the status thread).
constexpr DWORD JBSF_USTATUS_DONE = 0x100;
constexpr DWORD JBSF_USTATUS_FALSE = 0x200;
constexpr DWORD JBSF_USTATUS_BUSY = 0x400;
constexpr DWORD JBSF_USTATUS_REQUEST = 0x800;
constexpr DWORD JBSF_USTATUS_STOP = 0x1000;

// Job modes (the JOB record's payload).
constexpr DWORD kJobModePrint = 2;
constexpr DWORD kJobModePattern = 4;

class COneJob : public ::COneJob {
 public:
  // All zero, the shared record's cancel request cleared, the status lock
  // made. The creator sets the job id and the port.
  COneJob();
  ~COneJob();
  COneJob(const COneJob&) = delete;
  COneJob& operator=(const COneJob&) = delete;

  BOOL InitJob();
  // Always TRUE: ends the document, stops the status thread (waiting for
  // it), closes the device record and frees what InitJob made.
  BOOL CloseJob();
  BOOL StartDoc();
  BOOL EndDoc();
  BOOL StartPage();
  BOOL EndPage();
  BOOL UpdateDataRec();
  void GetTotalPages();
  BOOL LaunchControlPrg();
  BOOL SpoolerAbort();
  BOOL InitPageInfo(BOOL alignmentJob);
  BOOL CheckNewCart();
  BOOL UpdateStatusFlag(DWORD remove, DWORD add);
  DWORD StatusFlags();
  // The status thread's take of a read request; false when there is none
  // (or the stop came).
  bool TakeStatusRequest();
  // Waits while the status thread reads; false when it died meanwhile. Every
  // other reader of the job's device waits for it: two readers would take
  // each other's replies.
  bool WaitStatusIdle();
  // The device library's status check and ready wait of the job's record.
  // Their reads limit takes the record off-line where the device sends only
  // flow control; the job then says so in the shared job record, as every
  // other loss of its device does, so that the off-line message is the one
  // the user sees. After a page's eject, a jam or a wrong size the user
  // resumes prints the page again.
  BOOL CheckDeviceStatus();
  BOOL WaitDeviceReady();
  // Where the job is in what it has sent the printer (the stops' page
  // rule): the port's writes note each packet before it goes out, so that
  // a stop the packet brings finds it noted.
  void NoteSending(BYTE command);
  JobAt At() const { return at_.load(); }

  CPort* Port() const { return pPort; }
  HANDLE StatusThread() const { return hStatusThread; }

  // A JOB_INFO_1W or JOB_INFO_2W in a SMALL_MALLOC block (the caller frees
  // it with mem::SmallFree), or null.
  static void* GetJobInfo(HANDLE printer, DWORD jobId, DWORD level);
  static HMODULE LoadPrinterModule(const wchar_t* name);
  static BOOL IsThreadAlive(HANDLE thread);

  parse::State parse = {};        // parse buffers, inflate buffer, job mode
  void* hCopyFile = nullptr;      // gzFile of the open page copy
  HANDLE hCopyHandle = nullptr;   // the copy's file, kept open (deletes on close)
  wchar_t copyFolder[MAX_PATH] = {};  // the job's private folder, empty until made
  DWORD dwJobFlags = 0;
  DWORD dwMaintenanceSeen = 0;
  DWORD dwDotsSinceMaintenance = 0;
  std::uint32_t dwPageDots[6] = {};
  CPort* pPort = nullptr;
  DWORD dwNUPSkipPage = 0;
  bool dataRecordOpen = false;  // InitDataRecord succeeded: CloseJob closes it
  HANDLE hStatusThread = nullptr;
  DWORD dwStatusFlags = 0;
  CRITICAL_SECTION statusLock;
  PFN_CHR_ResetPDEV pfnResetPDEV = nullptr;
  PFN_CHR_StartDocEx pfnStartDocEx = nullptr;
  PFN_CHR_EndDoc pfnEndDoc = nullptr;
  PFN_CHR_StartPage pfnStartPage = nullptr;
  PFN_CHR_EndPage pfnEndPage = nullptr;
  PFN_CHR_WritePrinter pfnWritePrinter = nullptr;

 private:
  static DWORD WINAPI UStatusThread(void* self);
  BOOL BindColorpipe();
  HANDLE statusWake_ = nullptr;  // a request or the stop was added
  std::atomic<JobAt> at_{JobAt::kNothingSent};
};

// <system dir>\Spool\Drivers\W32x86\3\<name>: colorpipe and jobwatch. Empty
// when the system directory cannot be had, so nothing is looked for at the
// drive's root.
std::wstring DriverFolderFile(const wchar_t* name);

// The job status window's title before translation.
constexpr const wchar_t* kJobWindowTitle = L"Vantor TX6200 Series Multifunction - USB port";

}  // namespace langmon
