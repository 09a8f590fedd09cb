// The scanner INF as SetupAPI reads it: class Image, its co-installer, and
// the [Strings] values scanhook reads, which must agree with the scanner
// host folder the printer set-up copies into.
#include "setup/tests/setup_fixture.h"

#include <setupapi.h>

namespace setuptest {
namespace {

std::string StringsValue(HINF inf, const char* key) {
  INFCONTEXT line;
  if (!SetupFindFirstLineA(inf, "Strings", key, &line)) return "(missing)";
  char value[MAX_PATH];
  DWORD size = 0;
  if (!SetupGetStringFieldA(&line, 1, value, MAX_PATH, &size)) return "(too long)";
  return value;
}

TEST(SetupInf, ScannerInfStringsAndClass) {
  const std::string path = MediaRoot() + "\\Scanner\\Win2KXP\\scanhook.inf";
  GUID guid;
  char class_name[64];
  ASSERT_TRUE(SetupDiGetINFClassA(path.c_str(), &guid, class_name, sizeof class_name, nullptr));
  EXPECT_STREQ(class_name, "Image");
  HINF inf = SetupOpenInfFileA(path.c_str(), nullptr, INF_STYLE_WIN4, nullptr);
  ASSERT_NE(inf, INVALID_HANDLE_VALUE);
  // key            value
  const struct {
    const char* key;
    const char* value;
  } cases[] = {
      {"StiApPath", "Corvina6\\TX6200\\corvina.exe"},
      {"TwainPath", "Corvina6"},
      {"SubDir", "TX6200"},
      {"ExeName", "corvina.exe"},
      {"ExeDesc", "TX6200 Scan"},
      {"UninstallDesc", "Uninstall TX6200"},
      {"FolderName", "Vantor TX6200"},
  };
  for (const auto& c : cases) EXPECT_EQ(StringsValue(inf, c.key), c.value) << c.key;
  // The folder scanhook builds from TwainPath and SubDir is the one the
  // printer set-up copies the scanner's language and update files into.
  EXPECT_EQ(WindowsDir() + "\\Twain_32\\" + StringsValue(inf, "TwainPath") + "\\" + StringsValue(inf, "SubDir"),
            ScannerHostDir());
  INFCONTEXT line;
  ASSERT_TRUE(SetupFindFirstLineA(inf, "TX6200Scan.CoInstallers.AddReg", nullptr, &line));
  char value[MAX_PATH];
  ASSERT_TRUE(SetupGetStringFieldA(&line, 5, value, MAX_PATH, nullptr));
  EXPECT_STREQ(value, "scanhook.dll,ScanCoInstaller");
  SetupCloseInfFile(inf);
}

}  // namespace
}  // namespace setuptest
