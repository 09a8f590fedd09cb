// The device-removal library's device walk, update results and name copy.
#include "setup/core/purge_devices.h"

#include <cstring>

#include "setup/core/purge_match.h"

namespace qsetup {
namespace {

constexpr std::uint32_t kErrorFileNotFound = 2;
constexpr std::uint32_t kErrorInvalidFlags = 1004;
constexpr std::uint32_t kErrorNoSuchDevinst = 0xE000020Bu;

}  // namespace

int RemoveDevicesWithId(DeviceList& devices, std::string_view id) {
  // A blank id names no device, so the walk is not begun.
  if (IsBlankText(id)) return 0;
  int result = 0;
  std::string ids;
  // The index moves on after a removal as well, so the list must keep the later devices at their
  // positions during the walk.
  for (std::size_t index = 0;; ++index) {
    const DeviceList::Ids read = devices.HardwareIds(index, &ids);
    if (read == DeviceList::Ids::kEnd) break;
    // The order matters: `ids` is looked at only after a successful read, and Remove is reached
    // only on a match.
    if (read == DeviceList::Ids::kRead && HardwareIdListHas(ids, id) && devices.Remove(index)) result = 1;
  }
  return result;
}

UpdateResult UpdateResultOf(bool ok, std::uint32_t error) {
  if (ok) return kUpdateDone;
  // The system's codes become the small numbers callers know: error 2 gives 1, error 1004 gives 3,
  // and a code not listed gives 0xFFFF.
  switch (error) {
    case kErrorFileNotFound: return kUpdateFileNotFound;
    case kErrorNoSuchDevinst: return kUpdateNoDevice;
    case kErrorInvalidFlags: return kUpdateBadFlags;
    default: return kUpdateFailed;
  }
}

bool CopyInstalledName(std::string_view name, char* out) {
  // Tested before the null check, so a null `out` still learns whether the name would fit; 259
  // characters is the longest that does.
  if (name.size() >= kInstalledNameBytes) return false;
  if (out) {
    std::memcpy(out, name.data(), name.size());
    out[name.size()] = '\0';
  }
  return true;
}

}  // namespace qsetup
