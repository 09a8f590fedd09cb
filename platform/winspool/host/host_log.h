// Log files of the despooling host: one for the language monitor's calls
// (arguments and results), one for the debug lines of the host's process.
#pragma once

#include <windows.h>

#include <string>

#include "shared/module_lock.h"
#include "shared/win/utf8.h"

namespace qhost {

// A text file written a line at a time (UTF-8), from any thread. Without a
// path it takes lines and drops them.
class LogFile {
 public:
  LogFile() = default;
  ~LogFile();
  LogFile(const LogFile&) = delete;
  LogFile& operator=(const LogFile&) = delete;

  // Creates (or empties) the file.
  bool Open(const std::wstring& path);
  void Line(const std::string& text);

 private:
  plat::ModuleLock lock_;
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

// While it lives, every debug line of this process (OutputDebugString, so
// the loaded monitor's too) is also written to `log`.
class DebugLines {
 public:
  explicit DebugLines(LogFile* log);
  ~DebugLines();
  DebugLines(const DebugLines&) = delete;
  DebugLines& operator=(const DebugLines&) = delete;

 private:
  void* handler_ = nullptr;
};

using qwin::Utf8;

}  // namespace qhost
