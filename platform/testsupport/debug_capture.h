// Test helper: collects the debug lines written while it lives, from the test
// program's own code and, on Windows, from every loaded module.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

class DebugCapture {
 public:
  DebugCapture();
  ~DebugCapture();
  DebugCapture(const DebugCapture&) = delete;
  DebugCapture& operator=(const DebugCapture&) = delete;

  std::vector<std::string> Lines() const;
  // True when some line equals `line` exactly.
  bool Has(const std::string& line) const;
  // True when some line contains `text`.
  bool Contains(const std::string& text) const;
  void Clear();
  // All lines joined, for failure messages.
  std::string Text() const;
};

}  // namespace testsupport
