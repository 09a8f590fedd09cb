// The TX6200_JOBDATA mapping: creation with its access entry, and views.
#include "printer/devlib/shell/job_mapping.h"

#include <atomic>

#include "printer/devlib/shell/security.h"
#include "shared/debug_print.h"
#include "shared/module_lock.h"

namespace langmon {
namespace {

// Stored only after the view is mapped and GrantAccess has run, so JobDataMapping can read it
// without the lock and gets either null or a mapped record.
std::atomic<PageInfo*> g_record{nullptr};

// Allocated once and never deleted, so no static destructor can end the lock while a thread still
// uses it.
plat::ModuleLock& CreateLock() {
  static plat::ModuleLock* lock = new plat::ModuleLock;
  return *lock;
}

}  // namespace

PageInfo* CreateJobDataMapping() {
  plat::LockGuard guard(CreateLock());
  // Tested under the lock, so two threads making their first call together cannot both map the
  // record.
  if (PageInfo* record = g_record.load()) return record;
  // A new mapping starts zero-filled; if the name already exists, the call opens that object with
  // its contents kept.
  HANDLE mapping =
      CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(PageInfo), kJobDataName);
  if (mapping == nullptr) {
    dbg::DebugPrint("CreateJobDataMapping: CreateFileMapping fail, error %lu\n",
                    static_cast<unsigned long>(GetLastError()));
    return nullptr;
  }
  auto* record = static_cast<PageInfo*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(PageInfo)));
  if (record == nullptr) {
    dbg::DebugPrint("CreateJobDataMapping: MapViewOfFile fail, error %lu\n",
                    static_cast<unsigned long>(GetLastError()));
    // g_record is still null here, so a later call tries again from the start.
    CloseHandle(mapping);
    return nullptr;
  }
  GrantAccess(Grant::kJobData, kJobDataName);
  // The mapping handle stays open with the view for the life of the process.
  g_record.store(record);
  return record;
}

PageInfo* JobDataMapping() { return g_record.load(); }

JobDataView::JobDataView(bool writable) {
  const DWORD access = writable ? (FILE_MAP_READ | FILE_MAP_WRITE) : FILE_MAP_READ;
  mapping_ = OpenFileMappingW(access, FALSE, kJobDataName);
  // Both members may stay null; the destructor tests each one separately, so a view that failed to
  // map still gets its mapping handle closed.
  if (mapping_ == nullptr) return;
  view_ = static_cast<PageInfo*>(MapViewOfFile(mapping_, writable ? FILE_MAP_WRITE : FILE_MAP_READ, 0, 0,
                                               sizeof(PageInfo)));
}

JobDataView::~JobDataView() {
  if (view_ != nullptr) UnmapViewOfFile(view_);
  if (mapping_ != nullptr) CloseHandle(mapping_);
}

}  // namespace langmon
