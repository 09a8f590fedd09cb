// Debug-line capture: a sink on the core natively; on Windows a vectored
// exception handler that sees OutputDebugString's notification exceptions,
// so lines of DLLs under test are read as a debugger would read them.
#include "platform/testsupport/debug_capture.h"

#include <mutex>

#include "shared/debug_print.h"

#ifdef _WIN32
#include <windows.h>

#include "shared/win/utf8.h"
#endif

namespace testsupport {
namespace {

std::mutex g_mutex;
std::vector<std::string> g_lines;
int g_active = 0;

void Add(const std::string& line) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_active) g_lines.push_back(line);
}

#ifdef _WIN32
constexpr DWORD kDbgPrint = 0x40010006;      // DBG_PRINTEXCEPTION_C
constexpr DWORD kDbgPrintWide = 0x4001000A;  // DBG_PRINTEXCEPTION_WIDE_C

PVOID g_handler = nullptr;

LONG CALLBACK OnException(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* rec = info->ExceptionRecord;
  if (rec->ExceptionCode == kDbgPrintWide && rec->NumberParameters >= 2) {
    const auto* text = reinterpret_cast<const wchar_t*>(rec->ExceptionInformation[1]);
    Add(qwin::Utf8(text));
    // Windows raises the narrow form too when the wide one is not handled.
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  if (rec->ExceptionCode == kDbgPrint && rec->NumberParameters >= 2) {
    Add(reinterpret_cast<const char*>(rec->ExceptionInformation[1]));
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}
#else
void OnLine(const char* line) { Add(line); }
#endif

}  // namespace

DebugCapture::DebugCapture() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_active++ == 0) {
    g_lines.clear();
#ifdef _WIN32
    g_handler = AddVectoredExceptionHandler(1, OnException);
#else
    dbg::SetSink(OnLine);
#endif
  }
}

DebugCapture::~DebugCapture() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (--g_active == 0) {
#ifdef _WIN32
    RemoveVectoredExceptionHandler(g_handler);
    g_handler = nullptr;
#else
    dbg::SetSink(nullptr);
#endif
  }
}

std::vector<std::string> DebugCapture::Lines() const {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_lines;
}

bool DebugCapture::Has(const std::string& line) const {
  for (const std::string& l : Lines())
    if (l == line) return true;
  return false;
}

bool DebugCapture::Contains(const std::string& text) const {
  for (const std::string& l : Lines())
    if (l.find(text) != std::string::npos) return true;
  return false;
}

void DebugCapture::Clear() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_lines.clear();
}

std::string DebugCapture::Text() const {
  std::string all;
  for (const std::string& l : Lines()) all += l;
  return all;
}

}  // namespace testsupport
