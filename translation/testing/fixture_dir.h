// Test helper: a fresh folder of fixture files, removed when the test ends.
#pragma once

#include <string>

namespace trtest {

class FixtureDir {
 public:
  FixtureDir();
  ~FixtureDir();
  FixtureDir(const FixtureDir&) = delete;
  FixtureDir& operator=(const FixtureDir&) = delete;

  // Writes bytes to name (a relative path; folders are created).
  void Write(const std::string& name, const std::string& bytes) const;
  // Full path of name, with the platform's separator.
  std::string Path(const std::string& name) const;
  const std::string& root() const { return root_; }

 private:
  std::string root_;
};

// UTF-16LE with the byte-order mark, from UTF-16 text.
std::string Utf16File(const std::u16string& text);

}  // namespace trtest
