// The device record's way to the device: the two handles of the device
// path, the record's opening (events, transport, printer information) and
// closing, and the reads and writes with their retries.
#pragma once

#include <windows.h>

#include "shared/cport.h"
#include "shared/dvdatarec.h"

namespace langmon {

// Opens the device path twice for reading and writing: the write handle
// first, then the read handle. Both or none.
BOOL GetRWHandle(const wchar_t* devicePath, HANDLE* readHandle, HANDLE* writeHandle);

// Opens the record for the printer: through the job's port object (its port
// monitor, or nothing in Write2Prn mode), else through the printer's USB
// device path; then asks the device who it is.
BOOL InitDataRecord(DVDATAREC* record, const wchar_t* printerName, ::CPort* port);
// Closes handles and events; an off-line record raises the off-line dialog.
void CloseDataRecord(DVDATAREC* record);

// Reads of the device path are bounded (a read pending 15,500 ms is
// cancelled and fails). A job's record that goes off-line here says so in
// the shared job record (status 0x20000).
BOOL ReadIn(DVDATAREC* record, void* buffer, DWORD count);
BOOL WriteOut(DVDATAREC* record, const void* data, DWORD count);
// Takes the record off-line from a write path of its own (the job's port
// writes), with the same word in the shared job record.
void SetRecordOffline(DVDATAREC* record);
// Says off-line in the shared job record where a call has just taken a
// job's record (the port monitor's) off-line; the status monitor's record
// and a record that was off-line before are left alone.
void PublishLostDevice(DVDATAREC* record, bool wasOffline);

// The printer information exchange (nothing in Write2Prn mode).
BOOL StartLoader(DVDATAREC* record);
BOOL ProcessPrinterInfo(DVDATAREC* record);

// After a job for a printer whose port is not the device's: when the device
// is present on some USB port, tells the user which port to choose; TRUE
// when it did.
BOOL ShowUsbPortAdvice();

}  // namespace langmon
