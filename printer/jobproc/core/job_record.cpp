// The live set of job records, and their allocation and release.
#include "printer/jobproc/core/job_record.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "printer/jobproc/core/datatypes.h"
#include "shared/memory.h"
#include "shared/module_lock.h"

namespace jobproc {
namespace {

// Makes job records, tracks which of them may still be used, and frees them. A record starts in
// NewRecord, is filled in by the opener, joins the set through Publish and must leave it through
// Withdraw before ReleaseRecord frees it. One lock guards the set.
constexpr std::uint32_t kInvalidHandle = 6;

plat::ModuleLock& LiveLock() {
  static plat::ModuleLock lock;
  return lock;
}

std::vector<ProcessorJob*>& LiveSet() {
  static std::vector<ProcessorJob*> set;
  return set;
}

void FreeString(char16_t*& s) {
  mem::SmallFree(s);
  s = nullptr;
}

}  // namespace

namespace detail {
void LockLive() { LiveLock().Lock(); }
void UnlockLive() { LiveLock().Unlock(); }
// The caller must hold the live lock, as CheckProcessorData and WithLiveRecord do.
bool IsLive(const ProcessorJob* job) {
  if (job == nullptr) return false;
  const std::vector<ProcessorJob*>& set = LiveSet();
  if (std::find(set.begin(), set.end(), job) == set.end()) return false;
  return job->signature == procjob::kSignature;
}
}  // namespace detail

ProcessorJob* NewRecord() {
  void* block = mem::SmallAlloc(sizeof(ProcessorJob));
  if (block == nullptr) return nullptr;
  ProcessorJob* job = new (block) ProcessorJob{};
  job->signature = procjob::kSignature;
  job->size = sizeof(ProcessorJob);
  return job;
}

// *failed is set here but never cleared, so one flag can serve a run of copies.
char16_t* CopyString(const char16_t* s, bool* failed) {
  if (s == nullptr) return nullptr;
  // Two bytes a character, terminator included: "RAW" takes 2 * (3 + 1) = 8.
  const std::size_t bytes = 2 * (Length(s) + 1);
  auto* copy = static_cast<char16_t*>(mem::SmallAlloc(bytes));
  if (copy == nullptr) {
    *failed = true;
    return nullptr;
  }
  std::memcpy(copy, s, bytes);
  return copy;
}

bool Publish(ProcessorJob* job) {
  plat::LockGuard guard(LiveLock());
  try {
    LiveSet().push_back(job);
  } catch (const std::bad_alloc&) {
    // A push_back that throws leaves the set as it was, so the caller still owns the record and
    // must release it.
    return false;
  }
  return true;
}

bool Withdraw(ProcessorJob* job) {
  plat::LockGuard guard(LiveLock());
  std::vector<ProcessorJob*>& set = LiveSet();
  auto it = std::find(set.begin(), set.end(), job);
  if (it == set.end()) return false;
  set.erase(it);
  return true;
}

ProcessorJob* CheckProcessorData(ProcessorJob* job, System& system) {
  plat::LockGuard guard(LiveLock());
  if (detail::IsLive(job)) return job;
  system.SetError(kInvalidHandle);
  return nullptr;
}

// Also takes a half-opened record: fields not yet acquired are null, and are skipped or freed as
// null.
void ReleaseRecord(ProcessorJob* job, Platform& platform) {
  job->signature = 0;
  if (job->printer != nullptr) platform.spooler.Close(job->printer);
  job->printer = nullptr;
  if (void* dc = job->dc.exchange(nullptr)) platform.gdi.DeleteDc(dc);
  mem::SmallFree(job->devmode);
  job->devmode = nullptr;
  FreeString(job->open_printer_name);
  if (job->pause_event != nullptr) platform.system.CloseEvent(job->pause_event);
  job->pause_event = nullptr;
  FreeString(job->printer_name);
  FreeString(job->datatype_name);
  FreeString(job->document);
  FreeString(job->output_file);
  FreeString(job->parameters);
  if (job->emfplay != nullptr) platform.system.FreeEmfPlay(job->emfplay);
  job->emfplay = nullptr;
  // The record was built by placement new in a SmallAlloc block, so its destructor and its memory
  // are dealt with separately.
  job->~ProcessorJob();
  mem::SmallFree(job);
}

}  // namespace jobproc
