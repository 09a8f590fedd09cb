// Sheet composition of a 100-page EMF job, 4-up, with an automatic
// watermark under the pages (a Windows program, run under Wine by
// scripts/bench.sh): seconds per sheet of ExportPrintFile through the
// stand-in spooler and GDI spool functions, with the watermark fittings'
// font creations and the store opens of the same job counted.
#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/winspool/admin/spooladmin.h"
#include "printer/overlay/core/fit.h"
#include "printer/overlay/shell/gdi_platform.h"
#include "printer/pageexport/pageexport_api.h"
#include "printer/pagelayout/pagelayout_api.h"
#include "shared/win/gdi_spool.h"
#include "shared/win/private_folder.h"
#include "shared/win/proc_lookup.h"
#include "tools/emfspool/job_description.h"
#include "tools/emfspool/job_submit.h"
#include "tools/emfspool/page_recorder.h"

namespace {

constexpr const wchar_t* kPrinter = L"TX6200 bench";
constexpr int kRuns = 3;

// The result keeps its trailing backslash, so file names can be appended directly. A path without
// any backslash gives an empty string, as npos + 1 wraps to 0.
std::wstring BinFolder() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

// Runs pdgen to make the store with one watermark; its number, or -1.
int MakeStore() {
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring log = std::wstring(temp) + L"bench_pageexport_pdgen.txt";
  // The handle must be inheritable, or the child could not write its output to the file.
  SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
  // Opened for reading too, because the same handle reads the output back once the child has
  // ended.
  HANDLE out = CreateFileW(log.c_str(), GENERIC_WRITE | GENERIC_READ, FILE_SHARE_READ, &inherit, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_TEMPORARY, nullptr);
  std::wstring line = L"\"" + BinFolder() + L"pdgen.exe\" \"" + spooladmin::DriverFolder() +
                      L"\\QV28PD.dat\" --watermark BENCH";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdOutput = out;
  startup.hStdError = out;
  PROCESS_INFORMATION process = {};
  // CreateProcessW may write to the command line, so it gets the string's own buffer and not a
  // constant. Handle inheritance is switched on for the redirected output.
  if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) return -1;
  WaitForSingleObject(process.hProcess, 60000);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  char text[512] = {};
  DWORD got = 0;
  // The child wrote through the same file object and moved its position, so without this the read
  // would start behind the output.
  SetFilePointer(out, 0, nullptr, FILE_BEGIN);
  // One byte less than the zero-filled buffer, so the text stays terminated for strstr and sscanf.
  ReadFile(out, text, sizeof text - 1, &got, nullptr);
  CloseHandle(out);
  DeleteFileW(log.c_str());
  unsigned number = 0;
  const char* at = std::strstr(text, "pdgen: watermark ");
  // Output holding "pdgen: watermark 7" gives 7; without that phrase or a number after it the
  // result is -1, which Run treats as a failure.
  return at != nullptr && std::sscanf(at, "pdgen: watermark %u", &number) == 1 ? static_cast<int>(number) : -1;
}

// Counts the fonts a fitting makes.
class CountingMeasurer : public overlay::TextMeasurer {
 public:
  std::int32_t ScreenDpiY() override { return screen_.ScreenDpiY(); }
  std::uintptr_t CreateFont(const watermark::LogFont& font) override {
    // Counted before the call is forwarded, so the figure is of fonts asked for, whether or not
    // the creation succeeds.
    ++fonts;
    return screen_.CreateFont(font);
  }
  overlay::Extent Measure(std::uintptr_t font, const char16_t* text, std::size_t length) override {
    return screen_.Measure(font, text, length);
  }
  void DeleteFont(std::uintptr_t font) override { screen_.DeleteFont(font); }
  long fonts = 0;

 private:
  overlay::ScreenMeasurer screen_;
};

// Returns false so that Run can report and leave in one statement. The number printed is the
// thread's last Win32 error, which only says something where the failed step set one.
bool Fail(const char* what) {
  std::fprintf(stderr, "bench_pageexport: %s (%lu)\n", what, GetLastError());
  return false;
}

// Each step needs the one before: the store is written to the driver folder, its watermark number
// goes into the job description, and the job needs the printer to exist. The first failure ends
// the run.
bool Run() {
  const std::wstring bin = BinFolder();
  if (!spooladmin::Reset()) return Fail("spooler reset");
  std::vector<std::wstring> files;
  for (const wchar_t* f : {L"pagelayout.dll", L"overlay.dll", L"pageexport.dll", L"gdispool.dll", L"profstore.dll"}) {
    files.push_back(bin + f);
  }
  if (!spooladmin::InstallDriverFiles(files)) return Fail("driver files");
  const int watermark = MakeStore();
  if (watermark < 0) return Fail("store");
  spooladmin::PrinterSetup setup;
  setup.name = kPrinter;
  if (!spooladmin::AddPrinter(setup)) return Fail("printer");
  SetEnvironmentVariableW(L"QTEST_PAGEEXPORT_PAGEDC", L"1");

  emfspool::JobDescription description;
  std::string error;
  // The number found by MakeStore ties the job to its watermark: 7 gives "pages=100 nup=4
  // watermark=2:7".
  if (!emfspool::ParseDescription("pages=100 nup=4 watermark=2:" + std::to_string(watermark), &description, &error)) {
    return Fail(error.c_str());
  }
  const DWORD job = emfspool::SubmitEmfJob(kPrinter, L"bench", emfspool::WriteSpoolFile(description, u"bench"));
  if (job == 0) return Fail("job");

  // Loaded from the driver folder, so the installed copies are measured and not the ones beside
  // this program.
  HMODULE exporter = LoadLibraryW((spooladmin::DriverFolder() + L"\\pageexport.dll").c_str());
  HMODULE layout = LoadLibraryW((spooladmin::DriverFolder() + L"\\pagelayout.dll").c_str());
  qwin::GdiSpool gdi;
  pageexport::api::PFN_ExportPrintFile export_file = nullptr;
  PFN_GetSrcAndDstNum counts = nullptr;
  PFN_GetPrintFuncParaEx records_of = nullptr;
  if (!gdi.Bind(exporter) || !qwin::BindProc(exporter, "ExportPrintFile", export_file) ||
      !qwin::BindProc(layout, "GetSrcAndDstNum", counts) || !qwin::BindProc(layout, "GetPrintFuncParaEx", records_of)) {
    return Fail("bindings");
  }
  std::wstring printer = kPrinter, name = std::wstring(kPrinter) + L", Job " + std::to_wstring(job);
  // The document name has the form "TX6200 bench, Job 5". The job is opened twice, as a GDI spool
  // handle and as a plain file, since both the export and the layout call take the two together.
  HANDLE spool = gdi.fn().GetSpoolFileHandle(&printer[0], nullptr, &name[0]);
  // Sharing for writing lets the open succeed even while another handle has the spool file open
  // for writing.
  HANDLE file = CreateFileW(spooladmin::JobSpoolFile(job).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            nullptr, OPEN_EXISTING, 0, nullptr);
  if (spool == nullptr || file == INVALID_HANDLE_VALUE) return Fail("spool handles");
  std::uint32_t pages = 0, sheets = 0;
  counts(spool, &pages, &sheets);

  double seconds = 0;
  // One block of kNameChars characters per sheet; the name for sheet s starts at s * kNameChars.
  std::vector<wchar_t> names(std::size_t{sheets} * pageexport::api::kNameChars, 0);
  for (int run = 0; run < kRuns; ++run) {
    const auto start = std::chrono::steady_clock::now();
    // The buffer size is passed in bytes, hence the factor 2 for Windows wide characters.
    const int ok = export_file(names.data(), sheets, sheets * pageexport::api::kNameChars * 2, spool, file, nullptr);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!ok) return Fail("ExportPrintFile");
    // The exported files are removed after the clock has been read, so deleting them isn't timed
    // and they don't pile up from run to run.
    for (std::uint32_t s = 0; s < sheets; ++s) qwin::RemovePrivateFile(&names[s * pageexport::api::kNameChars]);
  }

  // The same job's fittings: one store open and one fitting per page cell.
  std::vector<PageLayoutRecord> records(pages);
  std::uint32_t p = 0, s = 0;
  if (!records_of(spool, file, records.data(), pages, &p, &s)) return Fail("layout");
  CountingMeasurer measurer;
  for (const PageLayoutRecord& r : records) {
    // Made anew for each page: the fitting gets a pointer to it, so nothing left from one page can
    // affect the next.
    watermark::WatermarkRecord record = watermark::NewRecord(u"BENCH");
    overlay::FitWatermarkToPage(r.sheet.left, r.sheet.top, r.sheet.right, r.sheet.bottom, r.rotation, &record,
                                measurer);
  }
  // The time is the mean over runs and sheets: 15 s for 3 runs of 25 sheets gives 0.2. The
  // fittings ran once, outside the timing, so the font figure is for one job. The store opens are
  // taken from the number of page records, not observed.
  std::printf("%-44s %10.4f s/sheet %10u sheets %10ld font_creations %10zu store_opens\n",
              "BM_ComposeEmfJob/pages:100/nup:4/auto_watermark", seconds / kRuns / sheets, sheets,
              measurer.fonts / 1, records.size());
  // gdi was bound through the exporter module, so its last call comes before that library is
  // freed.
  gdi.fn().DeleteSpoolFileHandle(spool);
  CloseHandle(file);
  FreeLibrary(layout);
  FreeLibrary(exporter);
  return true;
}

}  // namespace

int main() { return Run() ? 0 : 1; }
