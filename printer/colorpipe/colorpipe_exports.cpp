// colorpipe.dll: the CHR_ exports over the portable core, writing through the
// spooler's WritePrinter.
#include <windows.h>
#include <winspool.h>

#include <type_traits>

#include "printer/colorpipe/colorpipe_core.h"

namespace {

// Each export passes its arguments to the matching core function inside Guarded, so an exception
// thrown there becomes NULL or FALSE. Along with them goes the one shared host, through which the
// core calls back to send bytes to the spooler. The pointer a start call returns is the job handle
// that the later exports take as lpChrData.
class SpoolerHost final : public colorpipe::Host {
 public:
  tagstream::WriteResult WritePrinter(void* printer, const void* data, std::uint32_t count) override {
    DWORD written = 0;
    // The leading :: is needed: a plain WritePrinter would find this member, which hides the
    // spooler's function. The cast is there because the API takes a non-const pointer.
    if (!::WritePrinter(static_cast<HANDLE>(printer), const_cast<void*>(data), count, &written))
      return {false, 0, static_cast<std::uint32_t>(GetLastError())};
    // Success can still carry a count below the one asked for, so the caller has to compare the
    // two.
    return {true, static_cast<std::uint32_t>(written), 0};
  }
};

colorpipe::Host& TheHost() {
  // Built on the first call and shared by all jobs, which works because the class holds no data.
  static SpoolerHost host;
  return host;
}

// No exception leaves the library: a failure is the export's own failure value.
template <typename Result, typename Call>
Result Guarded(Result on_failure, Call call) {
  try {
    return call();
  } catch (...) {
    return on_failure;
  }
}

}  // namespace

extern "C" {

// The third argument is accepted to keep the signature but dropped.
PVOID WINAPI CHR_StartDoc(const void* pdm, HANDLE hPrinter, std::uint32_t) {
  return Guarded<PVOID>(nullptr, [&] { return colorpipe::ChrStartDoc(TheHost(), pdm, hPrinter); });
}

PVOID WINAPI CHR_StartDocEx(const void* pdm, std::uint32_t dwMode, CPort* pPort, PFN_SENDTOPARSEBUFFER pfnSend,
                            PageInfo* pPageInfo) {
  // PVOID is spelled out because nullptr alone would deduce std::nullptr_t as the result type.
  return Guarded<PVOID>(nullptr,
                        [&] { return colorpipe::ChrStartDocEx(TheHost(), pdm, dwMode, pPort, pfnSend, pPageInfo); });
}

BOOL WINAPI CHR_ResetPDEV(PVOID lpChrData, const void* pdm, HANDLE hPrinter) {
  return Guarded<BOOL>(FALSE, [&] { return colorpipe::ChrResetPDEV(TheHost(), lpChrData, pdm, hPrinter); });
}

BOOL WINAPI CHR_StartPage(PVOID lpChrData) {
  return Guarded<BOOL>(FALSE, [&] { return colorpipe::ChrStartPage(TheHost(), lpChrData); });
}

BOOL WINAPI CHR_WritePrinter(PVOID lpChrData, const ChrBandRect* lpBandRect, PVOID lpBandBmp, std::uint32_t dwCount) {
  return Guarded<BOOL>(
      FALSE, [&] { return colorpipe::ChrWritePrinter(TheHost(), lpChrData, lpBandRect, lpBandBmp, dwCount); });
}

BOOL WINAPI CHR_EndPage(PVOID lpChrData) {
  return Guarded<BOOL>(FALSE, [&] { return colorpipe::ChrEndPage(TheHost(), lpChrData); });
}

BOOL WINAPI CHR_EndDoc(PVOID lpChrData) {
  return Guarded<BOOL>(FALSE, [&] { return colorpipe::ChrEndDoc(TheHost(), lpChrData); });
}

}  // extern "C"

// Callers look the exports up by name and call them through these types.
static_assert(std::is_same_v<decltype(&CHR_StartDoc), PFN_CHR_StartDoc>);
// A changed parameter or return type stops the build here, where a lookup by name could not notice
// it.
static_assert(std::is_same_v<decltype(&CHR_StartDocEx), PFN_CHR_StartDocEx>);
static_assert(std::is_same_v<decltype(&CHR_ResetPDEV), PFN_CHR_ResetPDEV>);
static_assert(std::is_same_v<decltype(&CHR_StartPage), PFN_CHR_StartPage>);
static_assert(std::is_same_v<decltype(&CHR_WritePrinter), PFN_CHR_WritePrinter>);
static_assert(std::is_same_v<decltype(&CHR_EndPage), PFN_CHR_EndPage>);
static_assert(std::is_same_v<decltype(&CHR_EndDoc), PFN_CHR_EndDoc>);
