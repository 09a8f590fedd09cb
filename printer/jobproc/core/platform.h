// What the print processor's core asks of the system: the spooler, kernel
// objects and modules, and the printer DC it draws text on. The DLL
// implements these over Win32; tests implement them with fakes.
#pragma once

#include <cstdint>

struct ProcessorJob;

namespace jobproc {

// The spooler's client functions. Handles are the spooler's; null stands
// for "none" (a failed open returns null, never INVALID_HANDLE_VALUE).
class Spooler {
 public:
  virtual ~Spooler() = default;
  // OpenPrinterW without defaults: a printer, or a job's data ("printer, Job n").
  virtual void* Open(const char16_t* name) = 0;
  virtual void Close(void* handle) = 0;
  // The printer's attributes from GetPrinter level 2; false when it fails.
  virtual bool Attributes(void* printer, std::uint32_t* attributes) = 0;
  // StartDocPrinterW with a level-1 document record.
  virtual bool StartDocument(void* printer, const char16_t* document, const char16_t* output_file,
                        const char16_t* datatype) = 0;
  virtual bool Write(void* printer, const void* data, std::uint32_t size, std::uint32_t* written) = 0;
  virtual bool EndDocument(void* printer) = 0;
  virtual bool Read(void* data, void* buffer, std::uint32_t size, std::uint32_t* got) = 0;
  // A printer data value read as a 32-bit number; false when it cannot be.
  virtual bool DataValue(void* data, const char16_t* name, std::uint32_t* value) = 0;
};

// Kernel objects, modules, code pages and the thread's last error.
class System {
 public:
  virtual ~System() = default;
  virtual void SetError(std::uint32_t error) = 0;
  // A manual-reset event, created signalled; null on failure.
  virtual void* CreatePauseEvent() = 0;
  virtual void SetEvent(void* event) = 0;
  virtual void ResetEvent(void* event) = 0;
  // Waits without time-out.
  virtual void WaitEvent(void* event) = 0;
  virtual void CloseEvent(void* event) = 0;
  // The EMF playback library from the driver folder, or null.
  virtual void* LoadEmfPlay() = 0;
  virtual void FreeEmfPlay(void* module) = 0;
  // Calls the playback library's PrintEMFJob; false in *found (and the
  // result false) when the module has none.
  virtual bool PrintEmfJob(void* module, ProcessorJob* job, const char16_t* document, bool* found) = 0;
  virtual std::uint32_t AnsiCodePage() = 0;
  virtual bool IsLeadByte(std::uint32_t code_page, std::uint8_t byte) = 0;
};

// Metrics of the DC with the text font selected, in device units.
struct TextMetrics {
  std::int32_t height = 0;             // tmHeight
  std::int32_t external_leading = 0;   // tmExternalLeading
  std::int32_t average_width = 0;      // tmAveCharWidth
  std::int32_t page_width = 0;         // DESKTOPHORZRES
  std::int32_t page_height = 0;        // DESKTOPVERTRES
};

// A printer DC and the GDI calls a text job makes on it.
class Gdi {
 public:
  virtual ~Gdi() = default;
  // CreateDCW for the printer with the job's DEVMODE; null on failure.
  virtual void* CreatePrinterDc(const char16_t* printer, const void* devmode, std::uint32_t job_id) = 0;
  virtual void DeleteDc(void* dc) = 0;
  virtual void CancelDc(void* dc) = 0;
  // Selects a fixed-pitch font of the code page's character set when the
  // code page names one; RestoreFont undoes it.
  virtual void SelectTextFont(void* dc, std::uint32_t code_page) = 0;
  virtual void RestoreFont(void* dc) = 0;
  virtual bool Metrics(void* dc, TextMetrics* metrics) = 0;
  virtual bool BeginDoc(void* dc, const char16_t* document) = 0;
  virtual bool StartPage(void* dc) = 0;
  virtual bool EndPage(void* dc) = 0;
  virtual bool FinishDoc(void* dc) = 0;
  virtual void AbortDoc(void* dc) = 0;
  virtual bool Draw(void* dc, std::int32_t x, std::int32_t y, const std::uint8_t* text, std::uint32_t count) = 0;
  // Makes the background transparent; RestoreBackground puts the mode back.
  virtual void SetTransparent(void* dc) = 0;
  virtual void RestoreBackground(void* dc) = 0;
};

struct Platform {
  Spooler& spooler;
  System& system;
  Gdi& gdi;
};

}  // namespace jobproc
