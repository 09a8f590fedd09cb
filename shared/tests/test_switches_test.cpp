// The test-switch reader and the clock's virtual time it switches on.
#include <gtest/gtest.h>

#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

#include "shared/clock.h"
#include "shared/test_switches.h"

namespace {

// Sets (or, with null, removes) a variable where the reader looks: the
// Win32 environment on Windows, the C runtime's elsewhere.
void SetSwitch(const char* name, const char* utf8) {
#ifdef _WIN32
  std::wstring wide_name(name, name + std::char_traits<char>::length(name));
  if (!utf8) {
    SetEnvironmentVariableW(wide_name.c_str(), nullptr);
    return;
  }
  std::wstring value(std::char_traits<char>::length(utf8) + 1, L'\0');
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, &value[0], static_cast<int>(value.size()));
  ASSERT_GT(n, 0);
  SetEnvironmentVariableW(wide_name.c_str(), value.c_str());
#else
  if (utf8)
    setenv(name, utf8, 1);
  else
    unsetenv(name);
#endif
}

TEST(TestSwitches, ReadOnEveryCallAndGivenAsUtf8) {
  ASSERT_TRUE(qtest::SwitchesBuilt());
  const std::string long_value(1000, 'x');
  // value set (UTF-8; null: removed), value read
  const struct {
    const char* set;
    std::string read;
  } cases[] = {
      {"1", "1"},
      {"Z:\\tmp\\caf\xC3\xA9 \xE6\x97\xA5.raw", "Z:\\tmp\\caf\xC3\xA9 \xE6\x97\xA5.raw"},
      {long_value.c_str(), long_value},  // longer than the first buffer
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    SetSwitch("QTEST_SWITCH_PROBE", c.set);
    EXPECT_EQ(qtest::Switch("QTEST_SWITCH_PROBE"), c.read) << (c.set ? c.set : "(removed)");
  }
}

TEST(TestSwitches, VirtualTimeFollowsItsSwitchAtFirstUse) {
  // The clock decides once, at its first use in the process; this program
  // uses it nowhere else, so the switch set here is what it sees.
  SetSwitch("QTEST_VIRTUAL_TIME", "1");
  ASSERT_TRUE(clk::VirtualTime());
  const std::uint32_t before = clk::TickMs();
  clk::Sleep(3000);
  EXPECT_EQ(clk::TickMs() - before, 3000u);
  SetSwitch("QTEST_VIRTUAL_TIME", nullptr);
}

}  // namespace
