// emfplay.dll for tests: records the job record PrintEMFJob is handed, and
// plays by the record's contract: its printer DC in the DC field while it
// plays, a wait on the pause event while paused, a stop once aborted, and
// the DC taken out of the field by exchange before it is deleted.
#include <windows.h>

#include <cwchar>
#include <type_traits>

#include "printer/jobproc/jobproc_api.h"
#include "printer/jobproc/tests/emfplay_report.h"

namespace {

EmfPlayReport g_report;

void CopyText(wchar_t* to, std::size_t room, const char16_t* from) {
  to[0] = 0;
  if (from == nullptr) return;
  std::size_t i = 0;
  for (; i + 1 < room && from[i] != 0; ++i) to[i] = static_cast<wchar_t>(from[i]);
  to[i] = 0;
}

void Record(const ProcessorJob* job, const wchar_t* document) {
  g_report.signature = job->signature;
  g_report.size = job->size;
  g_report.datatype = job->datatype;
  g_report.copies = job->copies;
  g_report.job_id = job->job_id;
  g_report.devmode_bytes = 0;
  if (job->devmode != nullptr) {
    const auto* dm = static_cast<const DEVMODEW*>(job->devmode);
    g_report.devmode_bytes = dm->dmSize + dm->dmDriverExtra;
  }
  g_report.tail_zero = TRUE;
  for (std::uint8_t b : job->tail) g_report.tail_zero &= b == 0;
  CopyText(g_report.document, 64, reinterpret_cast<const char16_t*>(document));
  CopyText(g_report.record_document, 64, job->document);
  CopyText(g_report.datatype_name, 32, job->datatype_name);
  CopyText(g_report.parameters, 64, job->parameters);
}

// Plays until the job is cancelled (at most 20 seconds).
void PlayUntilCancelled(ProcessorJob* job) {
  job->dc.store(CreateCompatibleDC(nullptr));
  InterlockedExchange(&g_report.playing, 1);
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < 20000) {
    const std::uint32_t status = job->status.load();
    if (status & procjob::kAborted) {
      InterlockedExchange(&g_report.saw_abort, 1);
      break;
    }
    if (status & procjob::kPaused) {
      if (WaitForSingleObject(job->pause_event, 0) == WAIT_TIMEOUT) InterlockedExchange(&g_report.saw_pause, 1);
      WaitForSingleObject(job->pause_event, 20000);
    }
    Sleep(5);
  }
  InterlockedExchange(&g_report.playing, 0);
  if (void* dc = job->dc.exchange(nullptr)) DeleteDC(static_cast<HDC>(dc));
}

}  // namespace

extern "C" {

BOOL WINAPI PrintEMFJob(ProcessorJob* job, wchar_t* document) {
  InterlockedIncrement(&g_report.calls);
  Record(job, document);
  if (job->parameters != nullptr && std::wcsstr(reinterpret_cast<const wchar_t*>(job->parameters), L"WAIT")) {
    PlayUntilCancelled(job);
  }
  g_report.result = TRUE;
  return TRUE;
}

EmfPlayReport* WINAPI RecorderReport() { return &g_report; }

}  // extern "C"

static_assert(std::is_same_v<decltype(&PrintEMFJob), PFN_PrintEMFJob>);
static_assert(std::is_same_v<decltype(&RecorderReport), PFN_RecorderReport>);
