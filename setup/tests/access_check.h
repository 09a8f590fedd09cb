// Test helper: the access entries of a file, by group.
#pragma once

#include <string>
#include <vector>

namespace setuptest {

struct AccessEntry {
  std::string sid;  // "S-1-5-32-545"
  unsigned type = 0;
  unsigned flags = 0;
  unsigned mask = 0;
};

// The entries of the object's access list; `has_list` false for none.
std::vector<AccessEntry> AccessEntries(const std::string& path, bool* has_list = nullptr);
// The entries that name Users or Power Users.
std::vector<AccessEntry> UserEntries(const std::string& path);
// A folder whose list lets Everyone in.
void MakeOpenFolder(const std::string& path);

}  // namespace setuptest
