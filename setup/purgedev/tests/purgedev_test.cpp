// PurgeDev.dll under Wine: devices registered through SetupAPI, INF folders
// and 9x keys made by the test, INF pre-installation and the driver update
// through the stand-in new-device library.
#include <windows.h>
#include <setupapi.h>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "setup/purgedev/purgedev_api.h"
#include "setup/purgedev/tests/purgedev_fixture.h"
#include "shared/win/proc_lookup.h"

namespace {

using purgedevtest::Exists;
using purgedevtest::Library;
using purgedevtest::WriteText;

// How many devices of all classes carry this hardware id (exact text).
int DevicesWithId(const std::string& id) {
  // Without DIGCF_PRESENT the set also holds devices that are registered but not attached, as the
  // ones these tests register are.
  HDEVINFO set = SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
  // No count can be -1, so a failed listing fails the caller's comparison, even one that expects
  // 0.
  if (set == INVALID_HANDLE_VALUE) return -1;
  int count = 0;
  SP_DEVINFO_DATA device = {};
  device.cbSize = sizeof device;
  for (DWORD i = 0; SetupDiEnumDeviceInfo(set, i, &device); ++i) {
    // The zeroed buffer and the two bytes held back leave an empty string at the end of the list,
    // on which the walk below stops.
    char ids[1024] = {};
    if (!SetupDiGetDeviceRegistryPropertyA(set, &device, SPDRP_HARDWAREID, nullptr, reinterpret_cast<BYTE*>(ids),
                                           sizeof ids - 2, nullptr)) {
      continue;
    }
    // The ids lie one after another, each with its own terminator: "A\0B\0\0" gives A, then B,
    // then the empty string that ends the loop. The comparison takes a whole id and heeds case.
    for (const char* p = ids; *p; p += strlen(p) + 1) {
      if (id == p) ++count;
    }
  }
  SetupDiDestroyDeviceInfoList(set);
  return count;
}

// GoogleTest makes a new object for each test, so the library is loaded before SetUp and released
// only after TearDown has cleaned up.
class PurgeDevTest : public ::testing::Test {
 protected:
  // Cleans up before the test as well, since a run that was broken off never reached its TearDown
  // and its devices would upset the counts.
  void SetUp() override {
    purgedevtest::RemoveTestDevices();
    purgedevtest::RemoveStoreInfsContaining("QTEST\\");
    ASSERT_TRUE(dll_.get()) << "PurgeDev.dll not loaded";
  }
  void TearDown() override {
    purgedevtest::RemoveTestDevices();
    purgedevtest::RemoveStoreInfsContaining("QTEST\\");
  }
  // ASSERT_ macros need a void function, so a missing export is recorded as a failure and null is
  // returned. A test that must stop there asserts on the pointer itself.
  template <typename Fn>
  Fn Get(const char* name) {
    Fn fn = qwin::ProcAddress<Fn>(dll_.get(), name);
    EXPECT_NE(fn, nullptr) << name;
    return fn;
  }
  Library dll_{"PurgeDev.dll"};
};

TEST_F(PurgeDevTest, PurgeDevNTRemovesWholeIdsIgnoringCase) {
  ASSERT_TRUE(purgedevtest::RegisterDevice({"USB\\VID_ABCD&PID_0001&REV_0100", "USB\\VID_ABCD&PID_0001"}));
  ASSERT_TRUE(purgedevtest::RegisterDevice({"USB\\VID_ABCD&PID_0001&REV_0100"}));
  // Two matching devices one after the other: removing the first must not
  // make the walk pass over the second.
  ASSERT_TRUE(purgedevtest::RegisterDevice({"USB\\VID_ABCD&PID_0001"}));
  // The first device matches by its second id and the third by its only one. The middle device is
  // not counted, although its id begins with the same text.
  ASSERT_EQ(DevicesWithId("USB\\VID_ABCD&PID_0001"), 2);
  auto purge = Get<PFN_PurgeDevNT>("PurgeDevNT");
  ASSERT_TRUE(purge);

  // Two devices go but the result is 1: it tells that something was removed, not how many. The
  // lower-case text shows that case is ignored.
  EXPECT_EQ(purge("usb\\vid_abcd&pid_0001"), 1);
  EXPECT_EQ(DevicesWithId("USB\\VID_ABCD&PID_0001"), 0);
  // Two devices carried this id before the call. The first was removed for its other id, which
  // leaves the middle one.
  EXPECT_EQ(DevicesWithId("USB\\VID_ABCD&PID_0001&REV_0100"), 1);

  EXPECT_EQ(purge("usb\\vid_abcd&pid_0001"), 0);
  // The beginning of an id is not a match, so the remaining REV_0100 device must survive this
  // call.
  EXPECT_EQ(purge("USB\\VID_ABCD"), 0);
  EXPECT_EQ(DevicesWithId("USB\\VID_ABCD&PID_0001&REV_0100"), 1);
}

TEST_F(PurgeDevTest, BlankTextsDeleteNothingAndSaySo) {
  ASSERT_TRUE(purgedevtest::RegisterDevice({"USB\\VID_ABCD&PID_0001"}));
  const std::string dir = purgedevtest::FreshFolder("blank");
  // Every file contains the empty text, so a blank that got through to the search would delete
  // this pair.
  WriteText(dir + "\\a.inf", "[Version]\r\n");
  WriteText(dir + "\\a.PNF", "pnf");
  testsupport::DebugCapture debug;

  EXPECT_EQ(Get<PFN_PurgeDevNT>("PurgeDevNT")(""), 0);
  EXPECT_EQ(Get<PFN_PurgeDevNT>("PurgeDevNT")(nullptr), 0);
  EXPECT_EQ(Get<PFN_RMINF>("RMINF")(dir.c_str(), ""), 0);
  EXPECT_EQ(Get<PFN_RMINF>("RMINF")(dir.c_str(), " "), 0);
  // A lone comma splits into empty pieces only, which must count as no text at all.
  EXPECT_EQ(Get<PFN_RMINFEx>("RMINFEx")(dir.c_str(), ","), 0);
  EXPECT_EQ(Get<PFN_RMINFEx>("RMINFEx")(dir.c_str(), ""), 0);
  EXPECT_EQ(Get<PFN_PurgeDev9x>("PurgeDev9x")(""), 0);
  EXPECT_EQ(Get<PFN_RMImage9x>("RMImage9x")(" "), 0);

  EXPECT_EQ(DevicesWithId("USB\\VID_ABCD&PID_0001"), 1);
  EXPECT_TRUE(Exists(dir + "\\a.inf"));
  EXPECT_TRUE(Exists(dir + "\\a.PNF"));
  // The colon keeps the names apart: a message starting "RMINFEx: " does not contain "RMINF: ", so
  // each export has to report for itself.
  for (const char* where : {"PurgeDevNT", "RMINF", "RMINFEx", "PurgeDev9x", "RMImage9x"}) {
    EXPECT_TRUE(debug.Contains(std::string(where) + ": ")) << where << "\n" << debug.Text();
  }
}

// One call and the exact set of names left in the folder. The texts field is a single text for
// RMINF and a comma-separated list for RMINFEx.
struct InfCase {
  const char* name;
  bool extended;  // RMINFEx
  const char* texts;
  int result;
  std::set<std::string> left;
};

TEST_F(PurgeDevTest, RemovesMatchingInfsWithTheirPnf) {
  // The "case" row shows that contents are matched with case, and the "none" row that the result
  // is 1 even when no INF matched. In "any", Beta takes b.inf with its PNF and Gamma takes c.inf,
  // which has none.
  const InfCase cases[] = {
      {"one", false, "VID_ABCD", 1, {"b.inf", "b.PNF", "c.inf", "notes.txt"}},
      {"case", false, "vid_abcd", 1, {"a.INF", "a.PNF", "b.inf", "b.PNF", "c.inf", "notes.txt"}},
      {"none", false, "VID_FFFF", 1, {"a.INF", "a.PNF", "b.inf", "b.PNF", "c.inf", "notes.txt"}},
      {"any", true, "VID_FFFF,Beta,Gamma", 1, {"a.INF", "a.PNF", "notes.txt"}},
      {"empty pieces", true, ",VID_ABCD,,", 1, {"b.inf", "b.PNF", "c.inf", "notes.txt"}},
  };
  // The folder is made afresh for each row, so the deletions of one row cannot affect the next.
  for (const InfCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = purgedevtest::FreshFolder("infs");
    WriteText(dir + "\\a.INF", "[Models]\r\n%M%=I,USB\\VID_ABCD&PID_0001\r\n");
    WriteText(dir + "\\a.PNF", "pnf");
    WriteText(dir + "\\b.inf", "; Beta\r\n");
    WriteText(dir + "\\b.PNF", "pnf");
    WriteText(dir + "\\c.inf", "; Gamma\r\n");
    // Holds all the texts that match an INF, yet has to stay: the extension decides as well as the
    // contents.
    WriteText(dir + "\\notes.txt", "VID_ABCD Beta Gamma");
    // DeleteFile refuses a read-only file, so a.INF only goes if the attribute is cleared first.
    SetFileAttributesA((dir + "\\a.INF").c_str(), FILE_ATTRIBUTE_READONLY);
    const int result = c.extended ? Get<PFN_RMINFEx>("RMINFEx")(dir.c_str(), c.texts)
                                  : Get<PFN_RMINF>("RMINF")(dir.c_str(), c.texts);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(purgedevtest::FileNames(dir), c.left);
  }
  // Without an INF in the folder the result is 0, unlike the "none" row above, and a folder that
  // does not exist gives the same.
  const std::string empty = purgedevtest::FreshFolder("noinf");
  WriteText(empty + "\\readme.txt", "VID_ABCD");
  EXPECT_EQ(Get<PFN_RMINF>("RMINF")(empty.c_str(), "VID_ABCD"), 0);
  EXPECT_EQ(Get<PFN_RMINFEx>("RMINFEx")(empty.c_str(), "VID_ABCD"), 0);
  EXPECT_EQ(Get<PFN_RMINF>("RMINF")((empty + "\\missing").c_str(), "VID_ABCD"), 0);
}

TEST_F(PurgeDevTest, RMINFIndex9xDeletesTheIndexOnlyWhenThere) {
  const std::string index = purgedevtest::WindowsDir() + "\\INF\\DRVIDX.BIN";
  WriteText(index, "index");
  // Read-only would stop a plain delete, and hidden checks that the file is still found.
  SetFileAttributesA(index.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
  auto remove = Get<PFN_RMINFIndex9x>("RMINFIndex9x");
  EXPECT_EQ(remove(), 1);
  EXPECT_FALSE(Exists(index));
  EXPECT_EQ(remove(), 0);
}

TEST_F(PurgeDevTest, NineXWalksDeleteOnlyTheMatchingKeys) {
  purgedevtest::RegistryFixture9x keys;
  // Unlike PurgeDevNT, the 9x walk heeds case, so the lower-case text finds nothing and the keys
  // stay for the next call.
  EXPECT_EQ(Get<PFN_PurgeDev9x>("PurgeDev9x")("vid_abcd"), 0);
  EXPECT_TRUE(keys.Has("Enum\\QTESTBUS\\VID_ABCD&PID_0001\\1"));
  EXPECT_EQ(Get<PFN_PurgeDev9x>("PurgeDev9x")("VID_ABCD"), 1);
  // The whole hardware id key is gone, not just the two instances below it, and the result is
  // still 1.
  EXPECT_FALSE(keys.Has("Enum\\QTESTBUS\\VID_ABCD&PID_0001"));
  EXPECT_TRUE(keys.Has("Enum\\QTESTBUS\\VID_9999&PID_0001\\1"));

  EXPECT_EQ(Get<PFN_RMImage9x>("RMImage9x")("VID_ABCD"), 1);
  EXPECT_FALSE(keys.Has(keys.ImageKey(0)));
  EXPECT_TRUE(keys.Has(keys.ImageKey(1)));
  // Past the first missing number nothing is looked at.
  EXPECT_TRUE(keys.Has(keys.ImageKey(3)));
}

TEST_F(PurgeDevTest, RegisterDriverPreInstallsWithOrWithoutABuffer) {
  const std::string dir = purgedevtest::FreshFolder("register");
  const std::string inf = dir + "\\qtest_register.inf";
  // The QTEST id in the text is what lets TearDown find the store's copy and remove it.
  WriteText(inf, purgedevtest::DeviceInf("QTEST\\REGISTER_0001"));
  auto reg = Get<PFN_RegisterDriver>("RegisterDriver");
  // Makes sure that the copy counted after the first call was put there by that call.
  ASSERT_EQ(purgedevtest::StoreInfsContaining("QTEST\\REGISTER_0001"), 0);

  EXPECT_EQ(reg(inf.c_str(), nullptr), 1);
  EXPECT_EQ(purgedevtest::StoreInfsContaining("QTEST\\REGISTER_0001"), 1);

  char name[260];
  // The filler shows whether the call wrote to the buffer and ended the name with a terminator.
  memset(name, 'x', sizeof name);
  // Registering the same INF a second time succeeds too, and the buffer receives the full path of
  // the copy in the store.
  EXPECT_EQ(reg(inf.c_str(), name), 1);
  const std::string installed = name;
  EXPECT_TRUE(Exists(installed)) << installed;
  EXPECT_NE(purgedevtest::ReadText(installed).find("QTEST\\REGISTER_0001"), std::string::npos);

  memset(name, 'x', sizeof name);
  EXPECT_EQ(reg((dir + "\\missing.inf").c_str(), name), 0);
  // A failed call leaves the caller's buffer untouched.
  EXPECT_EQ(name[0], 'x');
}

}  // namespace
