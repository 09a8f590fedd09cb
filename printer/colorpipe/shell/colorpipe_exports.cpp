// colorpipe.dll: the CHR_ exports over the portable core, writing through the
// spooler's WritePrinter (RENDER) or driving the engines of the driver
// folder for the language monitor (LANMON).
#include <windows.h>
#include <winspool.h>

#include <string>
#include <type_traits>

#include "printer/colorpipe/core/colorpipe_core.h"
#include "printer/colorpipe/core/engine_api.h"
#include "printer/colorpipe/core/render_bands.h"
#include "printer/colorpipe/shell/lanmon_platform.h"
#include "shared/memory.h"
#include "shared/win/export_guard.h"
#include "shared/win/proc_lookup.h"
#include "shared/win/utf8.h"

namespace {

// Widens byte by byte, which is right for the plain ASCII names passed here; file paths go through
// qwin::Wide instead. The cast to unsigned char keeps a byte such as 0xE9 at 0x00E9 where a signed
// char would extend to 0xFFE9. The text must not be null.
std::wstring Wide(const char* text) {
  std::wstring out;
  while (*text) out.push_back(static_cast<unsigned char>(*text++));
  return out;
}

// CreateFileW reports failure as INVALID_HANDLE_VALUE, which is not null. Mapping it to null gives
// callers one failure value to test. Sharing allows other readers but no writers while the file is
// open.
HANDLE OpenForReading(const std::wstring& path) {
  HANDLE file =
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file == INVALID_HANDLE_VALUE ? nullptr : file;
}

// One band job on a worker thread.
struct Call {
  // The thread receives a pointer to this struct, so it has to stay in place until the thread has
  // ended; RunJobs keeps it on its stack and waits.
  void (*job)(void*, int);
  void* context;
  int index;
};

DWORD WINAPI RunCall(LPVOID p) {
  const Call* call = static_cast<const Call*>(p);
  call->job(call->context, call->index);
  return 0;
}

// The spooler (RENDER) and the language monitor's platform (LANMON).
class SpoolerHost final : public colorpipe::Host {
 public:
  // The const_cast is needed because the spooler call takes a non-const pointer. The written count
  // is passed on as reported, even when it is below the requested one, and a failure reports 0
  // bytes with the system error.
  tagstream::WriteResult WritePrinter(void* printer, const void* data, std::uint32_t count) override {
    DWORD written = 0;
    if (!::WritePrinter(static_cast<HANDLE>(printer), const_cast<void*>(data), count, &written))
      return {false, 0, static_cast<std::uint32_t>(GetLastError())};
    return {true, static_cast<std::uint32_t>(written), 0};
  }

  // A value longer than four bytes does not fit and makes the call fail. A shorter one leaves the
  // upper bytes at 0 because data starts cleared. On failure the caller's value is left untouched.
  bool GetPrinterDword(void* printer, const char* name, std::uint32_t* value) override {
    DWORD type = 0, data = 0, needed = 0;
    const std::wstring wide = Wide(name);
    if (GetPrinterDataW(static_cast<HANDLE>(printer), const_cast<LPWSTR>(wide.c_str()), &type,
                        reinterpret_cast<LPBYTE>(&data), sizeof data, &needed) != ERROR_SUCCESS)
      return false;
    *value = data;
    return true;
  }

  bool GetPrinterStatus(void* printer, std::uint32_t* status) override {
    // The level 2 must match the PRINTER_INFO_2W cast. The block belongs to this method, so the
    // status is copied out before the block is freed.
    auto* info = static_cast<PRINTER_INFO_2W*>(colorpipe::shell::GetPrinterInfo(static_cast<HANDLE>(printer), 2));
    if (!info) return false;
    *status = info->Status;
    mem::SmallFree(info);
    return true;
  }

  bool GetJobStatus(void* printer, std::uint32_t job_id, std::uint32_t* status) override {
    // Level 1 goes with JOB_INFO_1W. A job the spooler no longer knows gives no block, and the
    // method returns false.
    auto* info = static_cast<JOB_INFO_1W*>(colorpipe::shell::GetJobInfo(static_cast<HANDLE>(printer), job_id, 1));
    if (!info) return false;
    *status = info->Status;
    mem::SmallFree(info);
    return true;
  }

  void* OpenDriverFile(const char* name) override {
    return OpenForReading(colorpipe::shell::DriverFolderPath(Wide(name).c_str()));
  }

  bool FileSize(void* file, std::uint64_t* size) override {
    DWORD high = 0;
    const DWORD low = GetFileSize(static_cast<HANDLE>(file), &high);
    // 0xFFFFFFFF is both the error mark and a possible low half, so the last error decides. A file
    // of 0x1FFFFFFFF bytes returns that low half with high = 1 and NO_ERROR, and is accepted.
    if (low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) return false;
    *size = (static_cast<std::uint64_t>(high) << 32) | low;
    return true;
  }

  // Reaching the end of the file is a success with 0 bytes read, so a loop has to test the count
  // as well as the result. The :: picks the system function over this method of the same name.
  bool ReadFile(void* file, void* buffer, std::uint32_t count, std::uint32_t* read, std::uint32_t* error) override {
    DWORD got = 0;
    const bool ok = ::ReadFile(static_cast<HANDLE>(file), buffer, count, &got, nullptr) != FALSE;
    *read = got;
    *error = ok ? 0 : static_cast<std::uint32_t>(GetLastError());
    return ok;
  }

  void CloseFile(void* file) override { CloseHandle(static_cast<HANDLE>(file)); }

  // The chosen path leaves as UTF-8 and OpenRawFile turns it back into UTF-16, so the portable
  // core can carry it in a std::string. The error is set only when false is returned, and is 0
  // when the user cancelled.
  bool ChooseRawFile(std::string* path, std::uint32_t* error) override {
    std::wstring chosen;
    DWORD code = 0;
    if (!colorpipe::shell::ChooseRawFile(&chosen, &code)) {
      *error = code;
      return false;
    }
    *path = qwin::Utf8(chosen.c_str());
    return true;
  }

  void* OpenRawFile(const std::string& path) override { return OpenForReading(qwin::Wide(path.c_str())); }

  void* LoadPrinterModule(const char* name) override { return colorpipe::shell::LoadPrinterModule(Wide(name).c_str()); }

  void* FindExport(void* module, const char* name) override {
    return reinterpret_cast<void*>(qwin::ProcAddress<FARPROC>(static_cast<HMODULE>(module), name));
  }

  void FreeLibrary(void* module) override { ::FreeLibrary(static_cast<HMODULE>(module)); }

  // Counts logical processors; RoundSize caps the number at 8 and lowers it further for large
  // bands.
  int BandWorkers() override {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors > 0 ? static_cast<int>(info.dwNumberOfProcessors) : 1;
  }

  // Jobs 1.. on threads of their own, job 0 on the caller's; a job whose
  // thread cannot start runs on the caller's too.
  void RunJobs(int count, void (*job)(void*, int), void* context) override {
    // Threads point into calls, so this function must not return before they have all finished.
    // Entry 0 stays unused because job 0 needs no thread.
    Call calls[colorpipe::render::kMaxBandWorkers];
    HANDLE threads[colorpipe::render::kMaxBandWorkers];
    // Keeps both arrays in bounds. QueueBand never fills more than this many slots, so no band is
    // lost here. Job 0 runs whatever the count, so callers pass at least 1; FlushBands comes here
    // only with 2 or more.
    if (count > colorpipe::render::kMaxBandWorkers) count = colorpipe::render::kMaxBandWorkers;
    DWORD started = 0;
    for (int i = 1; i < count; ++i) {
      calls[i] = {job, context, i};
      HANDLE thread = CreateThread(nullptr, 0, RunCall, &calls[i], 0, nullptr);
      if (thread)
        threads[started++] = thread;
      else
        job(context, i);
    }
    job(context, 0);
    // Waiting on zero handles is an error, hence the test. At most 7 handles are passed, well
    // under the system's limit of 64. After the wait every slot's status is final and FlushBands
    // can write the records in order.
    if (started) WaitForMultipleObjects(started, threads, TRUE, INFINITE);
    for (DWORD i = 0; i < started; ++i) CloseHandle(threads[i]);
  }
};

// One host, built on first use, serves all jobs. SpoolerHost adds no data members, so nothing of
// one job is kept here for another; the printer handle comes in with each call.
colorpipe::Host& TheHost() {
  static SpoolerHost host;
  return host;
}

}  // namespace

extern "C" {

// The third argument is ignored but has to stay, because the signature must match
// PFN_CHR_StartDoc.
PVOID WINAPI CHR_StartDoc(const void* pdm, HANDLE hPrinter, std::uint32_t) {
  return qwin::Guarded<PVOID>("CHR_StartDoc", nullptr,
                              [&] { return colorpipe::ChrStartDoc(TheHost(), pdm, hPrinter); });
}

PVOID WINAPI CHR_StartDocEx(const void* pdm, std::uint32_t dwMode, CPort* pPort, PFN_SENDTOPARSEBUFFER pfnSend,
                            PageInfo* pPageInfo) {
  return qwin::Guarded<PVOID>("CHR_StartDocEx", nullptr, [&] {
    return colorpipe::ChrStartDocEx(TheHost(), pdm, dwMode, pPort, pfnSend, pPageInfo);
  });
}

BOOL WINAPI CHR_ResetPDEV(PVOID lpChrData, const void* pdm, HANDLE hPrinter) {
  return qwin::Guarded<BOOL>("CHR_ResetPDEV", FALSE,
                             [&] { return colorpipe::ChrResetPDEV(TheHost(), lpChrData, pdm, hPrinter); });
}

BOOL WINAPI CHR_StartPage(PVOID lpChrData) {
  return qwin::Guarded<BOOL>("CHR_StartPage", FALSE, [&] { return colorpipe::ChrStartPage(TheHost(), lpChrData); });
}

// The bitmap is not const because WriteBand shifts the rows of a landscape band in place, so the
// caller's pixels may change. In RENDER mode TRUE can also mean that the band is only held: its
// write error then shows up in a later call that flushes the round.
BOOL WINAPI CHR_WritePrinter(PVOID lpChrData, const ChrBandRect* lpBandRect, PVOID lpBandBmp, std::uint32_t dwCount) {
  return qwin::Guarded<BOOL>("CHR_WritePrinter", FALSE, [&] {
    return colorpipe::ChrWritePrinter(TheHost(), lpChrData, lpBandRect, lpBandBmp, dwCount);
  });
}

BOOL WINAPI CHR_EndPage(PVOID lpChrData) {
  return qwin::Guarded<BOOL>("CHR_EndPage", FALSE, [&] { return colorpipe::ChrEndPage(TheHost(), lpChrData); });
}

BOOL WINAPI CHR_EndDoc(PVOID lpChrData) {
  return qwin::Guarded<BOOL>("CHR_EndDoc", FALSE, [&] { return colorpipe::ChrEndDoc(TheHost(), lpChrData); });
}

}  // extern "C"

// Callers look the exports up by name and call them through these types.
static_assert(std::is_same_v<decltype(&CHR_StartDoc), PFN_CHR_StartDoc>);
// A lookup by name checks no types, so a changed parameter would show only as a bad call at run
// time. These comparisons also cover the return type, const on pointed-to types and, on 32-bit
// x86, the calling convention.
static_assert(std::is_same_v<decltype(&CHR_StartDocEx), PFN_CHR_StartDocEx>);
static_assert(std::is_same_v<decltype(&CHR_ResetPDEV), PFN_CHR_ResetPDEV>);
static_assert(std::is_same_v<decltype(&CHR_StartPage), PFN_CHR_StartPage>);
static_assert(std::is_same_v<decltype(&CHR_WritePrinter), PFN_CHR_WritePrinter>);
static_assert(std::is_same_v<decltype(&CHR_EndPage), PFN_CHR_EndPage>);
static_assert(std::is_same_v<decltype(&CHR_EndDoc), PFN_CHR_EndDoc>);
