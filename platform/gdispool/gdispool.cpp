// Stand-in for GDI's spool-file functions, which Wine's gdi32 lacks: a job's
// EMF spool file, read whole through the (stand-in) spooler, its pages and
// their settings records, and playback of a page into the handle's DC.
#include <windows.h>
#include <winspool.h>

#include <cstring>
#include <memory>
#include <set>
#include <vector>

#include "shared/emf_spool.h"
#include "shared/quince_devmode.h"
#include "shared/win/export_guard.h"

namespace {

// Reads a whole print job into memory, indexes its pages and settings records, and plays pages as
// metafiles into a memory DC. GdiGetSpoolFileHandle builds a SpoolJob with ReadJob and Load and
// enters it in g_jobs; the calls that take a handle go through OnJob, which looks it up there
// under g_lock. Settings, page metafiles and the DC handed to callers belong to the job and end
// with GdiDeleteSpoolFileHandle. Playback needs an open page, so the order is start document,
// start page, play, end page, end document.
constexpr DWORD kPageTypeNormal = 1;  // EMF_PP_NORMAL
// The least a record must hold before DevModeSize may read its two size fields.
constexpr std::size_t kDevModeFixed = offsetof(QUINCEPUBLIC, dmFields);  // up to dmDriverExtra

// One open spool file. The index holds offsets into bytes, and callers hold pointers into the
// settings copies, so neither may change once Load is done.
struct SpoolJob {
  std::vector<std::uint8_t> bytes;
  emfspool::SpoolIndex index;
  std::vector<std::vector<std::uint8_t>> devmodes;  // each record's copy
  std::vector<std::uint8_t> job_devmode;            // in effect before any record
  std::vector<std::uint8_t> reset_devmode;
  std::vector<HENHMETAFILE> pages;                  // made when first asked for
  HDC dc = nullptr;
  // in_page implies in_doc: a page starts only in a document, and a document does not end while a
  // page is open.
  bool in_doc = false;
  bool in_page = false;

  // Also cleans up a job given up halfway through opening, so the DC may be null, as are the slots
  // of pages nobody asked for.
  ~SpoolJob() {
    for (HENHMETAFILE page : pages) {
      if (page) DeleteEnhMetaFile(page);
    }
    if (dc) DeleteDC(dc);
  }
};

// Every handle this instance handed out; a call checks its handle against
// them, never follows a foreign one. Calls take turns.
CRITICAL_SECTION g_lock;
// Made and freed by DllMain; read and changed under g_lock while the library is in use.
std::set<SpoolJob*>* g_jobs = nullptr;

class Locked {
 public:
  Locked() { EnterCriticalSection(&g_lock); }
  ~Locked() { LeaveCriticalSection(&g_lock); }
};

// Call with g_lock held. The pointer is only compared with the set, and not read through until it
// is found there.
SpoolJob* Find(HANDLE spool) {
  auto* job = static_cast<SpoolJob*>(spool);
  if (job == nullptr || g_jobs->count(job) == 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return job;
}

// Total size, fixed part plus driver part. The caller must make sure that kDevModeFixed bytes are
// readable. memcpy is used because a record may start at any offset in the file; adding as size_t
// keeps two 16-bit values from wrapping.
std::size_t DevModeSize(const std::uint8_t* dm) {
  std::uint16_t size, extra;
  std::memcpy(&size, dm + offsetof(QUINCEPUBLIC, dmSize), 2);
  std::memcpy(&extra, dm + offsetof(QUINCEPUBLIC, dmDriverExtra), 2);
  return static_cast<std::size_t>(size) + extra;
}

bool ReadJob(LPWSTR document, std::vector<std::uint8_t>* bytes) {
  HANDLE job = nullptr;
  if (!OpenPrinterW(document, &job, nullptr)) return false;
  std::vector<std::uint8_t> chunk(0x10000);
  DWORD got = 0;
  bool ok;
  // A successful read of 0 bytes is the end of the job, a failed read an error; ok tells the two
  // apart after the loop.
  while ((ok = ReadPrinter(job, chunk.data(), static_cast<DWORD>(chunk.size()), &got)) && got > 0) {
    bytes->insert(bytes->end(), chunk.begin(), chunk.begin() + got);
  }
  ClosePrinter(job);
  return ok;
}

// Indexes the file and copies its settings records; a record too short for
// the sizes it states makes the file unreadable, as GDI refuses it.
bool Load(SpoolJob* job) {
  emfspool::MemorySource source(job->bytes);
  if (!emfspool::IndexSpoolFile(source, &job->index)) return false;
  for (const emfspool::Record& r : job->index.devmodes) {
    const std::uint8_t* dm = job->bytes.data() + r.offset;
    // The length test comes first because DevModeSize reads inside that prefix. A record of 300
    // bytes that states 220 + 172 = 392 is refused.
    if (r.size < kDevModeFixed || DevModeSize(dm) > r.size || DevModeSize(dm) < kDevModeFixed) return false;
    job->devmodes.emplace_back(dm, dm + r.size);
  }
  job->pages.assign(job->index.pages.size(), nullptr);
  return true;
}

// Settings in effect for a page counted from 1, which ValidPage must have accepted. A negative
// index means that no record applies, so the devmode given at opening is used, or null if there
// was none.
DEVMODEW* DevModeOf(SpoolJob* job, DWORD page) {
  int i = job->index.pages[page - 1].devmode;
  std::vector<std::uint8_t>& dm = i >= 0 ? job->devmodes[i] : job->job_devmode;
  return dm.empty() ? nullptr : reinterpret_cast<DEVMODEW*>(dm.data());
}

// Pages count from 1; 0 is refused here because page - 1 would wrap round.
bool ValidPage(SpoolJob* job, DWORD page) {
  if (page == 0 || page > job->index.pages.size()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  return true;
}

// Runs body on a known handle under the lock; `failed` otherwise.
template <typename Result, typename Body>
Result OnJob(const char* where, HANDLE spool, Result failed, Body&& body) {
  // Result is deduced from `failed`, hence the typed nulls and DWORD{0} the callers pass. The body
  // runs with the lock held, so it may change the job and g_jobs.
  return qwin::Guarded(where, failed, [&]() -> Result {
    Locked lock;
    SpoolJob* job = Find(spool);
    return job ? body(job) : failed;
  });
}

}  // namespace

extern "C" {

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    InitializeCriticalSection(&g_lock);
    // Without the set no handle could be checked, so a failed allocation makes the load fail.
    g_jobs = new (std::nothrow) std::set<SpoolJob*>;
    return g_jobs != nullptr;
  }
  if (reason == DLL_PROCESS_DETACH && g_jobs) {
    // Frees the jobs whose handles were not deleted.
    for (SpoolJob* job : *g_jobs) delete job;
    delete g_jobs;
    g_jobs = nullptr;
    DeleteCriticalSection(&g_lock);
  }
  return TRUE;
}

// The document name ("printer, Job n") names the job; the printer name adds nothing.
HANDLE WINAPI GdiGetSpoolFileHandle(LPWSTR, LPDEVMODEW devmode, LPWSTR document) {
  return qwin::Guarded("GdiGetSpoolFileHandle", static_cast<HANDLE>(nullptr), [&]() -> HANDLE {
    auto job = std::make_unique<SpoolJob>();
    if (document == nullptr || !ReadJob(document, &job->bytes)) return nullptr;
    if (!Load(job.get())) {
      SetLastError(ERROR_INVALID_DATA);
      return nullptr;
    }
    if (devmode) {
      const auto* dm = reinterpret_cast<const std::uint8_t*>(devmode);
      // Copies as many bytes as the devmode states, so the caller may free its own afterwards.
      job->job_devmode.assign(dm, dm + DevModeSize(dm));
    }
    job->dc = CreateCompatibleDC(nullptr);
    if (job->dc == nullptr) return nullptr;
    // Taken only now: until it is in the set the job is known to this call alone, and a long read
    // does not hold up other handles.
    Locked lock;
    // Insert before release: if the insertion throws, the unique_ptr still frees the job.
    g_jobs->insert(job.get());
    return job.release();
  });
}

BOOL WINAPI GdiDeleteSpoolFileHandle(HANDLE spool) {
  return OnJob("GdiDeleteSpoolFileHandle", spool, FALSE, [](SpoolJob* job) {
    g_jobs->erase(job);
    delete job;
    return TRUE;
  });
}

DWORD WINAPI GdiGetPageCount(HANDLE spool) {
  return OnJob("GdiGetPageCount", spool, DWORD{0},
               [](SpoolJob* job) { return static_cast<DWORD>(job->index.pages.size()); });
}

// The caller selects its own bitmap into this DC, and GdiPlayPageEMF draws there.
HDC WINAPI GdiGetDC(HANDLE spool) {
  return OnJob("GdiGetDC", spool, static_cast<HDC>(nullptr), [](SpoolJob* job) { return job->dc; });
}

BOOL WINAPI GdiGetDevmodeForPage(HANDLE spool, DWORD page, PDEVMODEW* current, PDEVMODEW* last) {
  return OnJob("GdiGetDevmodeForPage", spool, FALSE, [&](SpoolJob* job) -> BOOL {
    if (!ValidPage(job, page)) return FALSE;
    DEVMODEW* dm = DevModeOf(job, page);
    if (dm == nullptr) return FALSE;
    if (current) *current = dm;
    // The first page has no page before it, so its last is null.
    if (last) *last = page > 1 ? DevModeOf(job, page - 1) : nullptr;
    return TRUE;
  });
}

HANDLE WINAPI GdiGetPageHandle(HANDLE spool, DWORD page, LPDWORD page_type) {
  return OnJob("GdiGetPageHandle", spool, static_cast<HANDLE>(nullptr), [&](SpoolJob* job) -> HANDLE {
    if (!ValidPage(job, page)) return nullptr;
    // A reference to the slot, so that the metafile made below is kept: later calls return the
    // same handle, and a failed attempt leaves null and is tried again.
    HENHMETAFILE& emf = job->pages[page - 1];
    if (emf == nullptr) {
      const emfspool::Record& r = job->index.pages[page - 1].metafile;
      emf = SetEnhMetaFileBits(r.size, job->bytes.data() + r.offset);
      if (emf == nullptr) return nullptr;
    }
    if (page_type) *page_type = kPageTypeNormal;
    return emf;
  });
}

BOOL WINAPI GdiStartDocEMF(HANDLE spool, DOCINFOW*) {
  return OnJob("GdiStartDocEMF", spool, FALSE, [](SpoolJob* job) -> BOOL {
    if (job->in_doc) return FALSE;
    job->in_doc = true;
    return TRUE;
  });
}

BOOL WINAPI GdiStartPageEMF(HANDLE spool) {
  return OnJob("GdiStartPageEMF", spool, FALSE, [](SpoolJob* job) -> BOOL {
    if (!job->in_doc || job->in_page) return FALSE;
    job->in_page = true;
    return TRUE;
  });
}

BOOL WINAPI GdiPlayPageEMF(HANDLE spool, HANDLE page, RECT* document, RECT*, RECT* clip) {
  return OnJob("GdiPlayPageEMF", spool, FALSE, [&](SpoolJob* job) -> BOOL {
    auto emf = static_cast<HENHMETAFILE>(page);
    bool ours = false;
    // Slots of pages not asked for are null, so without the null test a null page would match
    // them.
    for (HENHMETAFILE p : job->pages) ours = ours || (p != nullptr && p == emf);
    if (!job->in_page || !ours || document == nullptr) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    // Saving and restoring keeps the clip of one page from narrowing the next.
    int saved = SaveDC(job->dc);
    if (clip) IntersectClipRect(job->dc, clip->left, clip->top, clip->right, clip->bottom);
    BOOL ok = PlayEnhMetaFile(job->dc, emf, document);
    RestoreDC(job->dc, saved);
    return ok;
  });
}

BOOL WINAPI GdiEndPageEMF(HANDLE spool, DWORD) {
  return OnJob("GdiEndPageEMF", spool, FALSE, [](SpoolJob* job) -> BOOL {
    if (!job->in_page) return FALSE;
    job->in_page = false;
    return TRUE;
  });
}

BOOL WINAPI GdiEndDocEMF(HANDLE spool) {
  return OnJob("GdiEndDocEMF", spool, FALSE, [](SpoolJob* job) -> BOOL {
    if (!job->in_doc || job->in_page) return FALSE;
    job->in_doc = false;
    return TRUE;
  });
}

BOOL WINAPI GdiResetDCEMF(HANDLE spool, PDEVMODEW devmode) {
  return OnJob("GdiResetDCEMF", spool, FALSE, [&](SpoolJob* job) -> BOOL {
    if (devmode == nullptr) return FALSE;
    const auto* dm = reinterpret_cast<const std::uint8_t*>(devmode);
    job->reset_devmode.assign(dm, dm + DevModeSize(dm));
    return TRUE;
  });
}

}  // extern "C"
