// pagelayout.dll: the spool page queries and the page layout of an EMF job,
// over the job's GDI spool handle (and its spool file for fit to page).
#include <windows.h>

#include <type_traits>

#include "printer/pagelayout/core/queries.h"
#include "printer/pagelayout/pagelayout_api.h"
#include "shared/debug_print.h"
#include "shared/win/export_guard.h"
#include "shared/win/file_source.h"
#include "shared/win/gdi_spool.h"

namespace {

// Exports the page queries and the layout for callers that hold a GDI spool handle. Apart from
// DllMain, the exports run through WithPages, which guards the call, binds the GDI spool functions
// and presents the handle as a page source to the pagelayout code. The two layout exports share
// LayoutPages and differ only in where the capacity comes from. DllMain stores g_module at process
// attach, and WithPages needs it for binding.
HMODULE g_module = nullptr;

// The job's spool pages through GdiGetPageCount and GdiGetDevmodeForPage.
class GdiPageSource final : public pagelayout::SpoolPageSource {
 public:
  // Keeps a reference to the function table and does not close the spool handle, so both must
  // outlive this object.
  GdiPageSource(const qwin::GdiSpoolFunctions& gdi, HANDLE spool) : gdi_(gdi), spool_(spool) {}

  std::uint32_t PageCount() override { return gdi_.GetPageCount(spool_); }

  const std::uint8_t* DevModeForPage(std::uint32_t page) override {
    DEVMODEW* current = nullptr;
    DEVMODEW* last = nullptr;
    // A call that succeeds but yields no current record also counts as unreadable. The second
    // pointer is filled because the function asks for it, and is not used.
    if (!gdi_.GetDevmodeForPage(spool_, page, &current, &last) || current == nullptr) return nullptr;
    // The pointer is lent, not owned; ReadPageDevMode copies from it at once and does not keep it.
    return reinterpret_cast<const std::uint8_t*>(current);
  }

 private:
  const qwin::GdiSpoolFunctions& gdi_;
  HANDLE spool_;
};

// Runs body(pages) over the job's spool pages inside the export's guard;
// `failed` without a spool handle or spool functions.
template <typename Result, typename Body>
Result WithPages(const char* where, HANDLE spool, Result failed, Body&& body) {
  return qwin::Guarded(where, failed, [&]() -> Result {
    if (spool == nullptr) return failed;
    // Declared before the page source, so it is destroyed after it and the table stays valid while
    // the body runs.
    qwin::GdiSpool gdi;
    if (!gdi.Bind(g_module)) {
      dbg::DebugPrint("%s: no GDI spool functions, %lu\n", where, GetLastError());
      return failed;
    }
    GdiPageSource pages(gdi.fn(), spool);
    return body(pages);
  });
}

// CreateFile reports failure as INVALID_HANDLE_VALUE rather than null, so both values mean that
// there is no file.
bool IsFile(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE; }

// Runs the layout for both exports and turns its result into 1 or 0. A null capacity means that
// the caller gave none.
std::int32_t LayoutPages(const char* where, HANDLE spool, HANDLE spool_file, PageLayoutRecord* records,
                         const std::uint32_t* capacity, std::uint32_t* pages, std::uint32_t* sheets) {
  return WithPages(where, spool, 0, [&](GdiPageSource& source) -> std::int32_t {
    qwin::FileByteSource file(spool_file);
    // Without a capacity the array holds what the job needs, as callers of
    // the export without one size it.
    std::uint32_t room = capacity ? *capacity : pagelayout::MaxPageNum(source);
    // The file object exists even for a handle that is not a file, but then null is passed in its
    // place. That matters only to a job with fit to page on.
    bool ok = pagelayout::PrintFuncPara(source, IsFile(spool_file) ? &file : nullptr, records, room, pages, sheets);
    if (!ok) dbg::DebugPrint("%s: layout failed, %u\n", where, room);
    return ok ? 1 : 0;
  });
}

}  // namespace

extern "C" {

// Only the handle is stored here. Loading a library under the loader lock can deadlock, so binding
// belongs in WithPages, which runs when an export is called.
BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

std::uint32_t WINAPI GetMaxPageNum(HANDLE spool) {
  // The 0u makes the template's result type unsigned, matching MaxPageNum. A 0 can mean a failed
  // call as well as a job without document pages.
  return WithPages("GetMaxPageNum", spool, 0u, [](GdiPageSource& s) { return pagelayout::MaxPageNum(s); });
}

void WINAPI GetFitToPageJudge(HANDLE spool, std::int32_t* fit_to_page, std::int32_t* fit_x_and_y) {
  // WithPages needs a result type, so the exports that return nothing use a dummy 0. With a null
  // spool handle the outputs keep what the caller put there, and no error is returned.
  WithPages("GetFitToPageJudge", spool, 0, [&](GdiPageSource& s) {
    pagelayout::FitToPageJudge(s, fit_to_page, fit_x_and_y);
    return 0;
  });
}

// Fill the buffer before the call: its contents are read first and remain the answer for an
// unreadable page.
void WINAPI GetPageDevMode(HANDLE spool, void* buffer, std::uint32_t page) {
  WithPages("GetPageDevMode", spool, 0, [&](GdiPageSource& s) {
    pagelayout::PageDevMode(s, static_cast<std::uint8_t*>(buffer), page);
    return 0;
  });
}

void WINAPI GetWMAndBGJudge(HANDLE spool, std::int32_t* watermark, std::int32_t* background,
                            std::int32_t* watermark_index, std::int32_t* background_index) {
  WithPages("GetWMAndBGJudge", spool, 0, [&](GdiPageSource& s) {
    pagelayout::WMAndBGJudge(s, watermark, background, watermark_index, background_index);
    return 0;
  });
}

void WINAPI GetSrcAndDstNum(HANDLE spool, std::uint32_t* source_pages, std::uint32_t* sheets) {
  WithPages("GetSrcAndDstNum", spool, 0, [&](GdiPageSource& s) {
    pagelayout::SrcAndDstNum(s, source_pages, sheets);
    return 0;
  });
}

// flags needs one entry for each page walked, which is the low 16 bits of count.
void WINAPI GetPaperSizeFlag(HANDLE spool, std::uint32_t count, std::uint32_t* flags, std::int32_t* uniform) {
  WithPages("GetPaperSizeFlag", spool, 0, [&](GdiPageSource& s) {
    pagelayout::PaperSizeFlag(s, count, flags, uniform);
    return 0;
  });
}

std::int32_t WINAPI GetPrintFuncPara(HANDLE spool, HANDLE spool_file, PageLayoutRecord* records,
                                     std::uint32_t* pages, std::uint32_t* sheets) {
  return LayoutPages("GetPrintFuncPara", spool, spool_file, records, nullptr, pages, sheets);
}

std::int32_t WINAPI GetPrintFuncParaEx(HANDLE spool, HANDLE spool_file, PageLayoutRecord* records,
                                       std::uint32_t capacity, std::uint32_t* pages, std::uint32_t* sheets) {
  // The address of the parameter is enough, because the layout finishes before this function
  // returns.
  return LayoutPages("GetPrintFuncParaEx", spool, spool_file, records, &capacity, pages, sheets);
}

}  // extern "C"

// Callers cast the looked-up address to these types, where the compiler cannot check it. The
// assertions stop the build when an export and its published signature differ.
static_assert(std::is_same_v<decltype(&GetMaxPageNum), PFN_GetMaxPageNum>);
static_assert(std::is_same_v<decltype(&GetFitToPageJudge), PFN_GetFitToPageJudge>);
static_assert(std::is_same_v<decltype(&GetPageDevMode), PFN_GetPageDevMode>);
static_assert(std::is_same_v<decltype(&GetWMAndBGJudge), PFN_GetWMAndBGJudge>);
static_assert(std::is_same_v<decltype(&GetSrcAndDstNum), PFN_GetSrcAndDstNum>);
static_assert(std::is_same_v<decltype(&GetPaperSizeFlag), PFN_GetPaperSizeFlag>);
static_assert(std::is_same_v<decltype(&GetPrintFuncPara), PFN_GetPrintFuncPara>);
static_assert(std::is_same_v<decltype(&GetPrintFuncParaEx), PFN_GetPrintFuncParaEx>);
