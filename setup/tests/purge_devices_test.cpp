// The removal library's device walk, update results and installed name.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "setup/core/purge_devices.h"

namespace qsetup {
namespace {

using namespace std::string_literals;

// Runs the device removal, the mapping of update results and the copying of an installed INF name
// on data in memory. FakeDevices plays the device set: it answers for the hardware ids by index
// until it reports kEnd, and Remove just marks an entry, so indexes do not shift and Removed()
// lines up with the list Devices() built. The two later tests call plain functions and need no
// device set.
class FakeDevices : public DeviceList {
 public:
  struct Device {
    std::string ids;  // empty: the property cannot be read
    bool removable = true;
    bool removed = false;
  };
  std::vector<Device> devices;

  Ids HardwareIds(std::size_t index, std::string* multiSz) override {
    if (index >= devices.size()) return Ids::kEnd;
    // Unreadable is not the end: the device at index 4 must still be reached after the unreadable
    // one at index 2.
    if (devices[index].ids.empty()) return Ids::kUnreadable;
    *multiSz = devices[index].ids;
    return Ids::kRead;
  }
  bool Remove(std::size_t index) override {
    if (!devices[index].removable) return false;
    devices[index].removed = true;
    return true;
  }
  std::vector<bool> Removed() const {
    std::vector<bool> removed;
    for (const Device& d : devices) removed.push_back(d.removed);
    return removed;
  }
};

FakeDevices Devices() {
  FakeDevices set;
  set.devices = {
      {"USB\\VID_ABCD&PID_0001&REV_0100\0USB\\VID_ABCD&PID_0001\0\0"s},
      {"USB\\VID_ABCD&PID_0001&REV_0100\0\0"s},  // only a longer id
      {""},                                       // unreadable
      {"USB\\VID_ABCD&PID_0001\0\0"s, false},    // will not go
      {"usb\\VID_abcd&pid_0001\0\0"s},
  };
  return set;
}

TEST(PurgeDevices, WholeIdsIgnoringCaseAreRemovedAndTheWalkGoesOn) {
  FakeDevices set = Devices();
  // Indexes 0 and 4 are both removed and the result is still 1, so it is a flag and not a count.
  EXPECT_EQ(1, RemoveDevicesWithId(set, "usb\\vid_abcd&pid_0001"));
  EXPECT_EQ((std::vector<bool>{true, false, false, false, true}), set.Removed());

  FakeDevices none = Devices();
  // The start of an id is no match, and neither is a blank.
  EXPECT_EQ(0, RemoveDevicesWithId(none, "USB\\VID_ABCD"));
  EXPECT_EQ(0, RemoveDevicesWithId(none, " "));
  EXPECT_EQ((std::vector<bool>(5, false)), none.Removed());

  FakeDevices stuck;
  stuck.devices = {{"USB\\VID_ABCD&PID_0001\0\0"s, false}};
  EXPECT_EQ(0, RemoveDevicesWithId(stuck, "USB\\VID_ABCD&PID_0001")) << "nothing was removed";
}

TEST(PurgeDevices, UpdateResultsFollowTheSystemsError) {
  const struct {
    bool ok;
    std::uint32_t error;
    UpdateResult result;
  } cases[] = {
      {true, 0, kUpdateDone},          {true, 2, kUpdateDone},
      {false, 2, kUpdateFileNotFound}, {false, 0xE000020Bu, kUpdateNoDevice},
      {false, 1004, kUpdateBadFlags},  {false, 3, kUpdateFailed},
      {false, 0, kUpdateFailed},
  };
  // A success ignores the error value: {true, 2} is done, while {false, 2} is file not found.
  for (const auto& c : cases) EXPECT_EQ(c.result, UpdateResultOf(c.ok, c.error)) << c.error;
}

TEST(PurgeDevices, InstalledNameFitsItsBufferOrIsNotWritten) {
  // The extra byte lies past the buffer and shows a write beyond its end.
  char out[kInstalledNameBytes + 1];
  std::memset(out, 'x', sizeof out);
  EXPECT_TRUE(CopyInstalledName("C:\\WINNT\\inf\\oem3.inf", out));
  EXPECT_STREQ("C:\\WINNT\\inf\\oem3.inf", out);

  // This length plus the terminator fills the buffer exactly.
  const std::string longest(kInstalledNameBytes - 1, 'n');
  EXPECT_TRUE(CopyInstalledName(longest, out));
  EXPECT_EQ(longest, out);
  EXPECT_EQ('x', out[kInstalledNameBytes]);

  std::memset(out, 'x', sizeof out);
  EXPECT_FALSE(CopyInstalledName(std::string(kInstalledNameBytes, 'n'), out));
  EXPECT_EQ(std::string(sizeof out, 'x'), std::string(out, sizeof out));
  // Without a buffer there is nothing to write, which counts as success.
  EXPECT_TRUE(CopyInstalledName("oem3.inf", nullptr));
}

}  // namespace
}  // namespace qsetup
