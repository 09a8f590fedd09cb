// The printer and fax rules, and the copy of a whole catalog into the
// installed-target catalog.
#include <gtest/gtest.h>

#include <cstring>

#include "scanner/targetapp/core/catalog.h"
#include "scanner/targetapp/core/record.h"
#include "scanner/targetapp/core/search_rules.h"
#include "scanner/targetapp/tests/fake_sources.h"
#include "scanner/targetapp/tests/testkit.h"

namespace targetapp_test {
namespace {

using namespace targetapp;

// Checks how printer and fax targets are matched against a faked printer list, then how a whole
// catalog is copied. The rule tests call IsAppInstalled directly on one record and look at the
// path and extra data it leaves there. The copy tests build TargetApp.dat as in-memory nodes, run
// CopyInstalledApps and compare the nodes of InTargetApp.dat.
PrinterEntry Printer(const std::string& name, const std::string& devmode = "") {
  return {name, std::vector<std::uint8_t>(devmode.begin(), devmode.end())};
}

// The default is matched without regard to case, and the path comes back in lower case. A missing
// or fax default falls back to the first printer without "fax" in its name, but a default that is
// not in the list does not: "Gone" gives 0 although "Laser" is there.
TEST(PrinterRule, DefaultPrinterOrFirstNonFaxPrinter) {
  // printers, default (null: none), expected installed, path, attached DEVMODE
  const struct {
    const char* what;
    std::vector<PrinterEntry> printers;
    const char* byDefault;
    int installed;
    const char* path;
    const char* devmode;
  } cases[] = {
      {"the default", {Printer("Laser", "L"), Printer("Inkjet", "I")}, "INKJET", 1, "inkjet", "I"},
      {"default is a fax", {Printer("My FAX"), Printer("Laser", "L"), Printer("Ink")}, "My Fax", 1, "laser", "L"},
      {"no default", {Printer("Fax 1"), Printer("Photo")}, nullptr, 1, "photo", ""},
      {"default not listed", {Printer("Laser")}, "Gone", 0, "", ""},
      {"every printer a fax", {Printer("FAX"), Printer("Telefax")}, nullptr, 0, "", ""},
      {"no printers", {}, "Laser", 0, "", ""},
  };
  for (const auto& c : cases) {
    FakeSources sources;
    sources.printers = c.printers;
    sources.hasDefault = c.byDefault != nullptr;
    // A std::string must not be assigned from a null pointer, and null here means no default.
    if (c.byDefault) sources.defaultPrinter = c.byDefault;
    AppBaseInfo r = MakeRecord(0x2, "Printer", 4002);
    std::vector<std::uint8_t> attached;
    ASSERT_EQ(IsAppInstalled(&r, sources, &attached), c.installed) << c.what;
    if (!c.installed) continue;
    EXPECT_STREQ(r.szExePath, c.path) << c.what;
    // The unary plus passes a copy of the field, so the macro does not bind a reference to it.
    EXPECT_EQ(+r.dwExtraSize, std::strlen(c.devmode)) << c.what;
    EXPECT_EQ(std::string(static_cast<char*>(r.pExtraData), r.dwExtraSize), c.devmode) << c.what;
  }

  FakeSources unreadable;
  unreadable.printersReadable = false;
  AppBaseInfo r = MakeRecord(0x2, "Printer", 4002);
  std::vector<std::uint8_t> attached;
  EXPECT_EQ(IsAppInstalled(&r, unreadable, &attached), 0);
}

// The matched printer has the DEVMODE "new", but the record arrives with three bytes of its own.
// Its pointer must stay the same and nothing may be put in attached.
TEST(PrinterRule, ExtraDataAlreadyCarriedIsKept) {
  FakeSources sources;
  sources.printers = {Printer("Laser", "new")};
  AppBaseInfo r = MakeRecord(0x2, "Printer", 4002);
  char own[] = "own";
  r.pExtraData = own;
  r.dwExtraSize = 3;
  std::vector<std::uint8_t> attached;
  ASSERT_EQ(IsAppInstalled(&r, sources, &attached), 1);
  EXPECT_TRUE(r.pExtraData == own);
  EXPECT_TRUE(attached.empty());
}

// The id counts fax printers from 4002: 4002 is the first in list order and 4003 the second, with
// other printers skipped. Asking for 4002 again after 4003 shows that counting starts afresh on
// each call. 4001 and 4004 match nothing, yet the record, new for each case, ends up with the path
// of the last fax printer, "fax b".
TEST(FaxRule, TargetIdPicksTheNthFaxPrinterEveryTime) {
  FakeSources sources;
  sources.printers = {Printer("Laser"), Printer("Fax A"), Printer("Ink"), Printer("FAX B")};
  // id, installed, path afterwards
  const struct {
    std::uint16_t id;
    int installed;
    const char* path;
  } cases[] = {{4002, 1, "fax a"}, {4003, 1, "fax b"}, {4002, 1, "fax a"}, {4001, 0, "fax b"}, {4004, 0, "fax b"}};
  for (const auto& c : cases) {
    AppBaseInfo r = MakeRecord(0x4, "Fax", c.id);
    std::vector<std::uint8_t> attached;
    EXPECT_EQ(IsAppInstalled(&r, sources, &attached), c.installed) << c.id;
    EXPECT_STREQ(r.szExePath, c.path) << c.id;
    EXPECT_EQ(+r.dwExtraSize, 0u) << "no DEVMODE for fax targets";
  }
}

// The catalog is built from files and sources, so it is declared after them: it is constructed
// last and destroyed first.
class CopyTest : public ::testing::Test {
 protected:
  CopyTest() {
    sources.printers = {Printer("Laser", "LASERDEVMODE"), Printer("Fax One"), Printer("Fax Two")};
    sources.hasDefault = true;
    sources.defaultPrinter = "Laser";
  }
  Node& Full() { return files.File("TargetApp.dat"); }
  // Gives null when either the class or the target is missing. File() makes the installed file if
  // it is not there, so use files.Exists() to test for the file itself.
  Node* Installed(std::uint32_t classBit, const char16_t* name) {
    Node* cls = files.File("InTargetApp.dat").Child(ClassStorageName(classBit));
    return cls ? cls->Child(name) : nullptr;
  }
  HResult Copy() { return cat.CopyInstalledApps("TargetApp.dat", "InTargetApp.dat"); }

  MemoryFiles files;
  FakeSources sources;
  AppCatalog cat{files, sources};
};

// Names such as "Odd.COM" and "NOT.exe" match nothing set up in the sources, so their presence in
// the copy shows that these classes are not searched for. The upper case must survive as well,
// since the streams are compared byte for byte.
TEST_F(CopyTest, AlwaysInstalledClassesAreCopiedUnchanged) {
  Node& full = Full();
  AppBaseInfo save = MakeRecord(0x1, "Save as file", 4000, "Odd.COM");
  std::strcpy(save.szFolder, "C:\\Scans\\");
  PutTarget(full, save, {1, 2, 3});
  PutTarget(full, MakeRecord(0x2000000, "Two", 0, "NOT.exe"));
  PutTarget(full, MakeRecord(0x4000000, "Four"));
  PutTarget(full, MakeRecord(0x10000000, "Wallpaper", 4300), {2, 0, 0, 0, 1, 0, 0, 0});
  ASSERT_EQ(Copy(), kOk);
  for (const auto& cls : full.children) {
    Node* copied = files.File("InTargetApp.dat").Child(cls.first);
    ASSERT_NE(copied, nullptr);
    ASSERT_EQ(copied->children.size(), cls.second->children.size());
    for (const auto& target : cls.second->children) {
      for (const auto& stream : target.second->children) {
        EXPECT_EQ(copied->Child(target.first)->Child(stream.first)->bytes, stream.second->bytes);
      }
    }
  }
  EXPECT_FALSE(cat.FileOpen());
  EXPECT_FALSE(cat.Enumerating());
  // An object left alive would keep its node marked open and make a later open or create fail.
  EXPECT_EQ(files.state().liveObjects, 0);
}

// The fake system has two fax printers, so id 4004 finds none. Notepad is found although no
// registry value, win.ini value or long path is set.
TEST_F(CopyTest, OnlyInstalledTargetsAreCopiedWithWhereTheyWereFound) {
  Node& full = Full();
  PutTarget(full, MakeRecord(0x2, "Printer", 4002));
  PutTarget(full, MakeRecord(0x4, "Fax 1", 4002));
  PutTarget(full, MakeRecord(0x4, "Fax 2", 4003));
  PutTarget(full, MakeRecord(0x4, "Fax 3", 4004));
  PutTarget(full, MakeRecord(0x1000000, "Notepad", 0, "NOTEPAD.EXE"));
  PutTarget(full, MakeRecord(0x1000000, "Missing", 0, "nothere.exe"));
  // The second round replaces an existing installed catalog and would show a fax count carried
  // over from the first: "Fax 2" must still be the second fax printer.
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(Copy(), kOk) << round;
    AppBaseInfo r;
    ASSERT_NE(Installed(0x2, u"Printer"), nullptr);
    ASSERT_TRUE(DecodeBaseInfo(Installed(0x2, u"Printer")->Child(u"BaseInfo")->bytes.data(), 1114, &r));
    EXPECT_STREQ(r.szExePath, "laser");
    EXPECT_EQ(+r.dwExtraSize, 12u);
    EXPECT_EQ(Installed(0x2, u"Printer")->Child(u"ExternData")->bytes,
              std::vector<std::uint8_t>({'L', 'A', 'S', 'E', 'R', 'D', 'E', 'V', 'M', 'O', 'D', 'E'}));
    ASSERT_TRUE(DecodeBaseInfo(Installed(0x4, u"Fax 2")->Child(u"BaseInfo")->bytes.data(), 1114, &r));
    EXPECT_STREQ(r.szExePath, "fax two") << "round " << round;
    EXPECT_NE(Installed(0x4, u"Fax 1"), nullptr);
    EXPECT_EQ(Installed(0x4, u"Fax 3"), nullptr);
    EXPECT_NE(Installed(0x1000000, u"Notepad"), nullptr);
    EXPECT_EQ(Installed(0x1000000, u"Missing"), nullptr);
  }
}

// "Huge" claims 0xFFFFFFF0 bytes of extra data with one stored, and "Short" claims four with two
// stored. Both records must still be copied, with size 0 and no ExternData stream, and must not
// stop "Fine" from being copied whole.
TEST_F(CopyTest, DamagedExtraDataIsLeftBehindAndTheRestCopied) {
  Node& full = Full();
  AppBaseInfo huge = MakeRecord(0x1, "Huge");
  PutTarget(full, huge, {9});
  AppBaseInfo claim = huge;
  claim.dwExtraSize = 0xFFFFFFF0u;
  // PutTarget has written a matching pair of streams; replacing BaseInfo alone makes the claimed
  // size disagree with the one byte in ExternData.
  full.Child(ClassStorageName(0x1))->Child(u"Huge")->PutStream(u"BaseInfo", BaseInfoBytes(claim));
  PutTarget(full, MakeRecord(0x1, "Short"), {1, 2, 3, 4});
  full.Child(ClassStorageName(0x1))->Child(u"Short")->PutStream(u"ExternData", {1, 2});
  PutTarget(full, MakeRecord(0x1, "Fine"), {5, 6});
  ASSERT_EQ(Copy(), kOk);
  AppBaseInfo r;
  for (const char16_t* name : {u"Huge", u"Short"}) {
    ASSERT_NE(Installed(0x1, name), nullptr);
    ASSERT_TRUE(DecodeBaseInfo(Installed(0x1, name)->Child(u"BaseInfo")->bytes.data(), 1114, &r));
    EXPECT_EQ(+r.dwExtraSize, 0u);
    EXPECT_EQ(Installed(0x1, name)->Child(u"ExternData"), nullptr);
  }
  EXPECT_EQ(Installed(0x1, u"Fine")->Child(u"ExternData")->bytes, (std::vector<std::uint8_t>{5, 6}));
}

TEST_F(CopyTest, FailuresToOpenOrCreate) {
  EXPECT_EQ(cat.CopyInstalledApps(nullptr, "InTargetApp.dat"), kFail);
  EXPECT_EQ(cat.CopyInstalledApps("TargetApp.dat", nullptr), kFail);
  EXPECT_EQ(Copy(), kStgFileNotFound);
  // The source is opened before the destination is created, so a missing source leaves no empty
  // installed catalog behind.
  EXPECT_FALSE(files.Exists("InTargetApp.dat"));

  // Called for its side effect: it makes an empty TargetApp.dat, so the next copy gets past
  // opening the source.
  Full();
  files.File("InTargetApp.dat").PutStorage(u"Old");
  ASSERT_EQ(Copy(), kOk);
  EXPECT_TRUE(files.File("InTargetApp.dat").children.empty()) << "the older file is replaced";

  ASSERT_EQ(cat.OpenApFile("other.dat", kModeCreate), kOk);
  EXPECT_EQ(Copy(), kFail);
  EXPECT_TRUE(cat.FileOpen()) << "the file already open stays open";
  cat.CloseFile();

  // A second catalog holds the destination open, so creating it fails after the source has been
  // opened. The copy must close that source again on its way out.
  AppCatalog holder(files, sources);
  ASSERT_EQ(holder.OpenApFile("InTargetApp.dat", kModeReadWrite), kOk);
  EXPECT_EQ(Copy(), kStgShareViolation);
  EXPECT_FALSE(cat.FileOpen()) << "the catalog is closed again";
}

}  // namespace
}  // namespace targetapp_test
