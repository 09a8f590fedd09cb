// The cycle's and the flows' services over Windows: the TX6200_JOBDATA
// mapping, TX_SETUP, pattern jobs with the device lock let go meanwhile,
// and langmon.dll's MonDoAlignment from the system directory.
#include "printer/status/inkwatch/shell/cycle_services.h"

#include <string>

#include "printer/devlib/core/langmon_api.h"
#include "printer/devlib/core/pattern_table.h"
#include "printer/devlib/shell/device_lock.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/shell/pattern_spool.h"
#include "printer/devlib/shell/status.h"
#include "printer/devlib/shell/status_monitor.h"
#include "printer/status/inkwatch/shell/switches.h"
#include "shared/debug_print.h"
#include "shared/win/proc_lookup.h"
#include "shared/win/utf8.h"

namespace inkwatch {
namespace {

constexpr DWORD kForever = INFINITE;

// Empty when the system directory cannot be had: the library is never
// looked for at the drive's root.
std::string LangmonPath() {
  char system[MAX_PATH] = {};
  const UINT n = GetSystemDirectoryA(system, MAX_PATH);
  return n > 0 && n < MAX_PATH ? std::string(system, n) + "\\langmon.dll" : std::string();
}

}  // namespace

ProgramServices::ProgramServices(const char* printerName) : printerName_(printerName) {}

ProgramServices::~ProgramServices() {
  if (mapping_ != nullptr) CloseHandle(mapping_);
}

Flows ProgramServices::flows() { return {langmon::LibraryHost(), *this}; }

void ProgramServices::AttachJobData(DVDATAREC* record) {
  ReleaseJobData(record);
  mapping_ = OpenFileMappingW(FILE_MAP_READ | FILE_MAP_WRITE, FALSE, langmon::kJobDataName);
  if (mapping_ == nullptr) {
    dbg::DebugPrint("HandlePrinterStatus: OpenFileMapping fail, error %lu\n", GetLastError());
    return;
  }
  auto* view = static_cast<PageInfo*>(MapViewOfFile(mapping_, FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
  if (view == nullptr) {
    dbg::DebugPrint("HandlePrinterStatus: MapViewOfFile fail\n");
    return;
  }
  // The progress bar runs freely: no job's page counts steer it.
  view->dwFlags = 0;
  record->pPageInfo = view;
}

void ProgramServices::ReleaseJobData(DVDATAREC* record) {
  if (record->pPageInfo != nullptr) UnmapViewOfFile(record->pPageInfo);
  record->pPageInfo = nullptr;
  if (mapping_ != nullptr) CloseHandle(mapping_);
  mapping_ = nullptr;
}

bool ProgramServices::SetupRunning() { return IsSetupRunning() != FALSE; }

int ProgramServices::AlignHeadJob(DVDATAREC* record) { return DoAlignHeadJob(record, true, flows()); }

int ProgramServices::CleanNozzleJob(DVDATAREC* record) { return DoCleanNozzleJob(record, true, flows()); }

void ProgramServices::MaintenanceWizard(DVDATAREC* record) { inkwatch::MaintenanceWizard(record, flows()); }

void ProgramServices::AlignThroughLangmon(DVDATAREC*) {
  const std::string path = LangmonPath();
  HMODULE langmon = path.empty() ? nullptr : LoadLibraryA(path.c_str());
  if (langmon == nullptr) {
    dbg::DebugPrint("HandlePrinterStatus: LoadLibrary fail, error %lu, path %s\n", GetLastError(), path.c_str());
    return;
  }
  const auto align = qwin::ProcAddress<PFN_MONDOALIGNMENT>(langmon, "MonDoAlignment");
  if (align == nullptr) {
    dbg::DebugPrint("HandlePrinterStatus: GetProcAddress fail\n");
    FreeLibrary(langmon);
    return;
  }
  const std::wstring name = qwin::WideFromAnsi(printerName_);
  // langmon's wizard takes the device lock itself for each of its steps.
  langmon::UnlockUSB();
  align(name.c_str(), nullptr, 0);
  langmon::LockUSB(kForever);
  FreeLibrary(langmon);
}

langmon::PatternJob ProgramServices::PrintPattern(DVDATAREC* record, std::uint32_t pattern) {
  const std::wstring document = qwin::WideFromAnsi(langmon::pattern::DocumentName(pattern));
  // The despooling side of the job takes the device lock to print it.
  langmon::UnlockUSB();
  const langmon::PatternJob outcome = langmon::PrintPatternJob(record->szPrinterName, document.c_str(), pattern);
  // The lock not had back (its object refused to us): the flow ends.
  if (!langmon::LockUSB(kForever)) {
    dbg::DebugPrint("PrintPattern: LockUSB fail\n");
    return langmon::PatternJob::kFailed;
  }
  return outcome;
}

void ProgramServices::TellNotPrinted(langmon::PatternJob end) { langmon::TellPatternJobEnd(end); }

bool ProgramServices::ChartPrinted(DVDATAREC* record) { return langmon::IsAlignmentChartPrinted(record) != FALSE; }

bool ProgramServices::ScanChart(DVDATAREC* record) { return langmon::sm::ScanAlignmentChart(record) != FALSE; }

}  // namespace inkwatch
