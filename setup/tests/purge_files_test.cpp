// The removal library's INF clean-up on a folder in memory.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "setup/core/paths.h"
#include "setup/core/purge_files.h"
#include "setup/core/purge_match.h"

namespace qsetup {
namespace {

// Files by full path; a size of its own makes a file look larger than its
// bytes.
class FakeFolder : public InfFolder {
 public:
  struct File {
    std::string bytes;
    std::uint64_t size = 0;
  };
  std::map<std::string, File> files;
  // Files that InfNames still lists but ReadAll refuses.
  std::set<std::string> unreadable;

  // Replaces an entry of the same path. The size starts as the real byte count; a test that needs
  // another one sets it afterwards.
  void Add(const std::string& path, const std::string& bytes) { files[path] = {bytes, bytes.size()}; }

  // Lists the files directly in the folder: the path must start with the folder and a backslash,
  // and the rest may hold no further backslash. So sub\oem4.inf and notes.txt drop out, while
  // oem2.INF stays because the extension is compared without case.
  std::vector<std::string> InfNames(const std::string& folder) override {
    std::vector<std::string> names;
    for (const auto& [path, file] : files) {
      if (path.compare(0, folder.size() + 1, folder + "\\") != 0) continue;
      const std::string name = path.substr(folder.size() + 1);
      if (name.find('\\') == std::string::npos && name.size() > 4 && EqualNoCase(name.substr(name.size() - 4), ".inf")) {
        names.push_back(name);
      }
    }
    return names;
  }
  bool ReadAll(const std::string& path, std::uint64_t maxBytes, std::string* bytes) override {
    const auto it = files.find(path);
    // The limit is checked against the size field, not the bytes, and a file of exactly maxBytes
    // is still read.
    if (it == files.end() || unreadable.count(path) || it->second.size > maxBytes) return false;
    *bytes = it->second.bytes;
    return true;
  }
  // Erasing a path that is not there does nothing, so an INF without a PNF needs no special care.
  void Delete(const std::string& path) override { files.erase(path); }

  std::set<std::string> Left() const {
    std::set<std::string> left;
    for (const auto& entry : files) left.insert(entry.first);
    return left;
  }
};

FakeFolder InfDir() {
  FakeFolder dir;
  dir.Add("D:\\inf\\oem1.inf", "[Models]\r\n%M%=I,USB\\VID_ABCD&PID_0001\r\n");
  dir.Add("D:\\inf\\oem1.PNF", "pnf");
  dir.Add("D:\\inf\\oem2.INF", "[Models]\r\n%M%=I,USB\\VID_9999&PID_0001\r\n");
  dir.Add("D:\\inf\\oem2.PNF", "pnf");
  dir.Add("D:\\inf\\oem3.inf", "[Models]\r\n%M%=I,usb\\vid_abcd&pid_0002\r\n");  // other case
  dir.Add("D:\\inf\\notes.txt", "VID_ABCD");
  dir.Add("D:\\inf\\sub\\oem4.inf", "VID_ABCD");
  return dir;
}

TEST(PurgeFiles, MatchingInfsGoWithTheirPnfs) {
  FakeFolder dir = InfDir();
  // The text is compared with case, so oem3.inf with its lower-case id stays. The map's keys are
  // case-sensitive too: oem1.PNF disappears because the removal spells that extension in capitals.
  EXPECT_EQ(1, RemoveInfsContaining(dir, "D:\\inf", "VID_ABCD"));
  EXPECT_EQ((std::set<std::string>{"D:\\inf\\oem2.INF", "D:\\inf\\oem2.PNF", "D:\\inf\\oem3.inf",
                                   "D:\\inf\\notes.txt", "D:\\inf\\sub\\oem4.inf"}),
            dir.Left());

  FakeFolder empty;
  empty.Add("D:\\empty\\readme.txt", "VID_ABCD");
  EXPECT_EQ(0, RemoveInfsContaining(empty, "D:\\empty", "VID_ABCD"));
  // The result is 1 once the folder holds INFs, even if none matched; the folder above without
  // INFs gives 0.
  EXPECT_EQ(1, RemoveInfsContaining(dir, "D:\\inf", "VID_0000")) << "INFs but no match";
}

TEST(PurgeFiles, AnyTextOfTheListMatches) {
  FakeFolder dir;
  for (const char* text : {"A", "B", "C", "D"}) dir.Add(std::string("D:\\f\\") + text + ".inf", text);
  EXPECT_EQ(1, RemoveInfsContainingAny(dir, "D:\\f", "A,B,C"));
  EXPECT_EQ((std::set<std::string>{"D:\\f\\D.inf"}), dir.Left());
}

TEST(PurgeFiles, BlankTextsDeleteNothing) {
  const struct {
    bool list;
    const char* texts;
  } cases[] = {{false, ""}, {false, "  "}, {true, ","}, {true, ""}, {true, " ,\t,"}};
  for (const auto& c : cases) {
    FakeFolder dir = InfDir();
    // The list is taken before the call, so a single deleted file shows up as a difference.
    const std::set<std::string> before = dir.Left();
    const int result = c.list ? RemoveInfsContainingAny(dir, "D:\\inf", c.texts)
                              : RemoveInfsContaining(dir, "D:\\inf", c.texts);
    EXPECT_EQ(0, result) << '"' << c.texts << '"';
    EXPECT_EQ(before, dir.Left()) << '"' << c.texts << '"';
  }
}

TEST(PurgeFiles, UnreadableAndOversizedInfsAreLeft) {
  FakeFolder dir = InfDir();
  dir.unreadable.insert("D:\\inf\\oem1.inf");
  // The bytes match, but the size is one over the limit, so this INF stays; oem5.inf, exactly at
  // the limit, goes.
  dir.files["D:\\inf\\oem3.inf"] = {"VID_ABCD", kMaxInfBytes + 1};
  dir.Add("D:\\inf\\oem5.inf", "VID_ABCD");
  dir.files["D:\\inf\\oem5.inf"].size = kMaxInfBytes;
  EXPECT_EQ(1, RemoveInfsContaining(dir, "D:\\inf", "VID_ABCD"));
  EXPECT_TRUE(dir.files.count("D:\\inf\\oem1.inf"));
  // A PNF is removed just with its INF, so it stays beside the unreadable one.
  EXPECT_TRUE(dir.files.count("D:\\inf\\oem1.PNF"));
  EXPECT_TRUE(dir.files.count("D:\\inf\\oem3.inf"));
  EXPECT_FALSE(dir.files.count("D:\\inf\\oem5.inf"));
}

TEST(PurgeFiles, PnfPathReplacesTheExtension) {
  const struct {
    const char* inf;
    const char* pnf;
  } cases[] = {
      {"C:\\WINNT\\inf\\oem3.inf", "C:\\WINNT\\inf\\oem3.PNF"},
      {"C:\\a.b\\x.y.INF", "C:\\a.b\\x.y.PNF"},
      {"C:\\a.b\\noext", "C:\\a.b\\noext.PNF"},
  };
  // The dot must belong to the file name: for C:\a.b\noext, cutting at the last dot of the whole
  // path would give C:\a.PNF.
  for (const auto& c : cases) EXPECT_EQ(c.pnf, PnfPathOf(c.inf)) << c.inf;
}

}  // namespace
}  // namespace qsetup
