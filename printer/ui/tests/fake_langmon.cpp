// The recording stand-in of langmon.dll's device queries (see fake_langmon.h).
#include <windows.h>

#include <cwchar>
#include <type_traits>

#include "printer/devlib/core/langmon_api.h"
#include "printer/ui/tests/fake_langmon.h"

namespace {

// Answers the langmon.dll device calls from values held in global variables and counts most of
// those calls. A test first sets the answers with FakeLangmonScript and FakeLangmonInk, then lets
// the code under test call the Mon functions, and finally reads what happened with
// FakeLangmonCalls and FakeLangmonRuns. Reading sets the counts back to zero but leaves the
// scripted answers in force until they are set again. The starting values make each call answer 1
// without any script.
struct Script {
  std::int32_t connected = 1;
  std::int32_t result = 1;
  std::int32_t leftType = 3;
  std::int32_t writes = 1;
} g_script;

// Set apart from Script by its own export: FakeLangmonInk replaces all of these fields,
// FakeLangmonScript none. MonQueryCartridgeId mixes the two, with the left type from Script and
// the right type from here.
struct Ink {
  std::uint32_t counts[4] = {};
  std::int32_t rightType = 1;
  std::int32_t maintenanceResult = 1;
} g_ink;

std::int32_t g_usbCalls = 0, g_queryCalls = 0;
std::int32_t g_checks = 0, g_cleanings = 0, g_alignments = 0, g_alignQueries = 0;
std::uint32_t g_lastMode = 0;
wchar_t g_printer[64] = {};

void Remember(const wchar_t* printer) {
  // At most 63 characters are copied, so the last element keeps its initial zero and ends the
  // name. wcsncpy fills the rest with zeros, so a shorter name leaves no tail of the one before.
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
  // With writes at 0 the caller's two bytes stay as they were whatever the result says, so a test
  // can pair a result of 1 with missing types.
  if (g_script.writes != 0) {
    *left = static_cast<std::uint8_t>(g_script.leftType);
    *right = static_cast<std::uint8_t>(g_ink.rightType);
  }
  return g_script.result;
}

std::int32_t DV_STDCALL MonQueryDotCounts(const wchar_t* printer, const wchar_t*, std::uint32_t* counts) {
  Remember(printer);
  // The caller's array must hold six entries; entries 4 and 5 are written as 0.
  for (int i = 0; i < 6; ++i) counts[i] = i < 4 ? g_ink.counts[i] : 0;
  return 1;
}

std::int32_t DV_STDCALL MonCheckNozzle(const wchar_t* printer, const wchar_t*) {
  ++g_checks;
  Remember(printer);
  return g_ink.maintenanceResult;
}

std::int32_t DV_STDCALL MonCleanNozzle(const wchar_t* printer, const wchar_t*) {
  ++g_cleanings;
  Remember(printer);
  return g_ink.maintenanceResult;
}

std::int32_t DV_STDCALL MonDoAlignment(const wchar_t* printer, const wchar_t*, std::uint32_t mode) {
  ++g_alignments;
  g_lastMode = mode;
  Remember(printer);
  return g_ink.maintenanceResult;
}

std::int32_t DV_STDCALL MonQueryAlignment(const wchar_t*, const wchar_t*, std::uint8_t* values) {
  // Does not call Remember, so the name FakeLangmonCalls reports stays that of an earlier call.
  ++g_alignQueries;
  const std::uint8_t read[4] = {8, 8, 16, 8};
  for (int i = 0; i < 4; ++i) values[i] = read[i];
  return 1;
}

// Drops the values: a later MonQueryAlignment still reads 8, 8, 16, 8.
std::int32_t DV_STDCALL MonSetAlignment(const wchar_t*, const wchar_t*, const std::uint8_t*) { return 1; }

void DV_STDCALL FakeLangmonInk(const std::uint32_t* counts, std::int32_t rightType, std::int32_t maintenanceResult) {
  for (int i = 0; i < 4; ++i) g_ink.counts[i] = counts[i];
  g_ink.rightType = rightType;
  g_ink.maintenanceResult = maintenanceResult;
}

void DV_STDCALL FakeLangmonRuns(std::int32_t* checks, std::int32_t* cleanings, std::int32_t* alignments,
                                std::uint32_t* lastMode, std::int32_t* queries) {
  *checks = g_checks;
  *cleanings = g_cleanings;
  *alignments = g_alignments;
  *lastMode = g_lastMode;
  *queries = g_alignQueries;
  // Cleared after the copy, so each call reports the runs since the one before.
  g_checks = g_cleanings = g_alignments = g_alignQueries = 0;
  g_lastMode = 0;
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
    // Leaves room for the terminator: with capacity 5, "Printer" comes back as "Prin".
    std::wcsncpy(printer, g_printer, static_cast<size_t>(capacity - 1));
    printer[capacity - 1] = 0;
  }
  g_usbCalls = g_queryCalls = 0;
}

}  // extern "C"

// These comparisons stop the build when an export and its pointer type drift apart, which a lookup
// by name at run time would not notice.
static_assert(std::is_same_v<decltype(&MonCheckUsbConnect), PFN_MONCHECKUSBCONNECT>);
static_assert(std::is_same_v<decltype(&MonQueryCartridgeId), PFN_MONQUERYCARTRIDGEID>);
static_assert(std::is_same_v<decltype(&FakeLangmonScript), PFN_FAKELANGMONSCRIPT>);
static_assert(std::is_same_v<decltype(&FakeLangmonCalls), PFN_FAKELANGMONCALLS>);
static_assert(std::is_same_v<decltype(&MonQueryDotCounts), PFN_MONQUERYDOTCOUNTS>);
static_assert(std::is_same_v<decltype(&MonCheckNozzle), PFN_MONCHECKNOZZLE>);
static_assert(std::is_same_v<decltype(&MonCleanNozzle), PFN_MONCLEANNOZZLE>);
static_assert(std::is_same_v<decltype(&MonDoAlignment), PFN_MONDOALIGNMENT>);
static_assert(std::is_same_v<decltype(&MonQueryAlignment), PFN_MONQUERYALIGNMENT>);
static_assert(std::is_same_v<decltype(&MonSetAlignment), PFN_MONSETALIGNMENT>);
static_assert(std::is_same_v<decltype(&FakeLangmonInk), PFN_FAKELANGMONINK>);
static_assert(std::is_same_v<decltype(&FakeLangmonRuns), PFN_FAKELANGMONRUNS>);
