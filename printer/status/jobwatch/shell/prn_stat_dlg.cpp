// The job status window: set-up, the 100 ms tick, the cancel button.
#include "printer/status/jobwatch/shell/prn_stat_dlg.h"

#include <winspool.h>

#include <vector>

#include "printer/devlib/dialogs/dialog_layout.h"
#include "printer/devlib/dialogs/dialog_services.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/shell/mlg.h"
#include "printer/devlib/shell/registry.h"
#include "printer/status/jobwatch/core/window_place.h"
#include "printer/status/jobwatch/shell/job_info.h"
#include "printer/status/jobwatch/shell/jobwatch_ids.h"
#include "shared/clock.h"
#include "shared/debug_print.h"
#include "shared/memory.h"
#include "shared/ui/module.h"

namespace jobwatch {
namespace {

constexpr UINT_PTR kTimerId = 1;
constexpr UINT kTickMs = 100;
// The full bar stays this long after the job has ended.
constexpr std::uint32_t kEndWaitMs = 2000;
constexpr COLORREF kBarColor = 0xFF0000;  // blue
constexpr int kBarFull = 100;

// Window size and control places at 96 dpi.
constexpr int kWidth = 350;
constexpr int kHeight = 200;
constexpr std::size_t kDocumentNameChars = 64;

BOOL ReadLangId(WORD* langId) {
  return langmon::GetRegData(langmon::reg::kStatus, langmon::reg::kLangID, langId, sizeof *langId);
}

void SetTextIfChanged(HWND window, const Text& text) {
  if (window == nullptr) return;
  std::vector<wchar_t> current(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1);
  const int n = GetWindowTextW(window, current.data(), static_cast<int>(current.size()));
  if (Text(current.data(), n > 0 ? static_cast<std::size_t>(n) : 0) != text) SetWindowTextW(window, text.c_str());
}

// The primary monitor's work area: the screen less the taskbar. The
// full-screen metrics are the size of a maximised window's client area, not
// where the screen or the taskbar ends (under Wine they reach below the
// screen).
ScreenRect WorkArea() {
  RECT work = {};
  // No text passes: the ANSI form serves as well.
  if (!SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0)) {
    dbg::DebugPrint("WorkArea: SystemParametersInfo fail, error %lu\n", GetLastError());
    work = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return {static_cast<std::int32_t>(work.left), static_cast<std::int32_t>(work.top),
          static_cast<std::int32_t>(work.right), static_cast<std::int32_t>(work.bottom)};
}

}  // namespace

CPrnStatDlg::CPrnStatDlg()
    : qui::Dialog(IDD_PRNSTAT), icon_(LoadIconW(qui::ResourceInstance(), MAKEINTRESOURCEW(IDI_JOBWATCH))) {
  // Only the right-to-left rule of the shared dialog pieces reads the
  // registry here; the texts are translated by this window itself.
  lmdlg::DialogServices services;
  services.readLangId = &ReadLangId;
  lmdlg::SetDialogServices(services);
  HandleCommand(IDC_ABORT, BN_CLICKED, [this] { OnAbortJob(); });
}

CPrnStatDlg::~CPrnStatDlg() { CloseJobData(); }

Text CPrnStatDlg::Translate(const Text& english) { return langmon::GetLocalString(english.c_str()); }

int CPrnStatDlg::OnCreate(CREATESTRUCT* create) {
  if (Dialog::OnCreate(create) == -1) return -1;
  lmdlg::UpdateRTL(Handle());
  return 0;
}

BOOL CPrnStatDlg::OnInitDialog() {
  Dialog::OnInitDialog();
  bar_.SubclassDlgItem(IDC_PROGRESS, Handle());
  SizeAndPlace();
  font_ = lmdlg::MakeDialogFont("CPrnStatDlg::OnInitDialog");
  lmdlg::SetDialogFont(Handle(), font_.Get(),
                       {IDC_STATUS, IDC_DOCUMENT, IDC_PAGE, IDC_COPY, IDC_PROGRESS, IDC_ABORT});

  if (!OpenJobData() || (record_->dwFlags & pageinfo::PI_ACTIVE) == 0 || !ReadDocumentName()) {
    CloseJobData();
    EndDialog(0);
    return TRUE;
  }
  bar_.SetBarColor(kBarColor);
  bar_.SetPos(0);
  SetTimer(Handle(), kTimerId, kTickMs, nullptr);
  RECT window;
  GetWindowRect(Handle(), &window);
  const WindowOrigin origin = BottomRightPlace(WorkArea(), window.right - window.left, window.bottom - window.top);
  SetWindowPos(Handle(), HWND_TOP, origin.x, origin.y, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  return TRUE;
}


// The window's size (keeping its top-left corner) and the controls' places,
// scaled to the display.
void CPrnStatDlg::SizeAndPlace() {
  const lmdlg::Scale scale = lmdlg::GetScaleFactors();
  RECT window;
  GetWindowRect(Handle(), &window);
  MoveWindow(Handle(), window.left, window.top, static_cast<int>(scale.x * kWidth),
             static_cast<int>(scale.y * lmdlg::WindowHeight(kHeight, lmdlg::GetOsVersionCode())), TRUE);
  // id, x, y, width, height
  lmdlg::PlaceControls(Handle(),
                       {{IDC_DOCUMENT, 18, 15, 314, 20},
                        {IDC_PAGE, 18, 35, 314, 20},
                        {IDC_COPY, 18, 55, 314, 20},
                        {IDC_STATUS, 18, 75, 314, 20},
                        {IDC_PROGRESS, 18, 105, 314, 21},
                        {IDC_SEPARATOR, 8, 139, 334, 2},
                        {IDC_ABORT, 192, 148, 150, 23}},
                       scale);
  ShowWindow(GetDlgItem(Handle(), IDC_ABORT), SW_SHOW);
}

bool CPrnStatDlg::OpenJobData() {
  mapping_ = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, langmon::kJobDataName);
  if (mapping_ == nullptr) {
    dbg::DebugPrint("OnInitDialog: OpenFileMapping fail\n");
    return false;
  }
  record_ = static_cast<PageInfo*>(MapViewOfFile(mapping_, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
  if (record_ == nullptr) {
    dbg::DebugPrint("OnInitDialog: MapViewOfFile fail\n");
    return false;
  }
  return true;
}

// The document's name from the spooler, or "Alignment" for the alignment
// pattern; false when the spooler has no such job.
bool CPrnStatDlg::ReadDocumentName() {
  const JobFields job = ReadJobFields(*record_);
  // Reading the job needs no more than use access: a user without the right
  // to administer printers still sees the progress.
  PRINTER_DEFAULTSW defaults = {nullptr, nullptr, PRINTER_ACCESS_USE};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(job.printerName.c_str()), &printer, &defaults)) {
    dbg::DebugPrint("OnInitDialog: OpenPrinter fail\n");
    printer = nullptr;
  }
  bool named = true;
  if ((job.flags & pageinfo::PI_ALIGNMENT) != 0) {
    documentName_ = Translate(Widen("Alignment"));
  } else if (BYTE* info = GetJobInfo(printer, job.jobId, 1)) {
    const wchar_t* document = reinterpret_cast<JOB_INFO_1W*>(info)->pDocument;
    documentName_ = Translate(document != nullptr ? document : L"").substr(0, kDocumentNameChars);
    mem::SmallFree(info);
  } else {
    dbg::DebugPrint("OnInitDialog: GetJobInfo fail\n");
    named = false;
  }
  if (printer != nullptr) ClosePrinter(printer);
  return named;
}

void CPrnStatDlg::CloseJobData() {
  if (record_ != nullptr) UnmapViewOfFile(const_cast<PageInfo*>(record_));
  if (mapping_ != nullptr) CloseHandle(mapping_);
  record_ = nullptr;
  mapping_ = nullptr;
}

void CPrnStatDlg::OnTimer(UINT_PTR id) {
  if (record_ == nullptr || IsBadWritePtr(const_cast<PageInfo*>(record_), sizeof(PageInfo))) {
    dbg::DebugPrint("OnTimer: IsBadWritePtr success\n");
    EndDialog(0);
    return;
  }
  ++tick_;
  if ((record_->dwFlags & pageinfo::PI_ACTIVE) == 0) {
    bar_.SetPos(kBarFull);
    HoldEnd();
    EndDialog(0);
    return;
  }
  // langmon is changing the counters: they may not fit together this tick.
  if ((record_->dwFlags & pageinfo::PI_UPDATING) == 0) ShowTick();
  Dialog::OnTimer(id);
}

void CPrnStatDlg::ShowTick() {
  const JobFields job = ReadJobFields(*record_);
  const JobTexts texts = UpdateJobTexts(job, documentName_, tick_, textState_, &CPrnStatDlg::Translate);
  ShowTexts(texts);
  if (texts.errorTitle) return;
  const ProgressStep step = UpdateJobProgress(job, progress_);
  // Only over the value read: a row count langmon wrote meanwhile stays.
  if (step.clampRows) {
    InterlockedCompareExchange(reinterpret_cast<volatile LONG*>(&record_->dwRowsDone), static_cast<LONG>(job.paperLength),
                               static_cast<LONG>(job.rowsDone));
  }
  if (step.setBar) bar_.SetPos(static_cast<int>(step.percent));
}

void CPrnStatDlg::ShowTexts(const JobTexts& texts) {
  SetTextIfChanged(GetDlgItem(Handle(), IDC_PRINTER_PORT), texts.printerAndPort);
  SetTextIfChanged(GetDlgItem(Handle(), IDC_DOCUMENT), texts.document);
  SetTextIfChanged(GetDlgItem(Handle(), IDC_PAGE), texts.pages);
  SetTextIfChanged(GetDlgItem(Handle(), IDC_COPY), texts.copies);
  if (texts.statusChanged) SetTextIfChanged(GetDlgItem(Handle(), IDC_STATUS), texts.status);
  SetTextIfChanged(GetDlgItem(Handle(), IDC_ABORT), texts.button);
  // langmon finds an earlier window by this title.
  SetTextIfChanged(Handle(), texts.title);
}

void CPrnStatDlg::OnAbortJob() {
  if (record_ == nullptr || (record_->dwFlags & pageinfo::PI_ACTIVE) == 0) return;
  record_->dwCancel = 1;
  Beep();
}

void CPrnStatDlg::Beep() { MessageBeep(0xFFFFFFFF); }

void CPrnStatDlg::HoldEnd() { clk::Sleep(kEndWaitMs); }

void CPrnStatDlg::OnDestroy() {
  Dialog::OnDestroy();
  CloseJobData();
  KillTimer(Handle(), kTimerId);
}

bool CPrnStatDlg::OnPaint() {
  if (!IsIconic(Handle())) return false;
  qui::PaintDC paint(Handle());
  SendMessageW(Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(paint.Get()), 0);
  RECT client;
  GetClientRect(Handle(), &client);
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(paint.Get(), x, y, icon_);
  return true;
}

LRESULT CPrnStatDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_QUERYDRAGICON) return reinterpret_cast<LRESULT>(icon_);
  return Dialog::WindowProc(message, wParam, lParam);
}

bool CPrnStatDlg::PreTranslateMessage(MSG* message) {
  return message->message == WM_KEYDOWN || message->message == WM_KEYUP;
}

}  // namespace jobwatch
