/*
 * Formats a line in memory and then writes and flushes it under one lock, so lines of several
 * threads stay whole; without an open file, lines are dropped.
 */
#include "platform/scanhost/line_log.h"

#include <vector>

namespace scanhost {

LineLog::LineLog() { InitializeCriticalSection(&lock_); }

LineLog::~LineLog() {
  if (file_ != nullptr) std::fclose(file_);
  DeleteCriticalSection(&lock_);
}

bool LineLog::Open(const std::string& path) {
  EnterCriticalSection(&lock_);
  if (file_ != nullptr) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "wb");
  const bool open = file_ != nullptr;
  LeaveCriticalSection(&lock_);
  return open;
}

void LineLog::Line(const char* format, ...) {
  va_list args;
  va_start(args, format);
  LineV(format, args);
  va_end(args);
}

void LineLog::LineV(const char* format, va_list args) {
  va_list measure;
  // Measuring uses up a va_list, so it gets a copy and args stays fresh for the second pass.
  va_copy(measure, args);
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) return;
  std::vector<char> text(static_cast<std::size_t>(length) + 2);
  std::vsnprintf(text.data(), text.size(), format, args);
  // The line end replaces the terminator: "abc" becomes four written bytes.
  text[static_cast<std::size_t>(length)] = '\n';
  EnterCriticalSection(&lock_);
  if (file_ != nullptr) {
    std::fwrite(text.data(), 1, static_cast<std::size_t>(length) + 1, file_);
    std::fflush(file_);
  }
  LeaveCriticalSection(&lock_);
}

}  // namespace scanhost
