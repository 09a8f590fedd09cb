// The device-removal library's registry walks over the registry seam.
#include "setup/core/purge_walk.h"

#include <cstdio>

#include "setup/core/purge_match.h"

namespace qsetup {
namespace {

std::string Child(const std::string& path, const std::string& name) { return path + "\\" + name; }

}  // namespace

bool DeleteRegTree(RegistryTree& tree, const std::string& path, bool deleteItself) {
  std::vector<std::string> names;
  if (!tree.SubkeyNames(path, &names)) return false;
  // A key may hold more subkeys than one round lists, and deleting shifts the
  // enumeration: list again until none is left or nothing more will go.
  while (!names.empty()) {
    bool progress = false;
    for (const std::string& name : names) {
      const std::string child = Child(path, name);
      DeleteRegTree(tree, child, false);
      progress = tree.DeleteKey(child) || progress;
    }
    if (!progress || !tree.SubkeyNames(path, &names)) break;
  }
  return !deleteItself || tree.DeleteKey(path);
}

bool HardwareIdMatches(RegistryTree& tree, const std::string& path, std::string_view text) {
  std::string value;
  if (!tree.ReadValue(path, "HardwareID", kMaxMatchValueBytes, &value)) return false;
  return UpperCaseValueContains(value, text);
}

bool PurgeEnumTree(RegistryTree& tree, const std::string& path, std::string_view text, bool* deleted) {
  std::vector<std::string> names;
  if (!tree.SubkeyNames(path, &names)) return false;
  for (const std::string& name : names) {
    const std::string child = Child(path, name);
    PurgeEnumTree(tree, child, text, deleted);
    if (HardwareIdMatches(tree, child, text)) {
      // The whole key goes with this instance; its other subkeys are gone
      // with it.
      DeleteRegTree(tree, path, true);
      *deleted = true;
      break;
    }
  }
  return true;
}

bool PurgeDevices9x(RegistryTree& tree, std::string_view text) {
  if (IsBlankText(text)) return false;
  bool deleted = false;
  PurgeEnumTree(tree, "Enum", text, &deleted);
  return deleted;
}

bool RemoveImageKeys9x(RegistryTree& tree, std::string_view text) {
  if (IsBlankText(text)) return false;
  for (unsigned n = 0; n <= 9999; ++n) {
    char number[8];
    std::snprintf(number, sizeof number, "%04u", n);
    const std::string path = Child(kImageClassPath, number);
    if (!tree.KeyExists(path)) break;
    std::string value;
    if (tree.ReadValue(path, "MatchingDeviceId", kMaxMatchValueBytes, &value) &&
        UpperCaseValueContains(value, text)) {
      DeleteRegTree(tree, path, true);
    }
  }
  return true;
}

}  // namespace qsetup
