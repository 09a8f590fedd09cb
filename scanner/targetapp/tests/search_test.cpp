// The installed-target search with fake system sources: the application
// table and its lookups, the printer and fax rules, and the copy into the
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

// Runs the application rule over a table of cases: each case prepares a fresh FakeSources, a
// record is built around its executable name and id, and IsAppInstalled must return the expected
// flag and write the path and folder into that record. The fakes stand in for win.ini, registry,
// environment, Windows version and long-path lookups, so a case fails or passes on the entries it
// sets. A second test checks FolderOf by itself, with a chosen lead byte. The prefix here ends in
// a backslash so that a file name can be appended directly.
const char kAppPaths[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

// Stores the terminating zero as part of the data, the way REG_SZ values normally hold it; the
// "unterminated value" case builds its value by hand to leave it out.
RegistryValue Sz(const std::string& text) { return {ValueType::kString, text + '\0'}; }

// One row of the table. The exe and id go into the record, setUp fills the fakes, and path and
// folder are compared only when installed is nonzero, so refused rows leave them empty.
struct AppCase {
  const char* what;
  std::string exe;
  std::uint16_t id;
  std::function<void(FakeSources&)> setUp;
  int installed;
  std::string path, folder;  // expected when installed
};

TEST(ApplicationRule, KnownExecutablesAndAppPaths) {
  // Captured by reference in the two overlong cases at the end of the table, so it must outlive
  // the loop that runs them.
  const std::string longName(250, 'a');
  const AppCase cases[] = {
      {"notepad in capitals", "NOTEPAD.EXE", 0, [](FakeSources&) {}, 1, "C:\\WINNT\\notepad.exe", "C:\\WINNT\\"},
      {"not an .exe", "x.com", 0, [](FakeSources&) {}, 0, "", ""},
      {"win.ini GBK key", "pscr40.exe", 0,
       [](FakeSources& s) { s.profile[{"PrestoApp", "\xB5\xA4\xC7\xE0"}] = "D:\\Presto\\PSCR40.exe"; }, 1,
       "D:\\Presto\\PSCR40.exe", "D:\\Presto\\"},
      {"win.ini Big5 key", "pccr.exe", 0,
       [](FakeSources& s) { s.profile[{"PrestoApp", "\xA4\xA6\xAB\x43"}] = "E:\\pccr.exe"; }, 1, "E:\\pccr.exe",
       "E:\\"},
      {"win.ini key missing", "pscr40.exe", 0, [](FakeSources&) {}, 0, "", ""},
      {"win.ini NOFOUND", "pccr.exe", 0,
       [](FakeSources& s) { s.profile[{"PrestoApp", "\xA4\xA6\xAB\x43"}] = "NOFOUND"; }, 0, "", ""},
      {"cut at %", "golive.exe", 0,
       [](FakeSources& s) {
         // The long path is registered under the uncut text, so that lookup has to see "%1" still
         // in place. The cut then drops everything from the percent sign, which leaves the blank
         // before it in the expected path.
         s.registry["Software\\classes\\aspfile\\shell\\edit\\command"][""] = Sz("C:\\GoLive\\GoLive.exe %1");
         s.longPaths.insert("C:\\GoLive\\GoLive.exe %1");
       },
       1, "c:\\golive\\golive.exe ", "c:\\golive\\"},
      {"expanded first", "psp.exe", 0,
       [](FakeSources& s) {
         // The long path is known only for the expanded text, so %PF% must be replaced before the
         // lookup. This value also carries no terminating zero.
         s.registry[std::string(kAppPaths) + "psp.exe"][""] = {ValueType::kExpandString, "%PF%\\Jasc\\psp.exe"};
         s.environment["PF"] = "C:\\Program Files";
         s.longPaths.insert("C:\\Program Files\\Jasc\\psp.exe");
       },
       1, "c:\\program files\\jasc\\psp.exe", "c:\\program files\\jasc\\"},
      {"a folder gets the file name", "painter5.exe", 0,
       [](FakeSources& s) {
         // The value names a folder, so the record's szFileName is joined to it. The folder part
         // is lower-cased while "Painter.exe" keeps its capital.
         s.registry["Software\\CLASSES\\painterfile\\DefaultIcon"][""] = Sz("C:\\Painter5");
         s.longPaths.insert("C:\\Painter5");
       },
       1, "c:\\painter5\\Painter.exe", "c:\\painter5\\"},
      {"no cut keeps %", "hw51.exe", 0,
       [](FakeSources& s) {
         s.registry[std::string(kAppPaths) + "hw51.exe"][""] = Sz("C:\\HW\\hw51.exe %1");
         s.longPaths.insert("C:\\HW\\hw51.exe %1");
       },
       1, "c:\\hw\\hw51.exe %1", "c:\\hw\\"},
      {"named value", "PHOTOPNT.exe", 0,
       [](FakeSources& s) {
         // The default value of the same key points to a file with no long path, so reading it
         // instead of the named value would not give the expected result.
         s.registry["Software\\COREL\\Applauncher"]["corel PHOTO-PAINT"] = Sz("C:\\Corel\\PhotoPnt.exe");
         s.registry["Software\\COREL\\Applauncher"][""] = Sz("C:\\wrong.exe");
         s.longPaths.insert("C:\\Corel\\PhotoPnt.exe");
       },
       1, "c:\\corel\\photopnt.exe", "c:\\corel\\"},
      {"other named value", "trace.exe", 0,
       [](FakeSources& s) {
         s.registry["Software\\COREL\\Applauncher"]["corel TRACE"] = Sz("C:\\Corel\\Trace.exe");
         s.longPaths.insert("C:\\Corel\\Trace.exe");
       },
       1, "c:\\corel\\trace.exe", "c:\\corel\\"},
      {"4151 quoted on 5.x", "kodaking.exe", 4151,
       [](FakeSources& s) {
         // The quotes are in the value but not in the long-path entry, so they must be removed
         // before the lookup. The key is kodakimg.exe although the record says kodaking.exe.
         s.registry[std::string(kAppPaths) + "kodakimg.exe"][""] = Sz("\"C:\\Kodak\\kodakimg.exe\"");
         s.longPaths.insert("C:\\Kodak\\kodakimg.exe");
       },
       1, "c:\\kodak\\kodakimg.exe", "c:\\kodak\\"},
      {"4151 before 5.x", "kodaking.exe", 4151,
       [](FakeSources& s) {
         // Below version 5 the value is taken as a folder and kodakimg.exe is appended, not the
         // record's szFileName, which is Painter.exe in this test.
         s.majorVersion = 4;
         s.registry[std::string(kAppPaths) + "kodakimg.exe"][""] = Sz("C:\\Kodak");
         s.longPaths.insert("C:\\Kodak");
       },
       1, "c:\\kodak\\kodakimg.exe", "c:\\kodak\\"},
      {"4151 value too short to unquote", "kodaking.exe", 4151,
       [](FakeSources& s) { s.registry[std::string(kAppPaths) + "kodakimg.exe"][""] = Sz("C"); }, 0, "", ""},
      {"mspaint is pbrush on 5.x", "mspaint.exe", 0,
       [](FakeSources& s) {
         s.registry[std::string(kAppPaths) + "pbrush.exe"][""] = Sz("C:\\WINNT\\pbrush.exe");
         s.longPaths.insert("C:\\WINNT\\pbrush.exe");
       },
       1, "c:\\winnt\\pbrush.exe", "c:\\winnt\\"},
      {"mspaint before 5.x", "mspaint.exe", 0,
       [](FakeSources& s) {
         // Same registry data as the case above; the version alone turns the result to not
         // installed.
         s.majorVersion = 4;
         s.registry[std::string(kAppPaths) + "pbrush.exe"][""] = Sz("C:\\WINNT\\pbrush.exe");
         s.longPaths.insert("C:\\WINNT\\pbrush.exe");
       },
       0, "", ""},
      {"App Paths keeps arguments", "gimp.exe", 0,
       [](FakeSources& s) {
         s.registry[std::string(kAppPaths) + "gimp.exe"][""] = Sz("D:\\Gimp\\gimp.exe %1");
         s.longPaths.insert("D:\\Gimp\\gimp.exe %1");
       },
       1, "d:\\gimp\\gimp.exe %1", "d:\\gimp\\"},
      {"unterminated value", "gimp.exe", 0,
       [](FakeSources& s) {
         s.registry[std::string(kAppPaths) + "gimp.exe"][""] = {ValueType::kString, "D:\\gimp.exe"};
         s.longPaths.insert("D:\\gimp.exe");
       },
       1, "d:\\gimp.exe", "d:\\"},
      {"key missing", "gimp.exe", 0, [](FakeSources&) {}, 0, "", ""},
      {"value missing", "gimp.exe", 0, [](FakeSources& s) { s.registry[std::string(kAppPaths) + "gimp.exe"]; }, 0, "", ""},
      {"no long path", "gimp.exe", 0,
       [](FakeSources& s) { s.registry[std::string(kAppPaths) + "gimp.exe"][""] = Sz("D:\\gone.exe"); }, 0, "", ""},
      {"value over 260 bytes", "gimp.exe", 0,
       [](FakeSources& s) {
         // 3 + 260 + 4 = 267 characters. The long path is registered as well, so the length is
         // what causes the refusal.
         const std::string v = "C:\\" + std::string(260, 'x') + ".exe";
         s.registry[std::string(kAppPaths) + "gimp.exe"][""] = Sz(v);
         s.longPaths.insert(v);
       },
       0, "", ""},
      {"expansion too long", "psp.exe", 0,
       [&](FakeSources& s) {
         // Expands to 140 + 1 + 140 + 1 + 7 = 289 characters, beyond the 260 of a path.
         s.registry[std::string(kAppPaths) + "psp.exe"][""] = {ValueType::kExpandString, "%PF%\\%PF%\\psp.exe"};
         s.environment["PF"] = longName.substr(0, 140);
       },
       0, "", ""},
      {"folder join over 260", "painter5.exe", 0,
       [&](FakeSources& s) {
         // The folder alone is 253 characters and fits; a backslash and "Painter.exe" bring it to
         // 265, which does not.
         s.registry["Software\\CLASSES\\painterfile\\DefaultIcon"][""] = Sz("C:\\" + longName);
         s.longPaths.insert("C:\\" + longName);
       },
       0, "", ""},
  };
  for (const AppCase& c : cases) {
    // Made anew for each case, so no registry value, version or long path carries over to the next
    // one.
    FakeSources sources;
    c.setUp(sources);
    AppBaseInfo r = MakeRecord(0x1000000, "App", c.id, c.exe);
    // Set for every case, but it shows up only where a folder is joined with the file name.
    SetField(r.szFileName, sizeof r.szFileName, "Painter.exe");
    std::vector<std::uint8_t> attached;
    EXPECT_EQ(IsAppInstalled(&r, sources, &attached), c.installed) << c.what;
    // The expected name goes through the fake's own LowerCase, and it is checked for refused cases
    // too: lower-casing does not depend on the target being found.
    std::string lower = c.exe;
    sources.LowerCase(&lower);
    EXPECT_EQ(std::string(r.szExeName), lower) << c.what << ": the executable name is lower-cased in place";
    if (c.installed) {
      EXPECT_EQ(std::string(r.szExePath), c.path) << c.what;
      EXPECT_EQ(std::string(r.szFolder), c.folder) << c.what;
    }
  }
}

TEST(ApplicationRule, FolderStepsOverDoubleByteCharacters) {
  FakeSources sources;
  sources.leadBytes = {0x81};
  // path, folder
  const std::pair<std::string, std::string> cases[] = {
      {"D:\\Prog\\a.exe", "D:\\Prog\\"},
      {"D:\\\x81\\x.exe", "D:\\"},  // the backslash after 0x81 is a trail byte
      {"D:a.exe", "D:"},
      {"a.exe", ""},
      {"\\\\srv/share/a.exe", "\\\\srv/share/"},
  };
  // The result keeps its separator, which may be a backslash, a slash or the drive's colon, and is
  // empty when the path has none.
  for (const auto& c : cases) EXPECT_EQ(FolderOf(c.first, sources), c.second) << c.first;
}

}  // namespace
}  // namespace targetapp_test
