// The device-removal library's device walk over a device-list seam, the
// update's result codes and the installed INF name handed back to callers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qsetup {

// The devices of all classes, by index in list order.
class DeviceList {
 public:
  enum class Ids { kRead, kUnreadable, kEnd };
  virtual ~DeviceList() = default;
  // The device's hardware-id property (zero-ended strings ended by an empty
  // one); kEnd past the last device.
  virtual Ids HardwareIds(std::size_t index, std::string* multiSz) = 0;
  // Removes the device; false when it could not.
  virtual bool Remove(std::size_t index) = 0;
};

// Removes every device one of whose hardware ids equals `id` whole,
// ignoring case; a device that cannot be read or removed does not stop the
// walk. 1 when at least one was removed; 0 otherwise and for a blank id.
int RemoveDevicesWithId(DeviceList& devices, std::string_view id);

// What the driver update answers its caller.
enum UpdateResult : std::uint32_t {
  kUpdateFailed = 0xFFFF,
  kUpdateFileNotFound = 1,
  kUpdateNoDevice = 2,
  kUpdateBadFlags = 3,
  kUpdateDone = 4,
};

// The result for the system's update call: `ok` and, when it failed, its
// error code.
UpdateResult UpdateResultOf(bool ok, std::uint32_t error);

// The out buffer for the installed INF's name holds this many bytes, the
// terminator included.
constexpr std::size_t kInstalledNameBytes = 260;

// Copies the installed INF's name into `out` (kInstalledNameBytes; null:
// nothing to copy). False, and nothing written, when it does not fit.
bool CopyInstalledName(std::string_view name, char* out);

}  // namespace qsetup
