// The portable core of colorpipe: the seven CHR_ entry points over a job
// handle, with what they need of the platform behind Host.
#pragma once

#include <cstdint>
#include <string>

#include "shared/chrdata.h"
#include "shared/tag_stream.h"

namespace colorpipe {

// What the core asks of the platform: the spooler in RENDER mode; printer
// data, printer and job status, the driver folder's files, the engine
// libraries and the raw-input dialog in LANMON mode. The LANMON members
// answer "not there" unless a host provides them.
class Host {
 public:
  virtual ~Host() = default;
  // One WritePrinter call on a spooler printer handle.
  virtual tagstream::WriteResult WritePrinter(void* printer, const void* data, std::uint32_t count) = 0;

  // A DWORD printer-data value of the printer; false when it does not exist.
  virtual bool GetPrinterDword(void* printer, const char* name, std::uint32_t* value);
  // The printer's level-2 status word and a job's level-1 status word;
  // false (after the platform's own debug lines) when they cannot be read.
  virtual bool GetPrinterStatus(void* printer, std::uint32_t* status);
  virtual bool GetJobStatus(void* printer, std::uint32_t job_id, std::uint32_t* status);

  // Files: one of the driver folder ("3" beside the printer drivers) opened
  // for reading, or null; its size; one read of up to `count` bytes
  // (false with the system's error code); closing.
  virtual void* OpenDriverFile(const char* name);
  virtual bool FileSize(void* file, std::uint64_t* size);
  virtual bool ReadFile(void* file, void* buffer, std::uint32_t count, std::uint32_t* read, std::uint32_t* error);
  virtual void CloseFile(void* file);

  // The raw-input debug switches: the user picks an existing "*.raw" file
  // (false with the dialog's error code when cancelled), which is then
  // opened for reading (null on failure).
  virtual bool ChooseRawFile(std::string* path, std::uint32_t* error);
  virtual void* OpenRawFile(const std::string& path);

  // Engine libraries of the driver folder, loaded by file name (the
  // platform reports a missing one to the user), their functions by name.
  virtual void* LoadPrinterModule(const char* name);
  virtual void* FindExport(void* module, const char* name);
  virtual void FreeLibrary(void* module);

  // The driver side's band compression: how many bands may be compressed
  // at once (1: each band on the calling thread as it comes), and one round
  // of `count` jobs, each on its own thread (the caller's among them), that
  // returns when all are done.
  virtual int BandWorkers();
  virtual void RunJobs(int count, void (*job)(void* context, int index), void* context);
};

// The entry points, with the exports' arguments and results.
CHRDATA* ChrStartDoc(Host& host, const void* devmode, void* printer);
CHRDATA* ChrStartDocEx(Host& host, const void* devmode, std::uint32_t mode, CPort* port, PFN_SENDTOPARSEBUFFER send,
                       PageInfo* page_info);
int ChrResetPDEV(Host& host, void* handle, const void* devmode, void* printer);
int ChrStartPage(Host& host, void* handle);
int ChrWritePrinter(Host& host, void* handle, const ChrBandRect* band, void* bits, std::uint32_t count);
int ChrEndPage(Host& host, void* handle);
int ChrEndDoc(Host& host, void* handle);

}  // namespace colorpipe
