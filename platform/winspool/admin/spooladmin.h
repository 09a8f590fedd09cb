// Set-up helper of the stand-in spooler for tests and demos: installs
// printers with their driver files, sets faults and reads jobs back, working
// on the same database as the stand-in winspool.drv.
#pragma once

#include <windows.h>
#include <winspool.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/winspool/core/spool_model.h"

// winspool.h turns these names into their A or W forms by UNICODE; the
// helper's own functions below keep one name for every caller.
#undef AddPrinter
#undef SetDefaultPrinter
#undef SetPrinterData
#undef GetPrinterData
#undef GetJob

namespace spooladmin {

// The package's driver name, which the status programs look for.
constexpr const wchar_t* kDriverName = L"Vantor TX6200 Series MFP";

struct PrinterSetup {
  std::wstring name;
  std::wstring port = L"USB001";
  std::wstring driver = kDriverName;
  // File names inside the driver folder's "3" (GetPrinterDriver reports
  // them with the full path).
  std::wstring driver_file;
  std::wstring data_file;
  std::wstring config_file;
  std::wstring help_file;
  std::wstring monitor;
  // Files copied into the driver folder's "3" (full paths).
  std::vector<std::wstring> install;
  // Local, and printed jobs stay in the queue so that tests can read them.
  DWORD attributes = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_KEEPPRINTEDJOBS;
  // The printer's default DEVMODE (wide, dmSize + dmDriverExtra bytes).
  std::vector<std::uint8_t> devmode;
  bool make_default = false;
  // The print processor: WinPrint (the stand-in's own: jobs count as printed
  // once written) or the name of a module "<name>.dll" in the print
  // processor folder, which then prints every job; and its parameters.
  std::wstring print_processor = L"WinPrint";
  std::wstring parameters;
};

// Each function returns false and leaves a Win32 error code (GetLastError)
// when it fails.

// Empties the database (a damaged one too): no printers, no jobs, no spool
// files.
bool Reset();
// Adds a printer, or replaces the one of that name keeping its jobs, its
// printer data and its status; copies its files first.
bool AddPrinter(const PrinterSetup& setup);
bool RemovePrinter(const std::wstring& printer);
bool SetDefaultPrinter(const std::wstring& printer);

// Printer data as SetPrinterData stores it, without an administrator handle.
bool SetPrinterData(const std::wstring& printer, const std::wstring& value, DWORD type, const void* data, DWORD size);
bool SetPrinterDword(const std::wstring& printer, const std::wstring& value, DWORD data);
// False with ERROR_FILE_NOT_FOUND when the value does not exist.
bool GetPrinterData(const std::wstring& printer, const std::wstring& value, DWORD* type, std::vector<std::uint8_t>* data);

// Test faults and states.
bool SetFaults(const std::wstring& printer, const qspool::Faults& faults);
bool SetPrinterStatus(const std::wstring& printer, DWORD status);
// Sets and clears JOB_STATUS_* bits as the spooler would (for instance
// JOB_STATUS_PRINTING while a test plays the print path).
bool SetJobStatus(DWORD job_id, DWORD set, DWORD clear);
// The submitting computer as GetJob reports it ("\\NAME").
bool SetJobMachine(DWORD job_id, const std::wstring& machine);

// The USB printing support's registry, as Windows writes it for a printer
// on a USB port: the printer's port value (value "Port" of the printer's
// key under HKLM ...\Control\Print\Printers, written by AddPrinter) and one device interface per
// plugged-in printer under ...\Control\DeviceClasses\{28d78fad-...}. All of
// them live in the prefix's registry, shared by the tree's tests: only
// SPOOLER tests (which take turns) make them. Reset removes every one made
// here, RemovePrinter the printer's port value.
struct DeviceInterface {
  std::wstring name;           // tells the entries apart (part of the subkey's name)
  DWORD port_number = 1;       // "Port Number": 1 is USB001
  bool linked = true;          // "Linked": 1 while the device is present
  std::wstring symbolic_link;  // "SymbolicLink": the device path to open
  // "Port Description" (XP and later know the device by it; empty: none)
  // and "VID&PID" (Windows 2000 knows it by this).
  std::wstring description = L"Vantor TX6200 Series Multifunction";
  DWORD vid_pid = 0x1F3E6A17;
};
bool AddDeviceInterface(const DeviceInterface& device);
bool SetDeviceLinked(const std::wstring& name, bool linked);
bool RemoveDeviceInterfaces();
// The entry's subkey name below the class key.
std::wstring DeviceInterfaceSubkey(const std::wstring& name);

// The whole database as the stand-in keeps it (drivers, monitors and print
// processors that AddPrinterDriver, AddMonitor and AddPrintProcessor put there).
bool ReadDatabase(qspool::Database* db);

// A copy of a job's record; false with ERROR_INVALID_PARAMETER when the
// job is not (or no longer) in the queue.
bool GetJob(DWORD job_id, qspool::Job* job);
std::vector<DWORD> JobIds(const std::wstring& printer);
// The bytes written to a job so far.
bool ReadJobBytes(DWORD job_id, std::vector<std::uint8_t>* bytes);
// What the job's print processor wrote to the port (its own document).
bool ReadPortBytes(DWORD job_id, std::vector<std::uint8_t>* bytes);
// Waits until the job is neither spooling nor printing (or has left the
// queue); false on time-out.
bool WaitForJob(DWORD job_id, DWORD timeout_ms);
std::wstring JobSpoolFile(DWORD job_id);

// <system dir>\spool\drivers\W32x86, and its "3" folder (created).
std::wstring DriverDirectory();
std::wstring DriverFolder();
// Copies files into the "3" folder, leaving identical ones alone (another
// process may have them loaded).
bool InstallDriverFiles(const std::vector<std::wstring>& sources);
// <system dir>\spool\prtprocs\W32x86 (created), and a print processor
// module copied into it the same way.
std::wstring PrintProcessorFolder();
bool InstallPrintProcessor(const std::wstring& source);
// The database folder (QSPOOL_DIR, or its default in the prefix).
std::wstring DatabaseDirectory();
// The stand-in winspool.drv this process loaded (empty when it loaded none).
// A program started from another folder (jobwatch from the "3" folder)
// finds it only beside itself: install it there too.
std::wstring StandInPath();

}  // namespace spooladmin
