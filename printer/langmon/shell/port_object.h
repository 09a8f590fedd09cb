// The language monitor's port object: one per opened port, on the prefix
// colorpipe and rasterpack read (shared/cport.h), with the port list, the
// mutex thread that holds the device lock for a document, and the port's
// half of a job.
#pragma once

#include <windows.h>
#include <winspool.h>
#include <winsplp.h>

#include "shared/cport.h"

namespace langmon {

class COneJob;

class CPort : public ::CPort {
 public:
  // Copies the name and the port monitor's table, starts the mutex thread
  // and joins the port list; PH_INITFAIL when something could not be made.
  CPort(const wchar_t* portName, const MONITOR& portMonitor);
  ~CPort() override;
  CPort(const CPort&) = delete;
  CPort& operator=(const CPort&) = delete;

  // The device lock, the printer, the output file or the port monitor's
  // document; a failure deletes the spooler job and undoes it all.
  BOOL StartDoc(const wchar_t* printerName, DWORD jobId, DWORD level, BYTE* docInfo);
  // Always TRUE: ends the document and releases the lock.
  BOOL EndDoc();
  // The one way bytes reach the device (or the Write2Prn file).
  BOOL Write(const BYTE* data, DWORD size);
  // One command packet or its data through the port monitor.
  BOOL WritePort(const BYTE* data, DWORD size);

  COneJob* Job() const;
  const MONITOR& PortMonitor() const { return typed_; }

  // The mutex thread's protocol (op 1 lock with `timeout`, 2 unlock, 3 quit):
  // returns once the thread has done it.
  void RequestMutex(DWORD op, DWORD timeout);

 private:
  static DWORD WINAPI MutexThread(void* self);
  BOOL StartWrite2Prn();
  // `told` becomes the message shown when the port's document could not
  // start (the off-line one), else stays as it was.
  BOOL StartPortDocument(const wchar_t* printerName, DWORD jobId, DWORD level, BYTE* docInfo, DWORD* told);
  void ReadSwitches();

  MONITOR typed_;
  HANDLE wake_ = nullptr;  // the mutex thread's request is there
  HANDLE done_ = nullptr;  // the request was done
};

// Makes the port list and its lock (once per process).
void InitPortList();

// TRUE only for a port object in the port list (an unknown pointer is never
// read).
BOOL ValidatePort(const void* handle);
// The port of that name, ignoring case, or null.
CPort* FindPHEntry(const wchar_t* portName);

// The Write2Prn output file.
constexpr const wchar_t* kPrnFilePath = L"C:\\RNCOut.prn";

}  // namespace langmon
