// The host's log files. Debug lines are read the way a debugger reads them:
// OutputDebugString raises a notification exception that a vectored handler
// sees before anything else.
#include "platform/winspool/host/host_log.h"

namespace qhost {
namespace {

constexpr DWORD kDbgPrint = 0x40010006;      // DBG_PRINTEXCEPTION_C
constexpr DWORD kDbgPrintWide = 0x4001000A;  // DBG_PRINTEXCEPTION_WIDE_C

LogFile* g_debug_log = nullptr;

LONG CALLBACK OnDebugLine(EXCEPTION_POINTERS* info) {
  const EXCEPTION_RECORD* rec = info->ExceptionRecord;
  if (rec->NumberParameters < 2 || !g_debug_log) return EXCEPTION_CONTINUE_SEARCH;
  if (rec->ExceptionCode == kDbgPrintWide) {
    g_debug_log->Line(Utf8(reinterpret_cast<const wchar_t*>(rec->ExceptionInformation[1])));
    // Handled: Windows would raise the narrow form of the same line next.
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  if (rec->ExceptionCode == kDbgPrint) {
    g_debug_log->Line(reinterpret_cast<const char*>(rec->ExceptionInformation[1]));
    return EXCEPTION_CONTINUE_EXECUTION;
  }
  return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

LogFile::~LogFile() {
  if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
}

bool LogFile::Open(const std::wstring& path) {
  file_ = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return file_ != INVALID_HANDLE_VALUE;
}

void LogFile::Line(const std::string& text) {
  plat::LockGuard guard(lock_);
  if (file_ == INVALID_HANDLE_VALUE) return;
  std::string line = text;
  if (line.empty() || line.back() != '\n') line += '\n';
  DWORD written = 0;
  WriteFile(file_, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

DebugLines::DebugLines(LogFile* log) {
  g_debug_log = log;
  handler_ = AddVectoredExceptionHandler(1, OnDebugLine);
}

DebugLines::~DebugLines() {
  if (handler_) RemoveVectoredExceptionHandler(handler_);
  g_debug_log = nullptr;
}

}  // namespace qhost
