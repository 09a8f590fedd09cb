// The fake system sources of the search's rule tests.
#include "scanner/targetapp/tests/fake_sources.h"

namespace targetapp_test {

using targetapp::QueryResult;

// Answers the search's questions about printers, registry, win.ini, environment and paths from
// plain members that the test fills in. Lookups that can fail return false or a QueryResult other
// than kFound and leave their outputs as they were. The capacity arguments stand for the caller's
// buffer sizes, so the limits can be tested too.
bool FakeSources::ListPrinters(std::vector<targetapp::PrinterEntry>* out) {
  if (!printersReadable) return false;
  *out = printers;
  return true;
}

bool FakeSources::DefaultPrinter(std::string* name) {
  if (!hasDefault) return false;
  *name = defaultPrinter;
  return true;
}

QueryResult FakeSources::QueryValue(const char* key, const char* valueName, std::size_t capacity,
                                    targetapp::ValueType* type, std::string* bytes) {
  auto k = registry.find(key);
  if (k == registry.end()) return QueryResult::kNoKey;
  auto v = k->second.find(valueName ? valueName : "");
  if (v == k->second.end()) return QueryResult::kNoValue;
  // Exactly capacity bytes still fit; a terminator counts when it was stored with the value.
  if (v->second.bytes.size() > capacity) return QueryResult::kTooLong;
  *type = v->second.type;
  *bytes = v->second.bytes;
  return QueryResult::kFound;
}

std::string FakeSources::ProfileString(const char* section, const char* key, const char* fallback,
                                       std::size_t capacity) {
  auto it = profile.find({section, key});
  std::string value = it == profile.end() ? fallback : it->second;
  // One character is kept back for the terminator: capacity 4 cuts "abcdef" to "abc".
  return value.substr(0, capacity - 1);
}

bool FakeSources::ExpandEnvironment(const std::string& text, std::size_t capacity, std::string* out) {
  std::string result;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t end = text[i] == '%' ? text.find('%', i + 1) : std::string::npos;
    // An unknown name is not skipped whole: its '%' is copied and the scan goes on one character
    // later. With only B set, "%A%B%" becomes "%A" followed by B's value.
    auto var = end == std::string::npos ? environment.end() : environment.find(text.substr(i + 1, end - i - 1));
    if (var != environment.end()) {
      result += var->second;
      i = end + 1;
    } else {
      result += text[i++];
    }
  }
  // A result as long as capacity fails, since the terminator would not fit.
  if (result.size() >= capacity) return false;
  *out = result;
  return true;
}

bool FakeSources::LongPathName(const std::string& path, std::size_t capacity, std::string* out) {
  if (longPaths.count(path) == 0 || path.size() >= capacity) return false;
  *out = path;
  return true;
}

void FakeSources::LowerCase(std::string* text) {
  for (char& c : *text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
}

}  // namespace targetapp_test
