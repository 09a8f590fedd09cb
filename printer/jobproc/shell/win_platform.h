// The print processor core's seams over Win32: the spooler client functions,
// events and the playback library, and GDI on the job's printer DC.
#pragma once

#include <windows.h>

#include "printer/jobproc/core/platform.h"

namespace jobproc::shell {

class WinSpooler final : public jobproc::Spooler {
 public:
  void* Open(const char16_t* name) override;
  void Close(void* handle) override;
  bool Attributes(void* printer, std::uint32_t* attributes) override;
  bool StartDocument(void* printer, const char16_t* document, const char16_t* output_file,
                const char16_t* datatype) override;
  bool Write(void* printer, const void* data, std::uint32_t size, std::uint32_t* written) override;
  bool EndDocument(void* printer) override;
  bool Read(void* data, void* buffer, std::uint32_t size, std::uint32_t* got) override;
  bool DataValue(void* data, const char16_t* name, std::uint32_t* value) override;
};

class WinSystem final : public jobproc::System {
 public:
  void SetError(std::uint32_t error) override;
  void* CreatePauseEvent() override;
  void SetEvent(void* event) override;
  void ResetEvent(void* event) override;
  void WaitEvent(void* event) override;
  void CloseEvent(void* event) override;
  void* LoadEmfPlay() override;
  void FreeEmfPlay(void* module) override;
  bool PrintEmfJob(void* module, ProcessorJob* job, const char16_t* document, bool* found) override;
  std::uint32_t AnsiCodePage() override;
  bool IsLeadByte(std::uint32_t code_page, std::uint8_t byte) override;
};

// GDI on a printer DC. In the trees that run tests, the switch
// QTEST_JOBPROC_TEXTDC (a folder) makes TEXT jobs draw on an enhanced
// metafile there instead ("job<id>.emf"): Wine gives no printer DC for the
// stand-in spooler's printers and refuses document calls on a metafile DC,
// so on such a DC the document and page calls are recorded as comments.
class WinGdi final : public jobproc::Gdi {
 public:
  void* CreatePrinterDc(const char16_t* printer, const void* devmode, std::uint32_t job_id) override;
  void DeleteDc(void* dc) override;
  void CancelDc(void* dc) override;
  void SelectTextFont(void* dc, std::uint32_t code_page) override;
  void RestoreFont(void* dc) override;
  bool Metrics(void* dc, jobproc::TextMetrics* metrics) override;
  bool BeginDoc(void* dc, const char16_t* document) override;
  bool StartPage(void* dc) override;
  bool EndPage(void* dc) override;
  bool FinishDoc(void* dc) override;
  void AbortDoc(void* dc) override;
  bool Draw(void* dc, std::int32_t x, std::int32_t y, const std::uint8_t* text, std::uint32_t count) override;
  void SetTransparent(void* dc) override;
  void RestoreBackground(void* dc) override;

 private:
  HFONT font_ = nullptr;
  HGDIOBJ old_font_ = nullptr;
  int old_background_ = 0;
};

// The three seams for one export call.
class WinPlatform {
 public:
  jobproc::Platform& seams() { return seams_; }

 private:
  WinSpooler spooler_;
  WinSystem system_;
  WinGdi gdi_;
  jobproc::Platform seams_{spooler_, system_, gdi_};
};

inline const wchar_t* W(const char16_t* s) { return reinterpret_cast<const wchar_t*>(s); }
inline wchar_t* W(char16_t* s) { return reinterpret_cast<wchar_t*>(s); }
inline const char16_t* U(const wchar_t* s) { return reinterpret_cast<const char16_t*>(s); }

}  // namespace jobproc::shell
