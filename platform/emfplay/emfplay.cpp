// emfplay.dll stand-in: PrintEMFJob plays an EMF job the way the playback
// library outside the package does, by the print processor's contract. It
// opens the job with the GDI spool-file functions, has pageexport compose
// the sheets, draws each sheet into a page bitmap at the printer's
// resolution and prints it through the GDI host into the printer's graphics
// driver; the sheet files are removed at the end, also on failure and
// cancel.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/emfplay/sheet_page.h"
#include "platform/gdihost/gdihost.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/jobproc/jobproc_api.h"
#include "printer/pageexport/core/sheet_plan.h"
#include "printer/pageexport/pageexport_api.h"
#include "printer/pagelayout/pagelayout_api.h"
#include "shared/debug_print.h"
#include "shared/test_switches.h"
#include "shared/win/driver_folder.h"
#include "shared/win/export_guard.h"
#include "shared/win/gdi_spool.h"
#include "shared/win/private_folder.h"
#include "shared/win/proc_lookup.h"

namespace {

HMODULE g_module = nullptr;

class Library {
 public:
  explicit Library(const wchar_t* name) : module_(qwin::LoadFromDriverFolder3(name)) {}
  ~Library() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  template <typename Fn>
  Fn Get(const char* name) const {
    return qwin::ProcAddress<Fn>(module_, name);
  }

 private:
  HMODULE module_;
};

// Everything one job holds, released when it ends.
struct JobHold {
  qwin::GdiSpool gdi;
  HANDLE spool = nullptr;
  HANDLE file = INVALID_HANDLE_VALUE;
  std::vector<std::wstring> sheets;

  ~JobHold() {
    for (const std::wstring& s : sheets) qwin::RemovePrivateFile(s.c_str());
    if (spool != nullptr) gdi.fn().DeleteSpoolFileHandle(spool);
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
  }
};

std::vector<std::uint8_t> ReadWhole(const std::wstring& path) {
  std::vector<std::uint8_t> bytes;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return bytes;
  LARGE_INTEGER size;
  DWORD got = 0;
  if (GetFileSizeEx(h, &size) && size.QuadPart > 0 && size.QuadPart < 0x40000000) {
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
    if (!ReadFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) || got != bytes.size()) {
      bytes.clear();
    }
  }
  CloseHandle(h);
  return bytes;
}

bool Aborted(const ProcessorJob* job) { return (job->status.load() & procjob::kAborted) != 0; }

// While paused, waits for resume or cancel.
void WaitWhilePaused(ProcessorJob* job) {
  while ((job->status.load() & procjob::kPaused) != 0 && !Aborted(job)) {
    WaitForSingleObject(job->pause_event, INFINITE);
  }
}

// Tests stop a job at a sheet: QTEST_EMFPLAY_HOLD names the sheet (from 1);
// the playback signals "QEmfPlayAt" with its DC in the record and waits
// for "QEmfPlayGo".
void HoldForTest(std::uint32_t sheet) {
  const std::string hold = qtest::Switch("QTEST_EMFPLAY_HOLD");
  if (hold.empty() || std::stoul(hold) != sheet) return;
  HANDLE at = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"QEmfPlayAt");
  HANDLE go = OpenEventW(SYNCHRONIZE, FALSE, L"QEmfPlayGo");
  if (at != nullptr) SetEvent(at);
  if (go != nullptr) WaitForSingleObject(go, 60000);
  if (at != nullptr) CloseHandle(at);
  if (go != nullptr) CloseHandle(go);
}

// A copy of a settings record (DEVMODE with its private part).
class Settings {
 public:
  // False, keeping what it held, for no record.
  bool Take(const DEVMODEW* devmode) {
    if (devmode == nullptr || devmode->dmSize < offsetof(DEVMODEW, dmFields)) return false;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(devmode);
    bytes_.assign(bytes, bytes + std::size_t{devmode->dmSize} + devmode->dmDriverExtra);
    return true;
  }
  bool Same(const DEVMODEW* devmode) const {
    return devmode != nullptr && std::size_t{devmode->dmSize} + devmode->dmDriverExtra == bytes_.size() &&
           std::memcmp(devmode, bytes_.data(), bytes_.size()) == 0;
  }
  const DEVMODEW* get() const { return reinterpret_cast<const DEVMODEW*>(bytes_.data()); }

 private:
  std::vector<std::uint8_t> bytes_;
};

// The settings of a spool page (from 1), or null.
const DEVMODEW* PageSettings(JobHold& hold, std::uint32_t spool_page) {
  DEVMODEW* current = nullptr;
  DEVMODEW* last = nullptr;
  return hold.gdi.fn().GetDevmodeForPage(hold.spool, spool_page, &current, &last) ? current : nullptr;
}

// The spool page whose device each sheet was composed against, by the
// composition's own walk over pagelayout's records; empty when the layout
// cannot be read.
std::vector<std::uint32_t> SheetPages(JobHold& hold) {
  Library layout(L"pagelayout.dll");
  auto count = layout.Get<PFN_GetMaxPageNum>("GetMaxPageNum");
  auto lay_out = layout.Get<PFN_GetPrintFuncParaEx>("GetPrintFuncParaEx");
  auto judge = layout.Get<PFN_GetWMAndBGJudge>("GetWMAndBGJudge");
  if (count == nullptr || lay_out == nullptr || judge == nullptr) return {};
  const std::uint32_t capacity = count(hold.spool);
  std::vector<PageLayoutRecord> records(capacity);
  std::uint32_t pages = 0, sheets = 0;
  if (capacity == 0 || !lay_out(hold.spool, hold.file, records.data(), capacity, &pages, &sheets)) return {};
  std::int32_t watermark = 0, background = 0, watermark_index = 0, background_index = 0;
  judge(hold.spool, &watermark, &background, &watermark_index, &background_index);
  return pageexport::SheetSpoolPages(
      pageexport::PlanSheets(records.data(), capacity, pageexport::FirstSpoolPage(background)));
}

// As Windows resets a printer DC whose page brings other settings, the
// driver's device is reset when a sheet's settings differ from those it
// prints with; a page without settings keeps them. False when the driver
// refuses the reset.
bool UseSettings(gdihost::Host& host, const DEVMODEW* sheet, Settings* printing) {
  if (sheet == nullptr || printing->Same(sheet)) return true;
  if (!host.Reset(sheet)) {
    dbg::DebugPrint("PrintEMFJob: the driver was not reset to the sheet's settings, %ls\n", host.error().c_str());
    return false;
  }
  printing->Take(sheet);
  return true;
}

// Draws one sheet into the page and hands it to the driver; false when the
// driver fails.
bool PrintSheet(ProcessorJob* job, gdihost::Host& host, const std::wstring& sheet, std::uint32_t number) {
  const GDIINFO& caps = host.caps();
  emfplay::PageBitmap page(static_cast<int>(caps.ulHorzRes), static_cast<int>(caps.ulVertRes));
  if (!page.ok()) return false;
  // The DC is the record's while it draws (a cancel calls CancelDC on it).
  job->dc.store(page.dc());
  HoldForTest(number);
  if (!page.Play(ReadWhole(sheet))) dbg::DebugPrint("PrintEMFJob: sheet not played, %u\n", number);
  job->dc.exchange(nullptr);
  const std::string dump = qtest::Switch("QTEST_EMFPLAY_DUMP");
  if (!dump.empty()) {
    page.Save(std::wstring(dump.begin(), dump.end()) + L"\\sheet" + std::to_wstring(number) + L".bmp");
  }
  if (Aborted(job)) return true;
  gdihost::Picture picture;
  page.CopyTo(&picture);
  gdihost::Op op{gdihost::Op::kPicture, {0, 0, picture.width, picture.height}, 0, 0, false, &picture};
  const bool printed = host.PrintPage({op});
  host.ForgetPictures();
  return printed;
}

int PrintJob(ProcessorJob* job, wchar_t* document) {
  JobHold hold;
  if (!hold.gdi.Bind(g_module)) return 0;
  hold.spool = hold.gdi.fn().GetSpoolFileHandle(reinterpret_cast<LPWSTR>(job->printer_name),
                                                static_cast<DEVMODEW*>(job->devmode), document);
  hold.file = CreateFileW(spooladmin::JobSpoolFile(job->job_id).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
  if (hold.spool == nullptr || hold.file == INVALID_HANDLE_VALUE) {
    dbg::DebugPrint("PrintEMFJob: the job cannot be read, %lu\n", GetLastError());
    return 0;
  }
  std::uint32_t pages = 0, sheets = 0;
  {
    Library layout(L"pagelayout.dll");
    auto count = layout.Get<PFN_GetSrcAndDstNum>("GetSrcAndDstNum");
    if (count == nullptr) return 0;
    count(hold.spool, &pages, &sheets);
  }
  std::vector<wchar_t> names(std::size_t{sheets} * pageexport::api::kNameChars + 1, 0);
  {
    Library exporter(L"pageexport.dll");
    auto compose = exporter.Get<pageexport::api::PFN_ExportPrintFile>("ExportPrintFile");
    if (sheets == 0 || compose == nullptr ||
        !compose(names.data(), sheets, sheets * pageexport::api::kNameChars * 2, hold.spool, hold.file, nullptr)) {
      dbg::DebugPrint("PrintEMFJob: no sheets, %u\n", sheets);
      return 0;
    }
  }
  for (std::uint32_t s = 0; s < sheets; ++s) hold.sheets.push_back(names.data() + s * pageexport::api::kNameChars);
  const std::vector<std::uint32_t> sheet_pages = SheetPages(hold);
  if (sheet_pages.size() != sheets) {
    dbg::DebugPrint("PrintEMFJob: the sheets' pages are not known, %u\n", sheets);
    return 0;
  }

  // The driver prints each sheet with the settings of the page its device
  // was made from (the job's when that page has none).
  Settings printing;
  if (!printing.Take(PageSettings(hold, sheet_pages[0])) &&
      !printing.Take(static_cast<const DEVMODEW*>(job->devmode))) {
    dbg::DebugPrint("PrintEMFJob: no settings for the first sheet\n");
    return 0;
  }
  gdihost::Host host;
  if (!host.Open(reinterpret_cast<const wchar_t*>(job->printer_name), printing.get()) ||
      !host.StartDoc(reinterpret_cast<const wchar_t*>(job->document ? job->document : u"EMF job"))) {
    dbg::DebugPrint("PrintEMFJob: the printer's driver did not start, %lu\n", GetLastError());
    return 0;
  }
  bool ok = true;
  for (std::uint32_t copy = 0; ok && copy < job->copies && !Aborted(job); ++copy) {
    for (std::uint32_t s = 0; ok && s < sheets; ++s) {
      WaitWhilePaused(job);
      if (Aborted(job)) break;
      ok = UseSettings(host, PageSettings(hold, sheet_pages[s]), &printing) &&
           PrintSheet(job, host, hold.sheets[s], s + 1);
    }
  }
  ok = host.EndDoc() && ok;
  // A cancelled job ends as the spooler's cancel asked, not as a failure.
  return ok || Aborted(job) ? 1 : 0;
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) g_module = instance;
  return TRUE;
}

int WINAPI PrintEMFJob(ProcessorJob* job, wchar_t* document) {
  return qwin::Guarded("PrintEMFJob", 0, [&] { return job == nullptr ? 0 : PrintJob(job, document); });
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&PrintEMFJob), PFN_PrintEMFJob>);
