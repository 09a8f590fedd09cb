// SearchInstalledAp under Wine with the stand-in spooler: printers, the
// default printer from the print dialog, the Windows folder, win.ini and the
// App Paths key of a real system.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/winspool/admin/spooladmin.h"
#include "scanner/targetapp/tests/dll_exports.h"
#include "scanner/targetapp/tests/testkit.h"

namespace targetapp_test {
namespace {

// Runs the real DLL through its exports against a system prepared for the purpose. The fixture
// sets up four printers, an App Paths key and a win.ini entry; each test writes a catalog through
// one handle, closes it, calls SearchInstalledAp and reads the installed catalog back through a
// separate handle. Closing first matters, because the search refuses a handle that still holds a
// file.
constexpr std::int32_t kOk = 0;
const char kAppPathsKey[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\qtarget-found.exe";
const char kGbkKey[] = "\xB5\xA4\xC7\xE0";

// Builds a DEVMODE followed by 16 driver bytes of 0xAB, with dmSize and dmDriverExtra adding up to
// the whole length. The zeroed structure and the copy limit of one less than CCHDEVICENAME keep
// the device name terminated.
std::vector<std::uint8_t> DevmodeOf(const wchar_t* device) {
  DEVMODEW dm = {};
  std::wcsncpy(dm.dmDeviceName, device, CCHDEVICENAME - 1);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmSize = sizeof dm;
  dm.dmDriverExtra = 16;
  std::vector<std::uint8_t> bytes(sizeof dm + 16, 0xAB);
  std::memcpy(bytes.data(), &dm, sizeof dm);
  return bytes;
}

class SearchDll : public ::testing::Test {
 protected:
  void SetUp() override {
    // The exports are called through pointers that stay null when not found, so nothing else may
    // run unless all 18 are bound.
    ASSERT_EQ(Dll().bound, 18);
    ASSERT_TRUE(spooladmin::Reset());
    // The order matters: "Office Fax" and "Second FAX" are the first and second fax printers, and
    // "Laser" is the first printer that is not a fax.
    for (const wchar_t* name : {L"Office Fax", L"Laser", L"Second FAX", L"Inkjet"}) {
      spooladmin::PrinterSetup setup;
      setup.name = name;
      setup.devmode = DevmodeOf(name);
      ASSERT_TRUE(spooladmin::AddPrinter(setup));
    }
    ASSERT_TRUE(spooladmin::SetDefaultPrinter(L"Office Fax"));
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    const char value[] = "%SystemRoot%\\NOTEPAD.EXE";
    // The size includes the terminator, and REG_EXPAND_SZ stores %SystemRoot% unexpanded, leaving
    // the expansion to the search.
    RegSetValueExA(key, nullptr, 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(value), sizeof value);
    RegCloseKey(key);
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    windowsFolder = windows;
    ASSERT_TRUE(WriteProfileStringA("PrestoApp", kGbkKey, (windowsFolder + "\\presto\\pscr40.exe").c_str()));
  }
  void TearDown() override {
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, kAppPathsKey);
    // A null key name removes the whole section from win.ini.
    WriteProfileStringA("PrestoApp", nullptr, nullptr);
  }
  // A failed assertion here leaves only this helper; the test that called it goes on.
  void Put(AppBaseInfo r) { ASSERT_EQ(Dll().WriteTargetApp(cat.h, &r), kOk) << r.szDisplayName; }
  // The installed record of a target, or false when it was not copied.
  bool Installed(std::uint32_t classBit, const char* name, AppBaseInfo* r, std::vector<char>* extra = nullptr) {
    // A handle of its own, freed on each return, keeps cat without an open file, as the next
    // search needs.
    Catalog reader;
    if (Dll().OpenApFile(reader.h, installed.c_str(), 0x12) != kOk) return false;
    if (Dll().ReadTargetApp(reader.h, r, classBit, name) != kOk) return false;
    // The record is read first because its dwExtraSize tells how large the buffer must be.
    if (extra && r->dwExtraSize) {
      extra->assign(r->dwExtraSize, 0);
      EXPECT_EQ(Dll().ReadApExtData(reader.h, extra->data(), r->dwExtraSize, classBit, name), kOk);
    }
    return true;
  }

  // Declared first because the two paths are built from it, and so destroyed last, after the
  // catalog handle has been freed.
  Folder folder{"targetapp-search"};
  Catalog cat;
  std::string catalog = folder.Path("TargetApp.dat");
  std::string installed = folder.Path("InTargetApp.dat");
  std::string windowsFolder;
};

TEST_F(SearchDll, CopiesWhatThisSystemHas) {
  DeleteFileA(catalog.c_str());
  ASSERT_EQ(Dll().OpenApFile(cat.h, catalog.c_str(), 0x1012), kOk);
  Put(MakeRecord(0x1, "Save", 4000));
  Put(MakeRecord(0x2, "Printer", 4002));
  Put(MakeRecord(0x4, "Fax 1", 4002));
  Put(MakeRecord(0x4, "Fax 2", 4003));
  Put(MakeRecord(0x4, "Fax 3", 4004));
  Put(MakeRecord(0x1000000, "Notepad", 0, "NOTEPAD.EXE"));
  Put(MakeRecord(0x1000000, "Com", 0, "x.com"));
  Put(MakeRecord(0x1000000, "Presto", 0, "pscr40.exe"));
  Put(MakeRecord(0x1000000, "Big5", 0, "pccr.exe"));
  Put(MakeRecord(0x1000000, "Found", 0, "qtarget-found.exe"));
  Put(MakeRecord(0x1000000, "Missing", 0, "qtarget-missing.exe"));
  ASSERT_EQ(Dll().SearchInstalledAp(cat.h, catalog.c_str(), installed.c_str()), static_cast<std::int32_t>(0x80004005))
      << "refused while the handle holds a file";
  ASSERT_EQ(Dll().CloseFile(cat.h), kOk);

  // The second round runs over an installed catalog that already exists and must give the same
  // results, including the numbering of the fax printers.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Dll().SearchInstalledAp(cat.h, catalog.c_str(), installed.c_str()), kOk) << round;
    AppBaseInfo r;
    std::vector<char> devmode;
    EXPECT_TRUE(Installed(0x1, "Save", &r));
    ASSERT_TRUE(Installed(0x2, "Printer", &r, &devmode));
    EXPECT_STREQ(r.szExePath, "laser") << "the default is a fax: the first other printer";
    // The DEVMODE comes back in its ANSI form, with a 32-byte device name. dmSize is then at
    // offset 36 and dmDriverExtra at 38, so both need at least 40 bytes.
    ASSERT_GE(devmode.size(), 40u);
    EXPECT_STREQ(devmode.data(), "Laser");
    std::uint16_t dmSize, dmDriverExtra;
    std::memcpy(&dmSize, &devmode[36], 2);
    std::memcpy(&dmDriverExtra, &devmode[38], 2);
    // Equal only if the driver's private bytes were copied along with the public part.
    EXPECT_EQ(devmode.size(), static_cast<std::size_t>(dmSize + dmDriverExtra));
    ASSERT_TRUE(Installed(0x4, "Fax 1", &r));
    EXPECT_STREQ(r.szExePath, "office fax");
    ASSERT_TRUE(Installed(0x4, "Fax 2", &r)) << "round " << round;
    EXPECT_STREQ(r.szExePath, "second fax");
    EXPECT_FALSE(Installed(0x4, "Fax 3", &r));
    ASSERT_TRUE(Installed(0x1000000, "Notepad", &r));
    // Here the Windows folder keeps its own case and just the program name is lowered, unlike the
    // App Paths result below, which is lower case throughout.
    EXPECT_EQ(std::string(r.szExePath), windowsFolder + "\\notepad.exe");
    EXPECT_EQ(std::string(r.szFolder), windowsFolder + "\\");
    EXPECT_STREQ(r.szExeName, "notepad.exe");
    EXPECT_FALSE(Installed(0x1000000, "Com", &r));
    ASSERT_TRUE(Installed(0x1000000, "Presto", &r));
    EXPECT_EQ(std::string(r.szExePath), windowsFolder + "\\presto\\pscr40.exe");
    EXPECT_FALSE(Installed(0x1000000, "Big5", &r)) << "its key is missing: NOFOUND";
    ASSERT_TRUE(Installed(0x1000000, "Found", &r));
    std::string lower = windowsFolder + "\\notepad.exe";
    CharLowerBuffA(&lower[0], static_cast<DWORD>(lower.size()));
    EXPECT_EQ(std::string(r.szExePath), lower) << "expanded, made long and lower-cased";
    EXPECT_FALSE(Installed(0x1000000, "Missing", &r));
  }
}

// "Laser" comes earlier in the list, so getting "inkjet" with its own DEVMODE shows that a default
// that is not a fax wins over list order.
TEST_F(SearchDll, UsableDefaultPrinterIsTaken) {
  ASSERT_TRUE(spooladmin::SetDefaultPrinter(L"Inkjet"));
  DeleteFileA(catalog.c_str());
  ASSERT_EQ(Dll().OpenApFile(cat.h, catalog.c_str(), 0x1012), kOk);
  Put(MakeRecord(0x2, "Printer", 4002));
  ASSERT_EQ(Dll().CloseFile(cat.h), kOk);
  ASSERT_EQ(Dll().SearchInstalledAp(cat.h, catalog.c_str(), installed.c_str()), kOk);
  AppBaseInfo r;
  std::vector<char> devmode;
  ASSERT_TRUE(Installed(0x2, "Printer", &r, &devmode));
  EXPECT_STREQ(r.szExePath, "inkjet");
  EXPECT_STREQ(devmode.data(), "Inkjet");
}

// With both ordinary printers removed, the default is still "Office Fax" and there is nothing to
// fall back on. The search itself must succeed and still copy "Save"; only the printer target is
// left out.
TEST_F(SearchDll, EveryPrinterAFaxMeansNoPrinterTarget) {
  ASSERT_TRUE(spooladmin::RemovePrinter(L"Laser"));
  ASSERT_TRUE(spooladmin::RemovePrinter(L"Inkjet"));
  DeleteFileA(catalog.c_str());
  ASSERT_EQ(Dll().OpenApFile(cat.h, catalog.c_str(), 0x1012), kOk);
  Put(MakeRecord(0x2, "Printer", 4002));
  Put(MakeRecord(0x1, "Save", 4000));
  ASSERT_EQ(Dll().CloseFile(cat.h), kOk);
  ASSERT_EQ(Dll().SearchInstalledAp(cat.h, catalog.c_str(), installed.c_str()), kOk);
  AppBaseInfo r;
  EXPECT_FALSE(Installed(0x2, "Printer", &r));
  EXPECT_TRUE(Installed(0x1, "Save", &r));
}

}  // namespace
}  // namespace targetapp_test
