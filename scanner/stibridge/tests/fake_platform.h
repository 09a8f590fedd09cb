// The bridge's kernel objects for its logic tests: named mutexes kept in a
// set, events recorded when signalled.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "scanner/stibridge/core/sti_service.h"

namespace stibridge_test {

class FakePlatform : public stibridge::BridgePlatform {
 public:
  std::set<std::string> mutexes;  // names of the mutexes that exist
  std::vector<void*> signalled;
  int created = 0;

  std::string LowerAnsi(const std::u16string& text, std::size_t maxChars) override {
    std::string out;
    for (char16_t c : text) {
      if (out.size() == maxChars) break;
      out.push_back(c >= u'A' && c <= u'Z' ? static_cast<char>(c - u'A' + 'a') : static_cast<char>(c));
    }
    return out;
  }
  void* CreateNamedMutex(const std::string& name) override {
    ++created;
    return const_cast<std::string*>(&*mutexes.insert(name).first);
  }
  void CloseMutex(void* mutex) override {
    const std::string name = *static_cast<std::string*>(mutex);
    mutexes.erase(name);
  }
  void SignalEvent(void* event) override { signalled.push_back(event); }
};

}  // namespace stibridge_test
