// The device-removal library's registry walks (device keys under Enum, the
// Image class keys, whole-tree deletion) over a registry seam, so the same
// walks run on the system's registry and on a tree in memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qsetup {

// Keys below one root (HKEY_LOCAL_MACHINE), named by paths with
// backslashes.
class RegistryTree {
 public:
  virtual ~RegistryTree() = default;
  // The names of the key's subkeys in enumeration order; false when the key
  // cannot be opened for enumerating.
  virtual bool SubkeyNames(const std::string& path, std::vector<std::string>* names) = 0;
  // True when the key can be opened for reading.
  virtual bool KeyExists(const std::string& path) = 0;
  // The bytes of the key's value `name`; false when the key or the value is
  // missing or the value is longer than `maxBytes`.
  virtual bool ReadValue(const std::string& path, const char* name, std::size_t maxBytes,
                         std::string* bytes) = 0;
  // Deletes a key that has no subkeys left; false when it could not.
  virtual bool DeleteKey(const std::string& path) = 0;
};

// The most bytes read of a value compared with a match text.
constexpr std::size_t kMaxMatchValueBytes = 256;

// The Image class keys: "System\CurrentControlSet\Services\Class\Image\0000"
// and on.
constexpr const char* kImageClassPath = "System\\CurrentControlSet\\Services\\Class\\Image";

// Deletes everything below `path` and, with `deleteItself`, the key itself.
// Enumerates again until no subkey is left (or a round deletes nothing), so
// keys of any width go. False when the key cannot be opened, or it was to be
// deleted and was not.
bool DeleteRegTree(RegistryTree& tree, const std::string& path, bool deleteItself);

// True when the key's "HardwareID", upper-cased, contains `text`.
bool HardwareIdMatches(RegistryTree& tree, const std::string& path, std::string_view text);

// Walks the keys below `path`, deepest first, and deletes every key one of
// whose subkeys has a matching "HardwareID" (an Enum\<bus>\<device> key goes
// whole, with all its instances). Sets `*deleted` when something was
// deleted. False when the key cannot be opened.
bool PurgeEnumTree(RegistryTree& tree, const std::string& path, std::string_view text, bool* deleted);

// The Windows 9x device purge: the "Enum" walk; true when something was
// deleted. A blank text deletes nothing.
bool PurgeDevices9x(RegistryTree& tree, std::string_view text);

// Deletes the Image class keys whose "MatchingDeviceId", upper-cased,
// contains `text`, from 0000 up to the first missing number. False (nothing
// deleted) for a blank text, otherwise true.
bool RemoveImageKeys9x(RegistryTree& tree, std::string_view text);

}  // namespace qsetup
