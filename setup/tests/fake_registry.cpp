// A registry tree in memory for the removal walks.
#include "setup/tests/fake_registry.h"

namespace qsetup {
namespace {

// Every descendant of `path` sorts between these two bounds ('\\' + 1 is ']').
std::string Below(const std::string& path) { return path + "\\"; }
std::string Beyond(const std::string& path) { return path + "]"; }

}  // namespace

// Walks the backslashes from the left, so "A\B\C" adds "A", then "A\B", then the whole path after
// the loop. A key that is already there keeps its values, because operator[] creates an entry just
// when it is missing.
void FakeRegistry::AddKey(const std::string& path) {
  for (std::size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
    keys_[path.substr(0, at)];
  }
  keys_[path];
}

void FakeRegistry::SetValue(const std::string& path, const std::string& name, const std::string& bytes) {
  AddKey(path);
  keys_[path][name] = bytes;
}

bool FakeRegistry::SubkeyNames(const std::string& path, std::vector<std::string>* names) {
  if (!Has(path)) return false;
  names->clear();
  const std::string prefix = Below(path);
  for (auto it = keys_.lower_bound(prefix); it != keys_.end() && it->first < Beyond(path); ++it) {
    const std::string rest = it->first.substr(prefix.size());
    // A deeper descendant is passed over: below "A", the key "A\B\C" leaves "B\C". Its parent
    // "A\B" has an entry of its own, since AddKey adds each level, and is listed from that.
    if (rest.find('\\') != std::string::npos) continue;
    if (names->size() == listLimit) break;
    names->push_back(rest);
  }
  return true;
}

bool FakeRegistry::ReadValue(const std::string& path, const char* name, std::size_t maxBytes,
                             std::string* bytes) {
  const auto key = keys_.find(path);
  if (key == keys_.end()) return false;
  const auto value = key->second.find(name);
  // A value longer than maxBytes fails as a missing one does, and *bytes stays as it was.
  if (value == key->second.end() || value->second.size() > maxBytes) return false;
  *bytes = value->second;
  return true;
}

bool FakeRegistry::DeleteKey(const std::string& path) {
  const auto key = keys_.find(path);
  if (key == keys_.end()) return false;
  // The map is sorted, so looking at one entry is enough: if the first key from this bound on is
  // not a descendant, there is none.
  const auto below = keys_.lower_bound(Below(path));
  if (below != keys_.end() && below->first < Beyond(path)) return false;
  keys_.erase(key);
  return true;
}

}  // namespace qsetup
