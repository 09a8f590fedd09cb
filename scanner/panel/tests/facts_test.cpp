// Operating-system codes, language classes, the host test, the Thai locale
// and the two folders.
#include <gtest/gtest.h>

#include "scanner/panel/core/facts.h"
#include "scanner/panel/tests/test_context.h"

namespace {

using panel::OsVersion;

// Two tests walk tables of inputs with the answer expected for each. The others ask the panel's
// functions directly or set fields of FakeFacts first, so the folders, the locale and the system
// version come from the test and not from the machine it runs on.
TEST(Facts, OsCodes) {
  // platform, major, minor, service-pack text, code
  const struct {
    std::uint32_t platform, major, minor;
    const char* csd;
    // Codes are not unique to a version: NT 5.0 and NT 6.0 both give 4096. The service-pack text
    // splits 9x 4.0 into 1 (none), 2 ("b") and 4 ("C"), and unlisted systems such as NT 5.3 give
    // 0.
    std::uint32_t code;
  } cases[] = {
      {OsVersion::kWindowsNT, 5, 0, "Service Pack 4", 4096}, {OsVersion::kWindowsNT, 5, 1, "", 8192},
      {OsVersion::kWindowsNT, 5, 2, "", 12288},              {OsVersion::kWindowsNT, 6, 0, "", 4096},
      {OsVersion::kWindowsNT, 5, 3, "", 0},                  {OsVersion::kWindowsNT, 4, 0, "", 512},
      {OsVersion::kWindowsNT, 3, 51, "", 256},               {OsVersion::kWindows9x, 4, 0, "b", 2},
      {OsVersion::kWindows9x, 4, 0, "C", 4},                 {OsVersion::kWindows9x, 4, 0, "", 1},
      {OsVersion::kWindows9x, 4, 10, " a ", 32},             {OsVersion::kWindows9x, 4, 10, "Beta 2 refresh", 64},
      {OsVersion::kWindows9x, 4, 90, " ", 16},               {OsVersion::kWin32s, 3, 1, "", 0},
  };
  for (const auto& c : cases) {
    OsVersion v;
    v.platform = c.platform;
    v.major = c.major;
    v.minor = c.minor;
    v.servicePack = c.csd;
    EXPECT_EQ(panel::OsCode(v), c.code) << c.platform << " " << c.major << "." << c.minor << " '" << c.csd << "'";
  }
}

TEST(Facts, LanguageClasses) {
  // language identifier, class
  const std::pair<std::uint16_t, std::uint32_t> cases[] = {
      {2052, 2},    {1028, 4},   {3076, 4},   {1031, 16},  {1033, 1},   {2057, 1},   {1034, 32},  {3082, 32},
      {1036, 8},    {1037, 1024}, {1040, 64}, {1041, 128}, {1042, 256}, {1049, 512}, {1025, 2048}, {3073, 2048},
      {1054, 1},    {0, 1},
  };
  // 1054 and 0 have no class of their own and give 1, as 1033 does.
  for (const auto& c : cases) EXPECT_EQ(panel::LanguageClass(c.first), c.second) << c.first;
}

TEST(Facts, HostProgramAndItsFileName) {
  EXPECT_TRUE(panel::IsHostProgram("C:\\X\\CORVINA.EXE"));
  EXPECT_TRUE(panel::IsHostProgram("corvina.exe"));
  EXPECT_FALSE(panel::IsHostProgram("C:\\X\\photoapp.exe"));
  // The folder is dropped and the 44-character name is cut to its first 31.
  EXPECT_EQ(panel::HostFileName("C:\\a\\" + std::string(40, 'n') + ".exe"), std::string(31, 'n'));

  panel_test::TestContext inside;
  EXPECT_TRUE(inside.context->InsideHost());
  EXPECT_EQ(inside.context->HostFileName(), "");
}

// The first check shows that a "no" is not kept: the locale set after it still turns the answer to
// 1.
TEST(Facts, ThaiLocaleIsKeptOnceSeen) {
  panel_test::TestContext t;
  EXPECT_EQ(t.context->IsThaiLocale(), 0);
  t.fake.facts.locale = "tHa";
  EXPECT_EQ(t.context->IsThaiLocale(), 1);
  t.fake.facts.locale = "enu";
  EXPECT_EQ(t.context->IsThaiLocale(), 1);
}

TEST(Facts, InstallAndDataFolders) {
  panel_test::FakeFacts facts;
  facts.pathValue = "Corvina7";
  EXPECT_EQ(panel::InstallFolder(facts), "C:\\WINDOWS\\Twain_32\\Corvina7\\TX6200");
  facts.hasPath = false;
  EXPECT_EQ(panel::InstallFolder(facts), "C:\\WINDOWS\\Twain_32\\Corvina6\\TX6200");
  EXPECT_EQ(panel::DataFolder(facts, "I"), facts.personal + "\\Vega6\\TX6200");
  // The personal folder is still available here, so the version alone decides.
  facts.version = {OsVersion::kWindows9x, 4, 90, ""};
  EXPECT_EQ(panel::DataFolder(facts, "I"), "I") << "the 9x family keeps its data in the install folder";
}

}  // namespace
