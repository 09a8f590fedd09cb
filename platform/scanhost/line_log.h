// The host stand-in's log: one line per event, written whole. The panel's
// thread and the command window's timer both write to it, and a test reads
// the file line by line.
#pragma once

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <string>

namespace scanhost {

class LineLog {
 public:
  LineLog();
  ~LineLog();
  LineLog(const LineLog&) = delete;
  LineLog& operator=(const LineLog&) = delete;

  // Opens (empties) the file; false when it cannot be made.
  bool Open(const std::string& path);
  // Appends one line: the text and its line end in one write, so a line
  // of another thread never lands inside it.
  void Line(const char* format, ...);
  void LineV(const char* format, va_list args);

 private:
  CRITICAL_SECTION lock_;
  std::FILE* file_ = nullptr;
};

}  // namespace scanhost
