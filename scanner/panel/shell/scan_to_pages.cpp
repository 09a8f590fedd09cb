// The scan-to pages of an occasion list.
#include "scanner/panel/shell/scan_to_pages.h"

#include <algorithm>

#include "scanner/panel/core/facts.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/target_list.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/target_app_pages.h"
#include "scanner/panel/shell/target_file_page.h"
#include "scanner/panel/shell/target_mail_page.h"
#include "scanner/panel/shell/target_printer_page.h"
#include "scanner/panel/shell/target_wallpaper_page.h"
#include "shared/debug_print.h"
#include "shared/win/message_box.h"

namespace panel::shell {
namespace {

// Makes and runs one target page per occasion, with these numbers as indexes into the page array.
// Create makes the pages while a catalog session is open, Show picks the visible one, and the
// queries, Commit and Send reach a page through Page, which yields null once its window is gone.
// Commit writes to the installed catalog, while Destroy stores the file page's paths in the full
// catalog before the windows go. The free functions fill and describe the occasion lists, with
// their texts translated first.
constexpr int kFile = 0, kMail = 1, kPhoto = 2, kDocument = 3, kWallpaper = 4, kApp = 5, kOffice = 6, kOcr = 7;
// The order the pages are made in.
constexpr int kMakeOrder[kOccasionCount] = {kFile, kMail, kWallpaper, kApp, kOcr, kOffice, kPhoto, kDocument};

// The name brings its own leading backslash. Without a context the result is empty, not a relative
// path.
std::string DataFile(const char* name) {
  ScanContext* ctx = TheApp() ? TheApp()->Context() : nullptr;
  return ctx ? ctx->GetDataFolder() + name : std::string();
}

}  // namespace

void ShowOccasionMessage(HWND owner, ScanContext& ctx, int entry) {
  // Entry 0 stands for no message.
  if (entry == 0) return;
  UINT style = MB_OK;
  if (RightToLeftClass(ctx.GetLanguageClass())) style |= MB_RTLREADING;
  qwin::MessageBoxSeamA(owner, TranslatePanelText(LoadPanelString(entry)).c_str(), nullptr, style);
}

std::string OccasionText(int entry) { return TranslatePanelText(LoadPanelString(entry)); }

void FillOccasionList(HWND list, const std::vector<OccasionItem>& items) {
  SendMessageA(list, CB_RESETCONTENT, 0, 0);
  for (const OccasionItem& item : items) {
    const LRESULT at = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(OccasionText(item.text).c_str()));
    // The data goes to the index the list returned, which need not be the insertion order in a
    // sorted list. A negative index means the text was not added.
    if (at >= 0) SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(at), item.data);
  }
}

void TipSelectedItem(CPanelToolTip& tip, HWND list) {
  char text[260] = {};
  const LRESULT item = SendMessageA(list, CB_GETCURSEL, 0, 0);
  // 259 characters and the NUL just fit the buffer. With no selection or a longer text the tip
  // becomes empty.
  if (item >= 0 && SendMessageA(list, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0) < 260)
    SendMessageA(list, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
  tip.UpdateTipText(text, list);
}

// A ScanToPages object copies these pointers when it is constructed, so a later change here does
// not reach pages that already exist.
ScanToSources& PanelScanToSources() {
  static ScanToSources sources;
  return sources;
}

// Does nothing more after an explicit Destroy, because the page pointers are already empty.
ScanToPages::~ScanToPages() { Destroy(); }

bool ScanToPages::Create(HWND parent, POINT offset) {
  ScanContext* ctx = TheApp() ? TheApp()->Context() : nullptr;
  if (ctx == nullptr) return false;
  // The session is a local that must span the making of the pages, so it stays in scope until the
  // function returns.
  CatalogSession session(*ctx, DataFile("\\InTargetApp.dat"));
  if (!session.Open()) {
    dbg::DebugPrint("ScanToPages::Create: no installed catalog, %d\n", 0);
    return false;
  }
  pages_[kFile] = std::make_unique<FileTargetPage>();
  pages_[kMail] = std::make_unique<MailTargetPage>(sources_.mail);
  pages_[kPhoto] = std::make_unique<PrinterTargetPage>(sources_.printers);
  pages_[kDocument] = std::make_unique<PrinterTargetPage>(sources_.printers);
  pages_[kWallpaper] = std::make_unique<WallpaperTargetPage>(sources_.desktop);
  pages_[kApp] = std::make_unique<AppTargetPage>();
  pages_[kOffice] = std::make_unique<OfficeTargetPage>();
  pages_[kOcr] = std::make_unique<OcrTargetPage>();
  RECT at = {};
  for (const int slot : kMakeOrder) {
    // On failure the pages without a window are dropped, but those already made stay until
    // Destroy, and Made remains false. If the office page gets no window, the file, mail,
    // wallpaper, app and OCR pages remain.
    if (!pages_[slot]->Create(parent) || !IsWindow(pages_[slot]->Handle())) {
      dbg::DebugPrint("ScanToPages::Create: page not made, %d\n", slot);
      for (const int rest : kMakeOrder)
        if (pages_[rest] && !IsWindow(pages_[rest]->Handle())) pages_[rest].reset();
      return false;
    }
    // The file page comes first in the making order because it supplies the place for all. A
    // client rectangle starts at (0, 0), so an offset of (10, 40) puts each page at (10, 40).
    if (slot == kFile) {
      GetClientRect(pages_[kFile]->Handle(), &at);
      OffsetRect(&at, offset.x, offset.y);
    }
    // Above the parent's group boxes, which would otherwise paint over it.
    SetWindowPos(pages_[slot]->Handle(), HWND_TOP, at.left, at.top, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  }
  made_ = true;
  return true;
}

void ScanToPages::Show(int occasion) {
  if (occasion < 0 || occasion >= kOccasionCount) return;
  for (int i = 0; i < kOccasionCount; ++i)
    if (pages_[i] && IsWindow(pages_[i]->Handle())) ShowWindow(pages_[i]->Handle(), i == occasion ? SW_SHOW : SW_HIDE);
}

// Also checks the window, since the parent can destroy its children while the page objects live
// on. Callers must handle null.
TargetPage* ScanToPages::Page(int occasion) const {
  if (occasion < 0 || occasion >= kOccasionCount || !pages_[occasion]) return nullptr;
  return IsWindow(pages_[occasion]->Handle()) ? pages_[occasion].get() : nullptr;
}

// The casts here rely on Create putting exactly these page types into these slots.
FileTargetPage* ScanToPages::File() const { return static_cast<FileTargetPage*>(Page(kFile)); }
WallpaperTargetPage* ScanToPages::Wallpaper() const { return static_cast<WallpaperTargetPage*>(Page(kWallpaper)); }

int ScanToPages::TargetId(int occasion) {
  TargetPage* page = Page(occasion);
  return page ? page->QueryTargetId() : 0;
}

int ScanToPages::PrinterMaximum(int occasion) {
  // Any occasion but the document one reads the photo page. A printer of 600 by 1200 gives 1200,
  // and no page gives 0.
  auto* printer = static_cast<PrinterTargetPage*>(Page(occasion == kDocument ? kDocument : kPhoto));
  if (printer == nullptr) return 0;
  std::uint16_t x = 0, y = 0;
  printer->PrinterResolution(&x, &y);
  return std::max(x, y);
}

void ScanToPages::RecomputeWallpaper() {
  if (WallpaperTargetPage* page = Wallpaper()) page->RecomputeResolution();
}

void ScanToPages::ClearHints() {
  for (auto& page : pages_)
    if (page) page->ClearHint();
}

int ScanToPages::Commit(int occasion) {
  TargetPage* page = Page(occasion);
  return page ? page->Commit(DataFile("\\InTargetApp.dat")) : 0;
}

void ScanToPages::Send(int occasion, int code) {
  if (TargetPage* page = Page(occasion)) SendMessageA(page->Handle(), kPageCommandMessage, static_cast<WPARAM>(code), 0);
}

void ScanToPages::Destroy() {
  // The paths must be stored first, while the file page still has its window; afterwards File
  // returns null.
  if (FileTargetPage* file = File()) file->StorePaths(DataFile("\\TargetApp.dat"));
  for (auto& page : pages_) {
    // The window goes before its object, so that messages sent during destruction still find the
    // page.
    if (page && IsWindow(page->Handle())) DestroyWindow(page->Handle());
    page.reset();
  }
  made_ = false;
}

}  // namespace panel::shell
