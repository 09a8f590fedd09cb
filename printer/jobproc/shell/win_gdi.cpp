// GDI on the job's printer DC: the fixed-pitch font, metrics, document and
// page calls and the text of a TEXT job.
#include <cstring>
#include <string>

#include "printer/jobproc/shell/win_platform.h"
#include "shared/debug_print.h"
#include "shared/test_switches.h"

namespace jobproc::shell {
namespace {

// The metafile DC that stands in for the printer DC in the test trees.
bool IsRecordingDc(void* dc) {
  // The kind is read from the DC itself, since each export call has a new WinGdi that could not
  // remember it.
  return qtest::SwitchesBuilt() && GetObjectType(static_cast<HDC>(dc)) == OBJ_ENHMETADC;
}

// A document or page call on the recording DC: a comment "jobproc:<call>".
bool Record(void* dc, const char* call, const char16_t* document = nullptr) {
  std::string text = std::string("jobproc:") + call;
  if (document != nullptr) {
    text += ' ';
    // One '?' for each UTF-16 unit outside ASCII, so a surrogate pair gives two.
    for (const char16_t* c = document; *c != 0; ++c) text += *c < 0x80 ? static_cast<char>(*c) : '?';
  }
  return GdiComment(static_cast<HDC>(dc), static_cast<UINT>(text.size()),
                    reinterpret_cast<const BYTE*>(text.data())) != FALSE;
}

HDC CreateRecordingDc(std::uint32_t job_id) {
  const std::string folder = qtest::Switch("QTEST_JOBPROC_TEXTDC");
  // Null without the switch, which sends CreatePrinterDc on to the real printer DC.
  if (folder.empty()) return nullptr;
  const std::string path = folder + "\\job" + std::to_string(job_id) + ".emf";
  return CreateEnhMetaFileA(nullptr, path.c_str(), nullptr, nullptr);
}

}  // namespace

void* WinGdi::CreatePrinterDc(const char16_t* printer, const void* devmode, std::uint32_t job_id) {
  if (qtest::SwitchesBuilt()) {
    if (HDC dc = CreateRecordingDc(job_id)) return dc;
  }
  HDC dc = CreateDCW(L"", W(printer), L"", static_cast<const DEVMODEW*>(devmode));
  if (dc == nullptr) dbg::DebugPrint("OpenPrintProcessor: CreateDC failed, %lu\n", GetLastError());
  return dc;
}

void WinGdi::DeleteDc(void* dc) {
  if (IsRecordingDc(dc)) {
    // A metafile DC is ended by closing it, which completes the file; deleting the returned handle
    // leaves the file on disk.
    DeleteEnhMetaFile(CloseEnhMetaFile(static_cast<HDC>(dc)));
    return;
  }
  DeleteDC(static_cast<HDC>(dc));
}

void WinGdi::CancelDc(void* dc) { CancelDC(static_cast<HDC>(dc)); }

void WinGdi::SelectTextFont(void* dc, std::uint32_t code_page) {
  CHARSETINFO charset = {};
  // With TCI_SRCCODEPAGE the first argument is the code page number itself, not a pointer to it.
  if (!TranslateCharsetInfo(reinterpret_cast<DWORD*>(static_cast<ULONG_PTR>(code_page)), &charset,
                            TCI_SRCCODEPAGE)) {
    // font_ stays null, so the DC keeps its current font and RestoreFont does nothing.
    return;
  }
  LOGFONTW font = {};
  font.lfWeight = FW_NORMAL;
  font.lfCharSet = static_cast<BYTE>(charset.ciCharset);
  // The text path places text at column times average width, which lines up only when all cells
  // are equally wide.
  font.lfPitchAndFamily = FIXED_PITCH;
  font_ = CreateFontIndirectW(&font);
  if (font_ != nullptr) old_font_ = SelectObject(static_cast<HDC>(dc), font_);
}

void WinGdi::RestoreFont(void* dc) {
  if (font_ == nullptr) return;
  // The old font goes back first, because GDI does not delete a font properly while it is selected
  // into a DC.
  if (old_font_ != nullptr) SelectObject(static_cast<HDC>(dc), old_font_);
  DeleteObject(font_);
  font_ = nullptr;
  old_font_ = nullptr;
}

bool WinGdi::Metrics(void* dc, jobproc::TextMetrics* metrics) {
  TEXTMETRICW tm = {};
  if (!GetTextMetricsW(static_cast<HDC>(dc), &tm)) return false;
  metrics->height = tm.tmHeight;
  metrics->external_leading = tm.tmExternalLeading;
  metrics->average_width = tm.tmAveCharWidth;
  metrics->page_width = GetDeviceCaps(static_cast<HDC>(dc), DESKTOPHORZRES);
  metrics->page_height = GetDeviceCaps(static_cast<HDC>(dc), DESKTOPVERTRES);
  return true;
}

bool WinGdi::BeginDoc(void* dc, const char16_t* document) {
  if (IsRecordingDc(dc)) return Record(dc, "StartDoc", document);
  DOCINFOW doc = {sizeof doc, W(document), nullptr, nullptr, 0};
  // StartDocW returns a job identifier above zero, or zero or less on failure.
  return StartDocW(static_cast<HDC>(dc), &doc) > 0;
}

bool WinGdi::StartPage(void* dc) {
  if (IsRecordingDc(dc)) return Record(dc, "StartPage");
  // The `::` is needed: an HDC converts to void*, so the plain name would call this method again
  // without end.
  return ::StartPage(static_cast<HDC>(dc)) > 0;
}

bool WinGdi::EndPage(void* dc) {
  if (IsRecordingDc(dc)) return Record(dc, "EndPage");
  return ::EndPage(static_cast<HDC>(dc)) > 0;
}

bool WinGdi::FinishDoc(void* dc) {
  if (IsRecordingDc(dc)) return Record(dc, "EndDoc");
  return ::EndDoc(static_cast<HDC>(dc)) > 0;
}

void WinGdi::AbortDoc(void* dc) {
  if (IsRecordingDc(dc)) {
    Record(dc, "AbortDoc");
    return;
  }
  ::AbortDoc(static_cast<HDC>(dc));
}

bool WinGdi::Draw(void* dc, std::int32_t x, std::int32_t y, const std::uint8_t* text, std::uint32_t count) {
  // `count` is in bytes, so a double-byte character counts as two. TextOutA reads the bytes in the
  // selected font's character set, hence the charset chosen from the code page in SelectTextFont.
  return TextOutA(static_cast<HDC>(dc), x, y, reinterpret_cast<const char*>(text), static_cast<int>(count)) != FALSE;
}

// SetBkMode returns the previous mode, or 0 on failure, which RestoreBackground takes as nothing
// to restore. A second call before restoring would save TRANSPARENT as the old mode; TextRun's
// transparent_ flag prevents that.
void WinGdi::SetTransparent(void* dc) { old_background_ = SetBkMode(static_cast<HDC>(dc), TRANSPARENT); }

void WinGdi::RestoreBackground(void* dc) {
  if (old_background_ != 0) SetBkMode(static_cast<HDC>(dc), old_background_);
}

}  // namespace jobproc::shell
