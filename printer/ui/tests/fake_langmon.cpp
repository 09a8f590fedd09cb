// The recording stand-in of langmon.dll's device queries (see fake_langmon.h).
#include <windows.h>

#include <cwchar>
#include <type_traits>

#include "printer/langmon/langmon_api.h"
#include "printer/ui/tests/fake_langmon.h"

namespace {

struct Script {
  std::int32_t connected = 1;
  std::int32_t result = 1;
  std::int32_t leftType = 3;
  std::int32_t writes = 1;
} g_script;

std::int32_t g_usbCalls = 0, g_queryCalls = 0;
wchar_t g_printer[64] = {};

void Remember(const wchar_t* printer) {
  std::wcsncpy(g_printer, printer ? printer : L"", 63);
}

}  // namespace

extern "C" {

std::int32_t DV_STDCALL MonCheckUsbConnect(const wchar_t* printer, const wchar_t*) {
  ++g_usbCalls;
  Remember(printer);
  return g_script.connected;
}

std::int32_t DV_STDCALL MonQueryCartridgeId(const wchar_t* printer, const wchar_t*, std::uint8_t* left,
                                            std::uint8_t* right) {
  ++g_queryCalls;
  Remember(printer);
  if (g_script.writes != 0) {
    *left = static_cast<std::uint8_t>(g_script.leftType);
    *right = 1;
  }
  return g_script.result;
}

void DV_STDCALL FakeLangmonScript(std::int32_t connected, std::int32_t result, std::int32_t leftType,
                                  std::int32_t writes) {
  g_script = {connected, result, leftType, writes};
}

void DV_STDCALL FakeLangmonCalls(std::int32_t* usbCalls, std::int32_t* queryCalls, wchar_t* printer,
                                 std::int32_t capacity) {
  *usbCalls = g_usbCalls;
  *queryCalls = g_queryCalls;
  if (printer != nullptr && capacity > 0) {
    std::wcsncpy(printer, g_printer, static_cast<size_t>(capacity - 1));
    printer[capacity - 1] = 0;
  }
  g_usbCalls = g_queryCalls = 0;
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&MonCheckUsbConnect), PFN_MONCHECKUSBCONNECT>);
static_assert(std::is_same_v<decltype(&MonQueryCartridgeId), PFN_MONQUERYCARTRIDGEID>);
static_assert(std::is_same_v<decltype(&FakeLangmonScript), PFN_FAKELANGMONSCRIPT>);
static_assert(std::is_same_v<decltype(&FakeLangmonCalls), PFN_FAKELANGMONCALLS>);
