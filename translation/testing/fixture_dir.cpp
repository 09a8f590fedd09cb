// Test helper: a fresh folder of fixture files (see fixture_dir.h).
#include "translation/testing/fixture_dir.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace trtest {
namespace fs = std::filesystem;

// Gives a test its own folder under the system's temporary directory: the constructor creates it,
// Write fills it, and the destructor deletes it with its contents. Names pass through
// make_preferred, so "sub/it.ini" becomes "sub\it.ini" on Windows. The serial number separates
// folders made within one process.
FixtureDir::FixtureDir() {
  static std::atomic<int> serial{0};
  auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  // Test programs of several locales run at once: the random part keeps
  // their folders apart.
  fs::path dir = fs::temp_directory_path() / ("trfix-" + std::to_string(stamp) + "-" + std::to_string(std::random_device{}()) +
                                              "-" + std::to_string(serial.fetch_add(1)));
  fs::create_directories(dir);
  root_ = fs::absolute(dir).make_preferred().string();
}

FixtureDir::~FixtureDir() {
  // With an error code, remove_all reports a failure instead of throwing, which in a destructor
  // would end the program.
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void FixtureDir::Write(const std::string& name, const std::string& bytes) const {
  fs::path path = fs::path(root_) / fs::path(name).make_preferred();
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write fixture " + path.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string FixtureDir::Path(const std::string& name) const {
  return (fs::path(root_) / fs::path(name).make_preferred()).string();
}

std::string Utf16File(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t c : text) {
    // Low byte first, to match the FF FE mark: U+5370 becomes 70 53.
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

}  // namespace trtest
