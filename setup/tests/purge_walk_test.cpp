// The removal library's registry walks on a registry in memory.
#include <gtest/gtest.h>

#include <string>

#include "setup/core/purge_walk.h"
#include "setup/tests/fake_registry.h"

namespace qsetup {
namespace {

using namespace std::string_literals;

// Two instances of the device, one other device on the same bus, one on
// another bus.
FakeRegistry EnumTree() {
  // Below Enum come three levels: bus, device and instance. The text is looked for in the
  // instance's HardwareID, but the device key above it is what gets deleted.
  FakeRegistry reg;
  reg.SetValue("Enum\\USB\\VID_1234&PID_0002\\5&1", "HardwareID", "usb\\vid_1234&pid_0002\0\0"s);
  // A subkey below the instance, so that deleting the device key has to go deeper than one level.
  reg.AddKey("Enum\\USB\\VID_1234&PID_0002\\5&1\\Device Parameters");
  reg.SetValue("Enum\\USB\\VID_1234&PID_0002\\5&2", "HardwareID", "USB\\VID_1234&PID_0002\0\0"s);
  reg.SetValue("Enum\\USB\\VID_9999&PID_0001\\1", "HardwareID", "USB\\VID_9999&PID_0001\0\0"s);
  reg.SetValue("Enum\\ROOT\\PRINTER\\0000", "HardwareID", "ROOT\\PRINTER\0\0"s);
  return reg;
}

TEST(PurgeWalk, DeviceKeyGoesWholeWhenAnInstanceMatches) {
  FakeRegistry reg = EnumTree();
  // The first instance stores its id in lower case and still matches, because values are
  // upper-cased before the comparison. The bus key stays even though one of its devices is gone.
  EXPECT_TRUE(PurgeDevices9x(reg, "VID_1234"));
  EXPECT_FALSE(reg.Has("Enum\\USB\\VID_1234&PID_0002"));
  EXPECT_TRUE(reg.Has("Enum\\USB\\VID_9999&PID_0001\\1"));
  EXPECT_TRUE(reg.Has("Enum\\ROOT\\PRINTER\\0000"));
  EXPECT_TRUE(reg.Has("Enum\\USB"));

  EXPECT_FALSE(PurgeDevices9x(reg, "VID_1234")) << "nothing left to delete";
}

TEST(PurgeWalk, LowerCaseOrBlankTextsDeleteNothing) {
  for (const char* text : {"vid_1234", "", " "}) {
    FakeRegistry reg = EnumTree();
    const std::size_t keys = reg.KeyCount();
    EXPECT_FALSE(PurgeDevices9x(reg, text)) << '"' << text << '"';
    EXPECT_EQ(keys, reg.KeyCount()) << '"' << text << '"';
  }
  FakeRegistry reg = EnumTree();
  EXPECT_FALSE(PurgeDevices9x(reg, "VID_0000"));
  FakeRegistry empty;
  EXPECT_FALSE(PurgeDevices9x(empty, "VID_1234")) << "no Enum key";
}

TEST(PurgeWalk, ValuesLongerThanTheReadBufferDoNotMatch) {
  FakeRegistry reg;
  // The text stands at the very start, so a value cut off at the buffer size would match; a value
  // that does not fit has to count as not read.
  reg.SetValue("Enum\\USB\\DEV\\1", "HardwareID", "VID_1234" + std::string(kMaxMatchValueBytes, 'x'));
  EXPECT_FALSE(PurgeDevices9x(reg, "VID_1234"));
  EXPECT_TRUE(reg.Has("Enum\\USB\\DEV\\1"));
}

TEST(PurgeWalk, WideAndDeepTreesAreDeletedWhole) {
  // An Enum device key with 120 instances, the last one matching.
  FakeRegistry reg;
  for (int i = 0; i < 120; ++i) {
    // The names run from 1000 to 1119 and the match is in the last, so the walk has to pass 119
    // other instances first.
    reg.SetValue("Enum\\USB\\DEV\\" + std::to_string(1000 + i), "HardwareID", i == 119 ? "VID_1234"s : "OTHER"s);
  }
  EXPECT_TRUE(PurgeDevices9x(reg, "VID_1234"));
  EXPECT_FALSE(reg.Has("Enum\\USB\\DEV"));

  // Three levels of 60 subkeys, listed at most 51 at a time.
  FakeRegistry deep;
  for (int a = 0; a < 60; ++a) {
    for (int b = 0; b < 60; ++b) {
      for (int c = 0; c < 60; ++c) {
        deep.AddKey("T\\" + std::to_string(a) + "\\" + std::to_string(b) + "\\" + std::to_string(c));
      }
    }
  }
  deep.AddKey("U");
  // With 60 subkeys and 51 per listing, one pass over a key leaves 9 behind; the deletion has to
  // list again until nothing is left.
  deep.listLimit = 51;
  EXPECT_TRUE(DeleteRegTree(deep, "T", true));
  EXPECT_EQ(1u, deep.KeyCount());
  EXPECT_TRUE(deep.Has("U"));
}

TEST(PurgeWalk, DeleteRegTreeReportsWhatItCouldNotDo) {
  FakeRegistry reg;
  reg.AddKey("K\\A");
  EXPECT_FALSE(DeleteRegTree(reg, "Missing", true));
  // With false as the last argument the subkeys go and the key itself stays.
  EXPECT_TRUE(DeleteRegTree(reg, "K", false));
  EXPECT_TRUE(reg.Has("K"));
  EXPECT_FALSE(reg.Has("K\\A"));
  EXPECT_TRUE(DeleteRegTree(reg, "K", true));
  EXPECT_FALSE(reg.Has("K"));
}

TEST(PurgeWalk, ImageKeysStopAtTheFirstMissingNumber) {
  FakeRegistry reg;
  const std::string image = kImageClassPath;
  reg.SetValue(image + "\\0000", "MatchingDeviceId", "usb\\vid_1234&pid_0003\0"s);
  reg.AddKey(image + "\\0000\\Settings");
  reg.SetValue(image + "\\0001", "MatchingDeviceId", "USB\\VID_9999\0"s);
  reg.SetValue(image + "\\0002", "MatchingDeviceId", "USB\\VID_1234&PID_0003\0"s);
  reg.SetValue(image + "\\0004", "MatchingDeviceId", "USB\\VID_1234&PID_0003\0"s);  // after the gap

  const std::size_t keys = reg.KeyCount();
  EXPECT_FALSE(RemoveImageKeys9x(reg, " "));
  EXPECT_EQ(keys, reg.KeyCount());

  // The walk reads 0000, 0001 and 0002 and ends at the missing 0003, so 0004 stays although it
  // matches. Neither deleting 0000 nor the mismatch at 0001 may end it early.
  EXPECT_TRUE(RemoveImageKeys9x(reg, "VID_1234"));
  EXPECT_FALSE(reg.Has(image + "\\0000"));
  EXPECT_TRUE(reg.Has(image + "\\0001"));
  EXPECT_FALSE(reg.Has(image + "\\0002"));
  EXPECT_TRUE(reg.Has(image + "\\0004"));

  FakeRegistry empty;
  // Finding no image keys at all is still a success, unlike a blank text, which gives false.
  EXPECT_TRUE(RemoveImageKeys9x(empty, "VID_1234"));
}

}  // namespace
}  // namespace qsetup
