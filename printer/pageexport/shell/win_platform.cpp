// The export's platform over Win32.
#include "printer/pageexport/shell/win_platform.h"

#include <cstring>
#include <utility>

#include "shared/debug_print.h"
#include "shared/quince_devmode.h"
#include "shared/test_switches.h"
#include "shared/win/driver_folder.h"
#include "shared/win/proc_lookup.h"

namespace pageexport {
namespace {

// Copies unit by unit; wchar_t and char16_t both hold one UTF-16 unit on Windows, so surrogate
// pairs come through unchanged.
std::u16string U16(const std::wstring& s) { return std::u16string(s.begin(), s.end()); }
std::wstring Wide(const std::u16string& s) { return std::wstring(s.begin(), s.end()); }

LayoutRect FromRect(const overlay::api::Rect& r) { return {r.left, r.top, r.right, r.bottom}; }

bool WriteAll(const std::wstring& path, const std::uint8_t* data, std::size_t size) {
  // The file was made new in the private folder; it is opened again only
  // to be written, shared with no one.
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  // WriteFile takes a 32-bit length, so the data goes out in pieces of at most 256 MiB: 600 MiB
  // becomes 256, 256 and 88. A short write counts as failure. With size 0 the loop is skipped and
  // the file stays empty.
  while (ok && size > 0) {
    const DWORD want = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
    DWORD wrote = 0;
    ok = WriteFile(file, data, want, &wrote, nullptr) && wrote == want;
    data += want;
    size -= want;
  }
  // CloseHandle stands first so that the handle is closed after a failed write too; a failing
  // close also fails the call.
  return CloseHandle(file) && ok;
}

// ExportWMFile and ExportBGFile: the path buffer's capacity in characters.
std::u16string ExportOverlay(overlay::api::PFN_ExportWMFile export_file, const PageDevice& device,
                             std::int32_t index, LayoutRect* rect) {
  wchar_t path[MAX_PATH] = {};
  overlay::api::Rect r = {0, 0, 0, 0};
  // On failure the caller's rectangle is left as it was, and the empty path says that there is no
  // metafile.
  if (!export_file(reinterpret_cast<void*>(device.dc), path, MAX_PATH, index, &r)) return u"";
  *rect = FromRect(r);
  return U16(path);
}

// The screen-compatible page DC of the test switch (Wine makes no DC for
// the stand-in spooler's printers).
bool PageDcSwitch() { return qtest::SwitchesBuilt() && !qtest::Switch("QTEST_PAGEEXPORT_PAGEDC").empty(); }

// What a printer DC of the page reports: its printable area (the paper less
// the margins of its record, turned for landscape; the whole paper when
// borderless) in dots of the page's resolution and in millimetres.
void PrinterSizes(const QUINCEDEVMODE& dm, PageDevice* out) {
  const QUINCEPUBLIC& pub = dm.dmPublic;
  const PRIDEVMODE& pri = dm.dmPrivate;
  // A print quality of -1 counts as 300 dots per inch, any other value as 600.
  std::int32_t dpi = pub.dmPrintQuality == -1 ? 300 : 600;
  std::int64_t across = std::int64_t{pub.dmPaperWidth} - pri.dmMarginLeft - pri.dmMarginRight;
  std::int64_t down = std::int64_t{pub.dmPaperLength} - pri.dmMarginTop - pri.dmMarginBottom;
  if (devmode::PrintsBorderless(dm)) {
    // Borderless printing raises the resolution by a thirtieth, 300 to 310 and 600 to 620, and
    // measures the whole paper without margins.
    dpi += dpi / 30;
    across = pub.dmPaperWidth;
    down = pub.dmPaperLength;
  }
  // Margins belong to the upright paper, so they are taken off before the turn. Paper of 2100 by
  // 2970 tenths of a millimetre with margins of 50 leaves 2000 by 2870; landscape makes it 2870
  // across, reported as 287 mm.
  if (pub.dmOrientation == 2) std::swap(across, down);
  out->horzRes = devmode::TenthMmToDots(across, dpi);
  out->vertRes = devmode::TenthMmToDots(down, dpi);
  out->horzSize = static_cast<std::int32_t>(across / 10);
  out->vertSize = static_cast<std::int32_t>(down / 10);
}

// The extent in 0.01 mm that the DC maps to `pixels` on one axis.
std::int32_t HundredthsMmFor(std::int32_t pixels, int res, int size_mm) {
  if (res <= 0) return 0;
  // Rounds up, so that the extent is not short of the wanted pixels. For 1000 pixels on a DC of
  // 1920 pixels and 500 mm, 50,000,000 / 1920 is 26041.67 and gives 26042. The product is formed
  // in 64 bits because it can exceed 32.
  return static_cast<std::int32_t>((std::int64_t{pixels} * size_mm * 100 + res - 1) / res);
}

}  // namespace

bool WinJobFiles::Create() {
  if (!pages_.Create(L"qpp") || !sheets_.Create(L"qps")) {
    dbg::DebugPrint("WinJobFiles: no private folder, %lu\n", GetLastError());
    return false;
  }
  return true;
}

// NewFile has already made the file, so a failed write deletes it again. The error code is printed
// before DeleteFileW, which could replace it.
std::u16string WinJobFiles::WritePage(std::uint32_t page, const std::uint8_t* data, std::size_t size) {
  const std::wstring path = pages_.NewFile(L"page", L".emf");
  if (path.empty()) return u"";
  if (!WriteAll(path, data, size)) {
    dbg::DebugPrint("WinJobFiles: page %u not written, %lu\n", page, GetLastError());
    DeleteFileW(path.c_str());
    return u"";
  }
  return U16(path);
}

std::u16string WinJobFiles::NewSheet() {
  const std::wstring path = sheets_.NewFile(L"sheet", L".emf");
  if (path.empty()) return u"";
  // The position in this list is the sheet number that BeginSheet looks up, so the calls must come
  // in sheet order.
  sheetPaths_.push_back(path);
  return U16(path);
}

std::uint32_t WinLayout::MaxPageNum() { return getMaxPageNum(spool); }

bool WinLayout::PrintFuncPara(PageLayoutRecord* records, std::uint32_t capacity, std::uint32_t* pages,
                              std::uint32_t* sheets) {
  return getPrintFuncParaEx(spool, spoolFile, records, capacity, pages, sheets) != 0;
}

void WinLayout::WMAndBGJudge(std::int32_t* w, std::int32_t* b, std::int32_t* wi, std::int32_t* bi) {
  getWMAndBGJudge(spool, w, b, wi, bi);
}

// The two handles are borrowed from the caller: they are stored for the layout and spool calls,
// and the destructor does not close them.
WinExportPlatform::WinExportPlatform(HMODULE self, HANDLE spool, HANDLE spool_file) : self_(self) {
  layout_.spool = spool;
  layout_.spoolFile = spool_file;
}

// The recorder goes first because its destructor ends an open recording through the GDI+ functions
// that the session holds. The two libraries are unloaded after that.
WinExportPlatform::~WinExportPlatform() {
  recorder_.reset();
  gdiplus_.reset();
  if (overlayModule_ != nullptr) FreeLibrary(overlayModule_);
  if (layoutModule_ != nullptr) FreeLibrary(layoutModule_);
}

Layout* WinExportPlatform::BindLayout() {
  // The module is stored before its functions are looked up, so the destructor unloads it even
  // when one is missing. Call this once per platform, as another call would overwrite the handle.
  layoutModule_ = qwin::LoadFromDriverFolder3(L"pagelayout.dll");
  if (layoutModule_ == nullptr) {
    dbg::DebugPrint("BindLayout: pagelayout.dll not loaded, %lu\n", GetLastError());
    return nullptr;
  }
  bool ok = qwin::BindProc(layoutModule_, "GetMaxPageNum", layout_.getMaxPageNum);
  ok &= qwin::BindProc(layoutModule_, "GetPrintFuncParaEx", layout_.getPrintFuncParaEx);
  ok &= qwin::BindProc(layoutModule_, "GetWMAndBGJudge", layout_.getWMAndBGJudge);
  if (!ok) dbg::DebugPrint("BindLayout: a pagelayout function is missing, %d\n", 0);
  return ok ? &layout_ : nullptr;
}

bool WinExportPlatform::BindOverlay() {
  overlayModule_ = qwin::LoadFromDriverFolder3(L"overlay.dll");
  if (overlayModule_ == nullptr) {
    dbg::DebugPrint("BindOverlay: overlay.dll not loaded, %lu\n", GetLastError());
    return false;
  }
  bool ok = qwin::BindProc(overlayModule_, "ExportWMFile", exportWMFile_);
  ok &= qwin::BindProc(overlayModule_, "ExportBGFile", exportBGFile_);
  ok &= qwin::BindProc(overlayModule_, "ExportAutoWM", exportAutoWM_);
  // Asked for under the test switch alone; ExportWatermarkFile later tests this pointer to choose
  // between the two exports.
  if (PageDcSwitch()) ok &= qwin::BindProc(overlayModule_, "ExportWMFileEx", exportWMFileEx_);
  if (!ok) dbg::DebugPrint("BindOverlay: an overlay function is missing, %d\n", 0);
  // CreatePageDevice gets a page's settings through these functions and refuses to work while
  // gdiBound_ is false.
  gdiBound_ = ok && gdi_.Bind(self_);
  if (ok && !gdiBound_) dbg::DebugPrint("BindOverlay: no GDI spool functions, %lu\n", GetLastError());
  return gdiBound_;
}

// The recorder borrows the session's function table and sheetApi_, so both must be ready before it
// is made. OpenImage, CloseImage, BeginSheet and EndSheet use the recorder without a null test and
// need this call to have succeeded.
bool WinExportPlatform::StartGraphics() {
  gdiplus_ = std::make_unique<overlay::GdiplusSession>();
  if (!gdiplus_->ok() || !sheetApi_.Bind(gdiplus_->api().module)) {
    dbg::DebugPrint("StartGraphics: GDI+ not started, %d\n", 0);
    return false;
  }
  recorder_ = std::make_unique<SheetRecorder>(gdiplus_->api(), sheetApi_);
  return true;
}

bool WinExportPlatform::CreatePageDevice(std::uint32_t spool_page, PageDevice* out) {
  DEVMODEW* current = nullptr;
  DEVMODEW* last = nullptr;
  if (!gdiBound_ || !gdi_.fn().GetDevmodeForPage(layout_.spool, spool_page, &current, &last) || current == nullptr) {
    dbg::DebugPrint("CreatePageDevice: no settings for spool page, %u\n", spool_page);
    return false;
  }
  // A device name may fill all 32 characters of dmDeviceName without a terminator; the extra
  // zeroed character ends the string in that case.
  WCHAR device[CCHDEVICENAME + 1] = {};
  std::memcpy(device, current->dmDeviceName, sizeof current->dmDeviceName);
  // (The switch exists only in the trees that run tests.)
  const bool stand_in = PageDcSwitch();
  // Passing the page's own settings gives the DC that page's paper, orientation and resolution, so
  // pages of one job can differ in size.
  HDC dc = stand_in ? CreateCompatibleDC(nullptr) : CreateDCW(nullptr, device, nullptr, current);
  if (dc == nullptr) {
    dbg::DebugPrint("CreatePageDevice: no DC for spool page, %u\n", spool_page);
    return false;
  }
  out->dc = reinterpret_cast<std::uintptr_t>(dc);
  // A screen-compatible DC reports the screen's sizes, so the page's sizes are worked out from its
  // settings record instead.
  if (stand_in) {
    QUINCEDEVMODE page;
    devmode::TakeRecord(current, 0, &page);
    PrinterSizes(page, out);
    return true;
  }
  out->horzRes = GetDeviceCaps(dc, HORZRES);
  out->vertRes = GetDeviceCaps(dc, VERTRES);
  out->horzSize = GetDeviceCaps(dc, HORZSIZE);
  out->vertSize = GetDeviceCaps(dc, VERTSIZE);
  return true;
}

// DeleteDC is the matching release for CreateDCW and for CreateCompatibleDC, so both kinds of page
// device end here.
void WinExportPlatform::DeletePageDevice(const PageDevice& device) { DeleteDC(reinterpret_cast<HDC>(device.dc)); }

std::u16string WinExportPlatform::ExportWatermarkFile(const PageDevice& device, std::int32_t index,
                                                      LayoutRect* rect) {
  if (exportWMFileEx_ == nullptr) return ExportOverlay(exportWMFile_, device, index, rect);
  // The screen-compatible DC of the test switch: the rectangle that it maps
  // to the printer page's pixels, so that the watermark has the page's shape
  // and size as on a printer DC.
  HDC dc = reinterpret_cast<HDC>(device.dc);
  // The scale comes from the DC's own capabilities, the screen's here, while the pixel count is
  // the page's from PrinterSizes. Mixing the two is what makes the rectangle cover the page's
  // pixels on this DC.
  const std::int32_t right = HundredthsMmFor(device.horzRes, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, HORZSIZE));
  const std::int32_t bottom = HundredthsMmFor(device.vertRes, GetDeviceCaps(dc, VERTRES), GetDeviceCaps(dc, VERTSIZE));
  wchar_t path[MAX_PATH] = {};
  overlay::api::Rect r = {0, 0, 0, 0};
  if (!exportWMFileEx_(dc, 0, 0, right, bottom, path, MAX_PATH, index, &r)) return u"";
  *rect = FromRect(r);
  return U16(path);
}

std::u16string WinExportPlatform::ExportBackgroundFile(const PageDevice& device, std::int32_t index,
                                                       LayoutRect* rect) {
  return ExportOverlay(exportBGFile_, device, index, rect);
}

void WinExportPlatform::RemoveOverlayFile(const std::u16string& path) {
  if (!qwin::RemovePrivateFile(Wide(path).c_str())) {
    dbg::DebugPrint("RemoveOverlayFile: not removed, %lu\n", GetLastError());
  }
}

bool WinExportPlatform::AutoWatermark(const LayoutRect& rect, std::int32_t rotation, std::int32_t index,
                                      watermark::WatermarkRecord* out) {
  std::uint8_t bytes[watermark::kRecordSize] = {};
  // The export fills a raw record, and null means failure; `out` is then not written. Decode turns
  // the bytes into the structure that composition draws from.
  if (exportAutoWM_(bytes, rect.left, rect.top, rect.right, rect.bottom, rotation, index) == nullptr) return false;
  watermark::Decode(bytes, out);
  return true;
}

ImageId WinExportPlatform::OpenImage(const std::u16string& path) { return recorder_->Open(Wide(path)); }

void WinExportPlatform::CloseImage(ImageId image) { recorder_->Close(image); }

// Null covers both a sheet number beyond the files made by NewSheet and a recording that GDI+
// refused. The canvas returned is the platform's one recorder, reused for each sheet: the caller
// must not delete it, and must finish with it before the next BeginSheet.
SheetCanvas* WinExportPlatform::BeginSheet(std::uint32_t sheet, const PageDevice& device, const RectF& frame) {
  if (sheet >= files_.sheets().size()) return nullptr;
  if (!recorder_->Begin(files_.sheets()[sheet], reinterpret_cast<HDC>(device.dc), frame)) return nullptr;
  return recorder_.get();
}

void WinExportPlatform::EndSheet() { recorder_->End(); }

}  // namespace pageexport
