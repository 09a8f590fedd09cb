// A scripted platform for the print processor's core: printers and job data
// in memory, events that run a hook where a real wait would block, and a DC
// that logs what is drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "printer/jobproc/core/platform.h"
#include "printer/jobproc/core/processor.h"

namespace jobproc_test {

class FakePlatform final : public jobproc::Spooler, public jobproc::System, public jobproc::Gdi {
 public:
  FakePlatform();
  jobproc::Platform& seams() { return seams_; }

  // --- Spooler ------------------------------------------------------------
  std::set<std::u16string> printers = {u"P"};
  std::uint32_t attributes = 0;
  bool attributes_fail = false;
  std::u16string data_name = u"P, Job 7";
  std::vector<std::uint8_t> data;
  std::uint32_t read_limit = 65536;         // most bytes one Read returns
  std::map<std::u16string, std::uint32_t> data_values;
  bool start_doc_fails = false;
  std::uint32_t write_limit = 0;            // most bytes one Write takes (0: all)
  int write_fails_at = -1;                  // this Write call (from 0) fails
  bool write_takes_nothing = false;
  std::vector<std::uint8_t> written;
  std::vector<std::uint32_t> write_sizes;   // bytes asked per Write call
  int start_docs = 0;
  int end_docs = 0;
  int data_opens = 0;
  std::function<void(int write_call)> on_write;  // before a Write is answered

  void* Open(const char16_t* name) override;
  void Close(void* handle) override;
  bool Attributes(void* printer, std::uint32_t* attributes) override;
  bool StartDocument(void* printer, const char16_t* document, const char16_t* output_file,
                     const char16_t* datatype) override;
  bool Write(void* printer, const void* data, std::uint32_t size, std::uint32_t* written) override;
  bool EndDocument(void* printer) override;
  bool Read(void* data, void* buffer, std::uint32_t size, std::uint32_t* got) override;
  bool DataValue(void* data, const char16_t* name, std::uint32_t* value) override;

  // --- System ---------------------------------------------------------------
  std::uint32_t last_error = 0;
  bool event_fails = false;
  // Runs where a wait on an unsignalled event would block: it plays the
  // other thread (resume, cancel). The wait fails the test if the event is
  // still unsignalled afterwards.
  std::function<void()> on_block;
  int blocked_waits = 0;
  bool emfplay_present = true;
  bool emfplay_exports = true;
  std::function<bool(ProcessorJob*, const char16_t*)> print_emf;
  std::uint32_t code_page = 1252;
  std::vector<std::string> events_log;      // "set", "reset"

  void SetError(std::uint32_t error) override { last_error = error; }
  void* CreatePauseEvent() override;
  void SetEvent(void* event) override;
  void ResetEvent(void* event) override;
  void WaitEvent(void* event) override;
  void CloseEvent(void* event) override;
  void* LoadEmfPlay() override;
  void FreeEmfPlay(void* module) override;
  bool PrintEmfJob(void* module, ProcessorJob* job, const char16_t* document, bool* found) override;
  std::uint32_t AnsiCodePage() override { return code_page; }
  bool IsLeadByte(std::uint32_t code_page, std::uint8_t byte) override;

  // --- Gdi ----------------------------------------------------------------------
  bool dc_fails = false;
  const void* dc_devmode = nullptr;         // the DEVMODE the DC was made with
  jobproc::TextMetrics metrics = {10, 2, 5, 400, 240};  // 80 columns, 20 lines
  bool metrics_fail = false;
  int fail_page_call_at = -1;               // StartPage/EndPage call (from 0) that fails
  // The DC's calls in order: "doc <name>", "page", "endpage", "enddoc",
  // "abort", "text <x>,<y> <bytes>", "transparent", "opaque", "cancel",
  // "font <code page>", "restore font", "delete".
  std::vector<std::string> drawn;
  std::function<void(const std::string& text)> on_text;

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

  // Handles, events, DCs and modules still open.
  int live_objects() const;
  // The texts drawn, without and with their positions ("x,y text").
  std::vector<std::string> Texts() const;
  std::vector<std::string> PlacedTexts() const;
  std::vector<std::string> PageCalls() const;

 private:
  enum class Kind { kPrinter, kData, kEvent, kDc, kModule };
  void* NewHandle(Kind kind);
  bool Is(void* h, Kind kind) const;
  bool PageCall(const char* what);

  jobproc::Platform seams_;
  std::map<void*, Kind> handles_;
  std::map<void*, bool> signalled_;
  std::map<void*, std::size_t> read_pos_;
  std::uintptr_t next_ = 0x1000;
  int write_calls_ = 0;
  int page_calls_ = 0;
};

std::u16string U16(const std::string& s);

// A record opened through the core on the fake.
ProcessorJob* OpenWith(FakePlatform& fake, const char16_t* datatype, const char16_t* parameters = nullptr,
                       const void* devmode = nullptr);

}  // namespace jobproc_test
