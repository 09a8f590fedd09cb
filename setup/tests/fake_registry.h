// A registry tree in memory for the removal walks: keys by path, values by
// name, deletion only of keys without subkeys (as the system does).
#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "setup/core/purge_walk.h"

namespace qsetup {

class FakeRegistry : public RegistryTree {
 public:
  // Adds the key and every key above it.
  void AddKey(const std::string& path);
  void SetValue(const std::string& path, const std::string& name, const std::string& bytes);
  bool Has(const std::string& path) const { return keys_.count(path) != 0; }
  std::size_t KeyCount() const { return keys_.size(); }
  // Lists at most this many names per call, as a registry that changes
  // while it is walked would.
  std::size_t listLimit = static_cast<std::size_t>(-1);

  bool SubkeyNames(const std::string& path, std::vector<std::string>* names) override;
  bool KeyExists(const std::string& path) override { return Has(path); }
  bool ReadValue(const std::string& path, const char* name, std::size_t maxBytes, std::string* bytes) override;
  bool DeleteKey(const std::string& path) override;

 private:
  std::map<std::string, std::map<std::string, std::string>> keys_;
};

}  // namespace qsetup
