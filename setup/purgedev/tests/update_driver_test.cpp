// PurgeDev's UpdateDriver under Wine with the stand-in new-device library
// in the prefix's system directory: each result code, and the library
// missing.
#include <windows.h>
#include <newdev.h>
#include <setupapi.h>

#include <gtest/gtest.h>

#include <string>

#include "setup/purgedev/purgedev_api.h"
#include "setup/purgedev/tests/purgedev_fixture.h"
#include "shared/win/proc_lookup.h"

namespace {

using purgedevtest::WriteText;

// The driver key name the device got, empty when it has none.
std::string DriverOf(const std::string& hardware_id) {
  // Stays empty when the listing fails, no device matches or the matching one has no driver. If
  // several match, the last one with a driver counts.
  std::string driver;
  HDEVINFO set = SetupDiGetClassDevsA(nullptr, nullptr, nullptr, DIGCF_ALLCLASSES);
  SP_DEVINFO_DATA device = {};
  device.cbSize = sizeof device;
  for (DWORD i = 0; set != INVALID_HANDLE_VALUE && SetupDiEnumDeviceInfo(set, i, &device); ++i) {
    char ids[1024] = {};
    char value[256] = {};
    // Comparing with the buffer reads up to the first terminator, so only a device's first id is
    // looked at, with case. The driver is asked for only after a match, and that call fails when
    // none is set.
    if (SetupDiGetDeviceRegistryPropertyA(set, &device, SPDRP_HARDWAREID, nullptr, reinterpret_cast<BYTE*>(ids),
                                          sizeof ids - 2, nullptr) &&
        hardware_id == ids &&
        SetupDiGetDeviceRegistryPropertyA(set, &device, SPDRP_DRIVER, nullptr, reinterpret_cast<BYTE*>(value),
                                          sizeof value - 1, nullptr)) {
      driver = value;
    }
  }
  if (set != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set);
  return driver;
}

class UpdateDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    purgedevtest::RemoveTestDevices();
    standin_ = purgedevtest::SystemDir() + "\\newdev.dll";
    char bin[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, bin, MAX_PATH);
    std::string from(bin, n);
    from = from.substr(0, from.find_last_of('\\')) + "\\newdev-standin\\newdev.dll";
    ASSERT_TRUE(CopyFileA(from.c_str(), standin_.c_str(), FALSE)) << from;
    ASSERT_TRUE(dll_.get());
    update_ = qwin::ProcAddress<PFN_UpdateDriver>(dll_.get(), "UpdateDriver");
    ASSERT_TRUE(update_);
    dir_ = purgedevtest::FreshFolder("update");
    inf_ = dir_ + "\\qtest_update.inf";
    WriteText(inf_, purgedevtest::DeviceInf("QTEST\\UPDATE_0001"));
  }
  void TearDown() override {
    purgedevtest::RemoveTestDevices();
    purgedevtest::RemoveStoreInfsContaining("QTEST\\");
    DeleteFileA(standin_.c_str());
  }
  // Hands on the result code alone; the reboot answer is dropped.
  DWORD Update(const char* id, const std::string& inf, DWORD flags) {
    BOOL reboot = TRUE;
    return update_(nullptr, id, inf.c_str(), flags, &reboot);
  }

  purgedevtest::Library dll_{"PurgeDev.dll"};
  PFN_UpdateDriver update_ = nullptr;
  std::string standin_, dir_, inf_;
};

// The failing calls come first, because the last one gives the device a driver and the check for
// an empty driver name would no longer hold.
TEST_F(UpdateDriverTest, ResultCodes) {
  ASSERT_TRUE(purgedevtest::RegisterDevice({"QTEST\\UPDATE_0001"}));
  ASSERT_EQ(DriverOf("QTEST\\UPDATE_0001"), "");

  // Each call spoils one thing: the INF path for 1, an id that no device has for 2, and the flags
  // for 3.
  EXPECT_EQ(Update("QTEST\\UPDATE_0001", dir_ + "\\missing.inf", INSTALLFLAG_FORCE), 1u);
  EXPECT_EQ(Update("QTEST\\UPDATE_0002", inf_, INSTALLFLAG_FORCE), 2u);
  EXPECT_EQ(Update("QTEST\\UPDATE_0001", inf_, 0x80), 3u);
  EXPECT_EQ(DriverOf("QTEST\\UPDATE_0001"), "");

  // The id is found in lower case as well, while DriverOf needs it exactly as registered.
  EXPECT_EQ(Update("qtest\\update_0001", inf_, INSTALLFLAG_FORCE), 4u);
  EXPECT_NE(DriverOf("QTEST\\UPDATE_0001"), "");
}

TEST_F(UpdateDriverTest, MissingLibraryGivesFFFF) {
  ASSERT_TRUE(purgedevtest::RegisterDevice({"QTEST\\UPDATE_0001"}));
  // PurgeDev.dll is already loaded by now, so the new-device library has to be looked for during
  // the call, and its absence gives a code apart from 1 to 4.
  ASSERT_TRUE(DeleteFileA(standin_.c_str()));
  EXPECT_EQ(Update("QTEST\\UPDATE_0001", inf_, INSTALLFLAG_FORCE), 0xFFFFu);
}

}  // namespace
