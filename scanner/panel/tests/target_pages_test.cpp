// The scan-to targets' rules and commits against TargetApp's own catalog
// core over memory files, filled with the fixture catalog.
#include <gtest/gtest.h>

#include <cstring>
#include <map>

#include "scanner/panel/core/target_apps.h"
#include "scanner/panel/core/target_file.h"
#include "scanner/panel/core/target_mail.h"
#include "scanner/panel/core/target_printer.h"
#include "scanner/panel/core/target_wallpaper.h"
#include "scanner/panel/tests/catalog_core.h"
#include "scanner/panel/tests/test_context.h"
#include "scanner/targetapp/core/catalog.h"
#include "tools/targetgen/targetgen.h"

namespace panel {
namespace {

using panel_test::CatalogCore;

// Commits go to this catalog, which SetUp fills anew for each test of the fixture. The full one
// below is written only by the test that stores recent paths for the next start.
const std::string kCatalog = std::string(panel_test::kData) + "\\InTargetApp.dat";
const std::string kFullCatalog = std::string(panel_test::kData) + "\\TargetApp.dat";

// Carries a target page through its whole cycle. OpenCatalog gives the session a page fills itself
// from, CloseCatalog ends it, Commit writes the choice as job 0, and ReadJob0 reads that record
// back through a separate reader. Both sides use the same memory files, so a check sees what was
// stored and not what the page remembers.
class TargetTest : public testing::Test {
 protected:
  void SetUp() override {
    // The catalog core is shared by all tests in the process. Without the reset, files or the
    // marker switch set by an earlier test would carry over.
    panel_test::ResetCatalogCore();
    // The fake loader keeps its libraries by full path, so the entry must be there before a
    // session or a commit loads the library. A test that makes a second context has to repeat this
    // for that context's own loader.
    t_.fake.loader.libraries[std::string(panel_test::kInstall) + "\\TargetApp.dll"] = panel_test::TargetAppCore();
    ASSERT_TRUE(t_.LoadDefaults());
    targetapp::AppCatalog writer(CatalogCore().files, CatalogCore().sources);
    ASSERT_EQ(0, targetgen::WriteFixtureCatalog(writer, kCatalog));
  }
  ScanContext& Ctx() { return *t_.context; }
  // The catalog open as the parent holds it while the pages fill.
  CatalogLibrary& OpenCatalog() {
    // The new session is built before the old one is destroyed, so calling this twice without
    // CloseCatalog has two open for a moment. References taken from the earlier session are dead
    // afterwards.
    session_.reset(new CatalogSession(Ctx(), kCatalog));
    // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used in
    // a function that returns one.
    EXPECT_TRUE(session_->Open());
    return session_->Catalog();
  }
  void CloseCatalog() { session_.reset(); }
  // Job 0's record and extra data as the host program reads them.
  bool ReadJob0(AppBaseInfo* record, std::vector<std::uint8_t>* extra) {
    targetapp::AppCatalog reader(CatalogCore().files, CatalogCore().sources);
    // Negative answers are failures. The buffer takes its size from the record just read, so the
    // record must come first; a record without extra data succeeds with an empty vector.
    if (reader.OpenApFile(kCatalog.c_str(), 0x10) < 0 || reader.Index2Info(0, record) < 0) return false;
    extra->assign(record->dwExtraSize, 0);
    return extra->empty() || reader.Index2ExtData(0, extra->data(), record->dwExtraSize) >= 0;
  }
  // Holds only once the session is closed, since an open session keeps the library loaded. It
  // shows that Commit gave back whatever it loaded itself.
  void ExpectReleased() {
    EXPECT_EQ(0, t_.fake.loader.loaded);
    EXPECT_EQ(0, CatalogCore().live);
  }

  panel_test::TestContext t_;
  // Declared after t_ and so destroyed before it: the session was made from that context and must
  // not outlive it.
  std::unique_ptr<CatalogSession> session_;
};

TEST_F(TargetTest, ApplicationPageListsItsClassSelectsTheJobTargetAndCommitsByDepth) {
  AppTargetModel page;
  Ctx().SetJobTarget(4152, -1, 1);
  // Init answers the index of the selected entry: 4152 is the second of the two listed, hence 1.
  EXPECT_EQ(1, page.Init(Ctx(), OpenCatalog()));
  CloseCatalog();
  ASSERT_EQ(2, page.List().Count());
  EXPECT_STREQ("Photo Studio", page.List().At(0)->record.szDisplayName);
  EXPECT_EQ(4152, page.TargetId());

  // The depth is read at commit time, not at Init: the same page writes .tif at 16 bits and, after
  // the change further down, .bmp at 8 bits.
  Ctx().SetJobDepth(kDepth16, -1, 1);
  ASSERT_EQ(1, page.Commit(Ctx(), kCatalog));
  ExpectReleased();
  AppBaseInfo job = {};
  std::vector<std::uint8_t> extra;
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ("Picture Board", job.szDisplayName);
  EXPECT_STREQ(".tif", job.szExtension);
  EXPECT_EQ((std::vector<std::uint8_t>{'b', 'o', 'a', 'r', 'd', 0}), extra);

  Ctx().SetJobDepth(kDepth8, -1, 1);
  // Pick also moves the job's stored target, here to 4150, while Select, used in the marker test,
  // is given no context to store it in.
  page.Pick(Ctx(), 0);
  EXPECT_EQ(4150, Ctx().GetJobTarget(-1));
  ASSERT_EQ(1, page.Commit(Ctx(), kCatalog));
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ(".bmp", job.szExtension);
}

TEST_F(TargetTest, UnmatchedTargetSelectsEntryZeroWithoutChangingTheStoredId) {
  AppTargetModel page;
  // No entry has the id 4999. The page falls back to entry 0, but the stored id stays, so until
  // something is picked the two may differ.
  Ctx().SetJobTarget(4999, -1, 1);
  EXPECT_EQ(0, page.Init(Ctx(), OpenCatalog()));
  EXPECT_EQ(4999, Ctx().GetJobTarget(-1));
}

// Records read with a nonzero marker (a file value, no address) commit
// their own extra data, or none, and never read through the marker.
TEST_F(TargetTest, FileMarkersNeverReachTheWriter) {
  // Must be set before the pages fill, as the records are read during Init.
  CatalogCore().fileMarkers = true;
  AppTargetModel apps;
  OcrTargetModel ocr;
  apps.Init(Ctx(), OpenCatalog());
  // Uses the session that is already open; a second OpenCatalog would replace it and end the one
  // the first page was filled from.
  ocr.Init(Ctx(), session_->Catalog());
  CloseCatalog();
  AppBaseInfo job = {};
  std::vector<std::uint8_t> extra;
  for (int i = 0; i < 2; ++i) {
    apps.Select(i);
    ASSERT_EQ(1, apps.Commit(Ctx(), kCatalog));
    ASSERT_TRUE(ReadJob0(&job, &extra));
    // Entry 0 has no extra data and entry 1 has the six bytes of "board" with its terminator. The
    // session is closed by now, so the page must hold its own copy.
    EXPECT_EQ(i == 1 ? 6u : 0u, extra.size());
  }
  ASSERT_EQ(1, ocr.Commit(Ctx(), kCatalog));
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ("Letter Lens", job.szDisplayName);
}

TEST_F(TargetTest, EmptyClassAnswersZeroAndCommitFails) {
  CatalogCore().files.state().files.clear();
  targetapp::AppCatalog writer(CatalogCore().files, CatalogCore().sources);
  ASSERT_EQ(0, writer.OpenApFile(kCatalog.c_str(), 0x1012));
  // The only target is a mail program, so the application class is empty. Init then answers -1,
  // the target id is 0 and Commit refuses with 0, without an entry to read.
  ASSERT_EQ(0, targetgen::WriteTargets(writer, {{targetgen::MakeTarget(appcat::kClassMail, "Only", 4030), {}}}));
  writer.CloseFile();
  AppTargetModel page;
  EXPECT_EQ(-1, page.Init(Ctx(), OpenCatalog()));
  CloseCatalog();
  EXPECT_EQ(0, page.TargetId());
  EXPECT_EQ(0, page.Commit(Ctx(), kCatalog));
}

TEST_F(TargetTest, CommitReleasesTheLibraryAlsoWhenTheCatalogCannotBeOpened) {
  AppTargetModel page;
  page.Init(Ctx(), OpenCatalog());
  CloseCatalog();
  // The library loads but the file does not open. This early way out has to unload the library
  // just as a successful commit does.
  EXPECT_EQ(0, page.Commit(Ctx(), std::string(panel_test::kData) + "\\Missing.dat"));
  ExpectReleased();
}

TEST_F(TargetTest, InsideTheHostTheDisplayNameBecomesTheTargetName) {
  // The program path given here is what makes InsideHost answer true; the fixture's own context is
  // not used in this test.
  panel_test::TestContext host(panelgen::DefaultLaunch(), "C:\\Scanner\\corvina.exe");
  host.fake.loader.libraries[std::string(panel_test::kInstall) + "\\TargetApp.dll"] = panel_test::TargetAppCore();
  ASSERT_TRUE(host.LoadDefaults());
  ASSERT_TRUE(host.context->InsideHost());
  AppTargetModel page;
  {
    // The inner block closes the session before Commit, which opens the catalog again for itself.
    CatalogSession session(*host.context, kCatalog);
    page.Init(*host.context, session.Catalog());
  }
  ASSERT_EQ(1, page.Commit(*host.context, kCatalog));
  EXPECT_EQ("Photo Studio", host.context->HostFileName());
}

// ---- Save as file ----

std::vector<std::uint8_t> BlockBytes(const RecentPathBlock& block, std::size_t size = sizeof(RecentPathBlock)) {
  // Bytes beyond the block stay zero, and a size below the block's gives a cut-off stream. Copying
  // the smaller of the two lengths keeps the copy inside both buffers.
  std::vector<std::uint8_t> bytes(size, 0);
  std::memcpy(bytes.data(), &block, size < sizeof(block) ? size : sizeof(block));
  return bytes;
}

TEST(RecentPaths, StoredBlocksAreBoundedAndTerminated) {
  const std::string def = "D:\\Docs\\My Pictures\\Scan Pictures\\Image.bmp";
  // An empty stream stands for a first start: one entry, the default path, with quality 95.
  RecentPathBlock first = ReadRecentPaths({}, def);
  EXPECT_EQ(1, +first.count);
  EXPECT_EQ(95, +first.quality[0]);
  EXPECT_STREQ(def.c_str(), first.paths[0]);

  RecentPathBlock stored = {};
  std::memset(stored.paths, 'x', sizeof(stored.paths));  // no terminator anywhere
  // Both numbers are out of range: the count of 7 is lowered to the five paths there are, and the
  // current index 6 falls back to 0. Each path gets a terminator in its last byte, so the fully
  // filled fifth one reads as 259 characters.
  stored.count = 7;
  stored.current = 6;
  RecentPathBlock read = ReadRecentPaths(BlockBytes(stored), def);
  EXPECT_EQ(5, +read.count);
  EXPECT_EQ(0, +read.current);
  EXPECT_EQ(259u, std::strlen(read.paths[4]));

  stored.count = 2;
  stored.current = 3;  // past the paths
  EXPECT_EQ(0, +ReadRecentPaths(BlockBytes(stored), def).current);
  // A short stream leaves the rest zero: its count is 0, so the default.
  EXPECT_STREQ(def.c_str(), ReadRecentPaths(BlockBytes(stored, 40), def).paths[0]);
  // A longer one is read no further than the block.
  std::vector<std::uint8_t> longer = BlockBytes(stored);
  // The added 0xFF bytes would spoil the count if they were taken into the block; it must still be
  // 2.
  longer.resize(4000, 0xFF);
  EXPECT_EQ(2, +ReadRecentPaths(longer, def).count);
}

TEST(SaveDialogRules, FiltersIndexesAndTypeExtensions) {
  struct FilterCase {
    int type, depth;
    const char* ext;
    int index;
    bool gif;
  } cases[] = {
      {kTypeColor, kDepth16, ".png", 1, false}, {kTypeGray, kDepth16, ".tif", 1, false},
      {kTypeColor, kDepth8, ".png", 5, false},  {kTypeColor, kDepth8, ".gif", 1, false},
      {kTypeGray, kDepth8, ".gif", 6, true},    {kTypeBlackWhite, kDepth8, ".TGA", 4, true},
      {kTypeColor, kDepth8, ".jpg", 1, false},
  };
  // Indexes count from 1, and an extension the filter lacks also gives 1: colour at 8 bits offers
  // no GIF, so .gif opens on the first type. Letter case is ignored, which is how .TGA finds entry
  // 4. At 16 bits TIF is the only type.
  for (const FilterCase& c : cases) {
    const std::string filter = SaveFilter(c.type, c.depth);
    EXPECT_EQ(c.index, InitialFilterIndex(filter, c.ext)) << c.type << c.ext;
    EXPECT_EQ(c.gif, filter.find("GIF(*.gif)") != std::string::npos) << c.type;
  }
  EXPECT_EQ("TIF(*.tif)||", SaveFilter(kTypeGray, kDepth16));
  EXPECT_EQ("", SaveFilter(9, kDepth8));

  EXPECT_EQ(".png", TypeExtension("PNG(*.png)"));
  EXPECT_EQ(".tif", TypeExtension("TIF(*.tif)"));
  EXPECT_EQ("", TypeExtension("All files"));
  // The extension is compared without regard to case but must end the text, so the extra x in the
  // last line makes it no JPEG type.
  EXPECT_TRUE(ShowsQuality("JPG(*.JPG)"));
  EXPECT_FALSE(ShowsQuality("BMP(*.bmp)"));
  EXPECT_FALSE(ShowsQuality("jpg(*.jpg)x"));

  EXPECT_EQ(1, QualityAfterScroll(2, 15, false));   // page left from 15
  EXPECT_EQ(100, QualityAfterScroll(1, 98, false));  // line right
  EXPECT_EQ(-1, QualityAfterScroll(4, 50, false));   // thumb position: default handling
  // The last argument decides whether a thumb position counts: with false the same call answers
  // -1, meaning no new value. End of scroll answers -1 even with true.
  EXPECT_EQ(50, QualityAfterScroll(4, 50, true));
  EXPECT_EQ(-1, QualityAfterScroll(8, 50, true));    // end scroll
}

TEST(SaveDialogRules, ExtensionsFollowTypeAndDepth) {
  struct {
    const char* path;
    int type, depth;
    const char* revised;
  } cases[] = {
      {"C:\\a\\scan.png", kTypeGray, kDepth16, "C:\\a\\scan.tif"},
      {"C:\\a\\scan.jpg", kTypeBlackWhite, kDepth8, "C:\\a\\scan.bmp"},
      {"C:\\a\\scan.jpg", kTypeColor, kDepth8, "C:\\a\\scan.jpg"},
      {"C:\\a\\scan.JPEG", kTypeGray, kDepth8, "C:\\a\\scan.bmp"},
      {"C:\\a\\scan.gif", kTypeColor, kDepth8, "C:\\a\\scan.bmp"},
      {"C:\\a\\scan.gif", kTypeGray, kDepth8, "C:\\a\\scan.gif"},
      {"C:\\a\\scan", kTypeColor, kDepth16, "C:\\a\\scan"},
  };
  // At 16 bits a .png becomes .tif. At 8 bits JPEG is kept for colour only, and GIF for everything
  // but colour; what is not allowed becomes .bmp. A path without an extension is left alone.
  for (const auto& c : cases) EXPECT_EQ(c.revised, RevisedExtension(c.path, c.type, c.depth)) << c.path;
}

TEST(SaveDialogRules, SavedPathsAppendFindOrReplaceTheSelectedEntry) {
  FileTargetModel page;
  page.SetBlock(ReadRecentPaths({}, "C:\\P\\Image.bmp"));
  EXPECT_EQ(0, page.TakeSaved("c:\\p\\IMAGE.BMP", 50, 0));  // found: nothing changes
  EXPECT_EQ(1, page.Count());
  // The four new paths fill the list to its limit of five. Each is appended, becomes the current
  // one and gets its own index as the answer; the last argument is not used while there is room.
  for (int i = 1; i < 5; ++i) EXPECT_EQ(i, page.TakeSaved("C:\\P\\s" + std::to_string(i) + ".tif", 10 * i, 0));
  EXPECT_EQ(4, page.Current());
  // The list is full, so the new path replaces entry 2, the one named by the last argument, along
  // with its quality. The current index is not moved and stays at 4.
  EXPECT_EQ(2, page.TakeSaved("C:\\P\\new.png", 70, 2));
  EXPECT_EQ(5, page.Count());
  EXPECT_EQ("C:\\P\\new.png", page.Path(2));
  EXPECT_EQ(70, +page.Block().quality[2]);
  EXPECT_EQ(4, page.Current());
}

TEST_F(TargetTest, FilePageCommitsTheCurrentPathAndStoresTheBlock) {
  FileTargetModel page;
  ASSERT_TRUE(page.Init(Ctx(), OpenCatalog()));
  CloseCatalog();
  EXPECT_EQ(1, page.Count());
  EXPECT_NE(std::string::npos, page.Path(0).find("\\My Pictures\\Scan Pictures\\Image.bmp"));
  page.TakeSaved("E:\\Scans\\Holiday.png", 80, 0);
  Ctx().SetJobImageType(kTypeGray, -1, 1);
  Ctx().SetJobDepth(kDepth16, -1, 1);
  // The answer lists the entries that changed: the default .bmp and the saved .png both become
  // .tif for a 16-bit grey scan. This has to come before Commit, which takes the extension from
  // the current path.
  EXPECT_EQ(std::vector<int>({0, 1}), page.ReviseExtensions(kTypeGray, kDepth16));
  ASSERT_EQ(1, page.Commit(Ctx(), kCatalog));
  ExpectReleased();
  AppBaseInfo job = {};
  std::vector<std::uint8_t> extra;
  ASSERT_TRUE(ReadJob0(&job, &extra));
  // The path is split into three fields, and the folder keeps its closing backslash. The quality
  // of 80 is stored although the file is now a TIF.
  EXPECT_STREQ("E:\\Scans\\", job.szFolder);
  EXPECT_STREQ("Holiday", job.szFileName);
  EXPECT_STREQ(".tif", job.szExtension);
  EXPECT_EQ(80, +job.wJpegQuality);
  ASSERT_EQ(sizeof(RecentPathBlock), extra.size());
  EXPECT_EQ(0, std::memcmp(extra.data(), &page.Block(), extra.size()));

  // The full catalog keeps the paths for the next start.
  targetapp::AppCatalog full(CatalogCore().files, CatalogCore().sources);
  // StorePaths works on a catalog that already exists, so this one is written first. Commit put
  // the paths into the job's catalog only.
  ASSERT_EQ(0, targetgen::WriteFixtureCatalog(full, kFullCatalog));
  ASSERT_EQ(1, page.StorePaths(Ctx(), kFullCatalog));
  FileTargetModel next;
  {
    // The second page is filled from the stored catalog alone and checked after the session has
    // closed, which shows that both paths and the current index were kept.
    CatalogSession session(Ctx(), kFullCatalog);
    ASSERT_TRUE(next.Init(Ctx(), session.Catalog()));
  }
  EXPECT_EQ(2, next.Count());
  EXPECT_EQ("E:\\Scans\\Holiday.tif", next.CurrentPath());
}

// ---- E-mail ----

struct FakeMailKey : MailClientKey {
  std::map<std::string, std::string> values;
  // A subkey that was not set up counts as missing and answers false, leaving the value untouched;
  // an empty map is a machine without a mail client.
  bool ReadDefault(const std::string& subkey, std::string* value) override {
    auto it = values.find(subkey);
    if (it == values.end()) return false;
    *value = it->second;
    return true;
  }
};

TEST(MailRules, CommandLinesAttachmentNamesAndQualityText) {
  // A quoted path ends at its closing quote, so the spaces in it do no harm; an unquoted one ends
  // before the arguments. The third form lacks the closing quote and must still give the name.
  // Letter case is kept.
  EXPECT_EQ("PIGEON.EXE", MailProgramName("\"C:\\Program Files\\Pigeon\\PIGEON.EXE\" /mailurl:%1"));
  EXPECT_EQ("pigeon.exe", MailProgramName("C:\\Pigeon\\pigeon.exe /m"));
  EXPECT_EQ("pigeon.exe", MailProgramName("\"C:\\Pigeon\\pigeon.exe"));
  struct {
    const char* name;
    bool allowed;
  } names[] = {{"scan_1", true}, {"a:b", false}, {"a\"b", false}, {"a;b", false}, {"..", false},
               {"name.", false}, {"name ", false}, {"con", false},  {"LPT1.x", false}, {"console", true},
               {"", false},      {"a\tb", false}};
  // Device names are refused with an extension too, as in LPT1.x, but only as whole names, so
  // "console" passes. A closing dot or space, a control character and an empty name are refused as
  // well.
  for (const auto& n : names) EXPECT_EQ(n.allowed, AttachmentNameAllowed(n.name)) << n.name;
  EXPECT_EQ("95 %", QualityText(95, 1));
  EXPECT_EQ("% 95", QualityText(95, 1024));
}

TEST_F(TargetTest, MailPagePreselectsTheDefaultClientAndCommitsTheAttachment) {
  FakeMailKey key;
  // Two lookups lead to the program: the first key names the default client, and that name is part
  // of the second key, which holds the command line. Its program name, PIGEON.EXE, then selects
  // entry 1, target 4031.
  key.values["Software\\clients\\mail"] = "Pigeon";
  key.values["Software\\clients\\mail\\Pigeon\\shell\\open\\command"] = "\"C:\\P\\PIGEON.EXE\" /m";
  MailTargetModel page;
  EXPECT_EQ(1, page.Init(Ctx(), OpenCatalog(), key));
  CloseCatalog();
  EXPECT_EQ(4031, page.TargetId());
  page.PickFormat(1);
  page.SetQuality(60);
  // A refused name changes nothing, so the earlier attachment name is still there to commit.
  EXPECT_FALSE(page.SetAttachment("re:port"));
  EXPECT_EQ("attach", page.Attachment());
  ASSERT_TRUE(page.SetAttachment("report"));
  ASSERT_EQ(1, page.Commit(Ctx(), kCatalog));
  AppBaseInfo job = {};
  std::vector<std::uint8_t> extra;
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ("Pigeon Post", job.szDisplayName);
  EXPECT_STREQ("report", job.szFileName);
  EXPECT_STREQ(".jpg", job.szExtension);
  EXPECT_EQ(8u, +job.dwOutputFormat);
  EXPECT_EQ(60, +job.wJpegQuality);

  // Black and white never keeps JPEG; a program whose format is not JPEG
  // goes back to BMP.
  EXPECT_EQ(0, page.ReviseFormat(kTypeBlackWhite));
  // JPEG is chosen again because the revision above dropped it; otherwise the switch to program 0
  // would find BMP already set and prove nothing.
  page.PickFormat(1);
  page.Pick(Ctx(), 0);
  EXPECT_EQ(kFormatBmp, page.Format());
  EXPECT_EQ(4030, Ctx().GetJobTarget(-1));

  FakeMailKey none;
  MailTargetModel plain;
  EXPECT_EQ(0, plain.Init(Ctx(), OpenCatalog(), none));
}

// ---- Printer ----

struct FakePrinters : PrinterSource {
  std::string defaultName;
  std::vector<std::string> names;
  // A printer without an entry here stands for one whose information context cannot be made; the
  // page then works with 600.
  std::map<std::string, std::pair<int, int>> resolution;
  bool pages = true;
  bool DefaultPrinter(std::string* name) override {
    *name = defaultName;
    return !defaultName.empty();
  }
  std::vector<std::string> Printers() override { return names; }
  bool PrinterDevMode(const std::string& name, std::vector<std::uint8_t>* devmode) override {
    // The printer's name serves as its device record, so the extra data read back tells which
    // printer was committed.
    devmode->assign(name.begin(), name.end());
    devmode->push_back(0);
    return true;
  }
  bool Resolution(const std::string& name, const std::vector<std::uint8_t>&, int* x, int* y) override {
    auto it = resolution.find(name);
    if (it == resolution.end()) return false;
    *x = it->second.first;
    *y = it->second.second;
    return true;
  }
  bool Page(const std::string&, const std::vector<std::uint8_t>&, PrinterPage* page) override {
    *page = {1200, 600, 203, 289};
    // The page numbers are filled in even when the answer is false, so the caller has to go by the
    // answer.
    return pages;
  }
};

TEST_F(TargetTest, PrinterPageLeavesOutFaxPrintersAndCommitsTheDevMode) {
  FakePrinters printers;
  printers.names = {"Office FAX", "Laser", "Photo Jet"};
  printers.defaultName = "photo jet";
  printers.resolution["Photo Jet"] = {1200, 600};
  PrinterTargetModel page;
  page.Fill(printers);
  // Fax printers are left out whatever the case of the word, and the selected index counts in the
  // shortened list: Photo Jet is 1, not 2. The default name matches although it is written in
  // small letters.
  EXPECT_EQ(std::vector<std::string>({"Laser", "Photo Jet"}), page.Printers());
  EXPECT_EQ(1, page.Selected());
  EXPECT_EQ(1200, page.MaxResolution(printers));
  page.Pick(0);
  EXPECT_EQ(600, page.MaxResolution(printers));  // no information context

  // The default printer is now one the list does not offer, so the first entry is selected.
  printers.defaultName = "Fax Machine";
  page.Fill(printers);
  EXPECT_EQ(0, page.Selected());

  ASSERT_EQ(1, page.Commit(Ctx(), printers, kCatalog));
  ExpectReleased();
  EXPECT_EQ(203u, Ctx().printerPageWidth);
  EXPECT_EQ(289u, Ctx().printerPageHeight);
  EXPECT_EQ(1200, Ctx().printerMaxX);
  AppBaseInfo job = {};
  std::vector<std::uint8_t> extra;
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ("Printer", job.szDisplayName);
  EXPECT_STREQ("Laser", job.szExePath);
  EXPECT_EQ((std::vector<std::uint8_t>{'L', 'a', 's', 'e', 'r', 0}), extra);

  printers.pages = false;  // no device context: nothing written
  // A different printer is picked before the failing commit. Job 0 still naming Laser therefore
  // proves that the old record was not touched.
  page.Pick(1);
  EXPECT_EQ(0, page.Commit(Ctx(), printers, kCatalog));
  ExpectReleased();
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ("Laser", job.szExePath);

  printers.names = {"fax"};
  page.Fill(printers);
  // With only a fax printer the list is empty, and the page has no target to offer.
  EXPECT_EQ(0, page.TargetId());
}

// ---- Office and OCR ----

TEST_F(TargetTest, OcrEnginesAndTheirPreselectionByLanguage) {
  OfficeTargetModel office;
  OcrTargetModel ocr;
  office.Init(Ctx(), OpenCatalog());
  ocr.Init(Ctx(), session_->Catalog());
  CloseCatalog();
  ASSERT_EQ(2u, office.EngineEntries().size());
  // EngineEntries holds indexes into the engine list, not ids, so the id takes a second step
  // through Engines().
  EXPECT_EQ(4107, +office.Engines().At(office.EngineEntries()[0])->record.wTargetId);
  EXPECT_EQ(4108, office.ChosenEngine());
  EXPECT_EQ(2, ocr.Selected());  // the whole list, 4108 preselected
  EXPECT_EQ(2, office.Apps().Count());  // 4111 is no office target

  panel_test::TestContext chinese;
  chinese.fake.facts.language = 2052;
  chinese.fake.loader.libraries[std::string(panel_test::kInstall) + "\\TargetApp.dll"] = panel_test::TargetAppCore();
  CatalogSession session(*chinese.context, kCatalog);
  // The same page objects are filled again from another context, so Init must replace the former
  // lists and choice. Language 2052 moves the preselection from 4108 to 4107, which is entry 1 of
  // the whole list instead of 2.
  office.Init(*chinese.context, session.Catalog());
  ocr.Init(*chinese.context, session.Catalog());
  EXPECT_EQ(4107, office.ChosenEngine());
  EXPECT_EQ(1, ocr.Selected());
}

TEST_F(TargetTest, OfficeFormatsFollowApplicationAndEngine) {
  // The offer depends on the application's format bits and on the engine: the same 0x1300 loses
  // RTF with the Chinese engine.
  EXPECT_EQ(std::vector<std::uint32_t>({kFormatTxt, kFormatDoc}), OfficeFormats(0x1300, kTargetOcrChinese));
  EXPECT_EQ(std::vector<std::uint32_t>({kFormatTxt, kFormatDoc, kFormatRtf}), OfficeFormats(0x1300, kTargetOcrOther));

  OfficeTargetModel page;
  page.Init(Ctx(), OpenCatalog());
  CloseCatalog();
  page.PickApp(Ctx(), 1);  // Grid Sheets, 4110
  EXPECT_EQ(4110, Ctx().GetJobTarget(-1));
  EXPECT_EQ(std::vector<std::uint32_t>({kFormatTxt, kFormatXls}), page.Formats());
  // The number is a place in the list from Formats(), here XLS, and so means something else after
  // the application or engine changes.
  page.PickFormat(1);
  ASSERT_EQ(1, page.Commit(Ctx(), kCatalog));
  EXPECT_EQ(4108, Ctx().ocrTarget);
  AppBaseInfo job = {};
  std::vector<std::uint8_t> extra;
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ("Grid Sheets", job.szDisplayName);
  EXPECT_STREQ(".xls", job.szExtension);
  ASSERT_EQ(sizeof(OcrEngineBlock), extra.size());
  OcrEngineBlock block;
  // Copied and not cast, since the byte vector promises no alignment or object of this type. The
  // block tells the program that takes the job which engine to start and where it is.
  std::memcpy(&block, extra.data(), sizeof(block));
  EXPECT_EQ(4108, +block.engineId);
  EXPECT_STREQ("C:\\Program Files\\Fixture\\lens.exe", block.enginePath);

  // The new engine does not offer XLS, so the chosen format must fall back at once; otherwise a
  // later commit would write a format missing from the list.
  page.PickEngine(0);  // 4107: only TXT, and the format back to TXT
  EXPECT_EQ(std::vector<std::uint32_t>({kFormatTxt}), page.Formats());
  EXPECT_EQ(kFormatTxt, +page.ChosenRecord()->record.dwOutputFormat);
}

// ---- Wallpaper ----

struct FakeDesktop : DesktopSettings {
  std::map<std::string, std::string> values;
  // Writes are kept in order because the rules fix the order as well as the values. Setting the
  // wallpaper itself is recorded in applied and does not appear here.
  std::vector<std::string> writes;  // "name=value" in order
  std::string applied;
  bool keyOpens = true;
  std::vector<std::string> files;
  bool WebDesktop() override { return false; }
  bool ActiveDesktopWallpaper(std::string*) override { return false; }
  bool ApplyActiveDesktop(const std::string&, std::uint32_t) override { return false; }
  bool OpenDesktopKey() override { return keyOpens; }
  bool ReadDesktopValue(const char* name, std::size_t maxBytes, std::string* value) override {
    auto it = values.find(name);
    // Fails for a value longer than maxBytes, not counting its terminator, and for a missing one;
    // the caller's string is then left as it was.
    if (it == values.end() || it->second.size() + 1 > maxBytes + 1) return false;
    *value = it->second;
    return true;
  }
  bool WriteDesktopValue(const char* name, const std::string& value) override {
    writes.push_back(std::string(name) + "=" + value);
    values[name] = value;
    return true;
  }
  void CloseDesktopKey() override {}
  bool SetDeskWallpaper(const std::string& path) override {
    applied = path;
    // The current wallpaper value follows the call, so a later read of the key sees the new path.
    values["Wallpaper"] = path;
    return true;
  }
  bool FileExists(const std::string& path) override {
    for (const auto& f : files)
      if (f == path) return true;
    return false;
  }
};

TEST(WallpaperRules, ScreenEntriesAndResolutions) {
  EXPECT_EQ(7, ScreenSizeEntry(1024, 768));
  EXPECT_EQ(8, ScreenSizeEntry(1600, 1200));
  EXPECT_EQ(-1, ScreenSizeEntry(1152, 864));
  EXPECT_EQ(0, ScreenSizeEntry(160, 120));
  struct {
    int w, h;
    double ix, iy;
    int optical, x, y;
  } cases[] = {
      {800, 600, 4, 3, 600, 200, 200},         {1280, 1024, 0.05, 0.05, 300, 9600, 9600},
      {1280, 1024, 0.05, 0.05, 600, 19200, 19200}, {200, 150, 1000, 1000, 300, 9600, 9600},
      {1280, 1024, 0.05, 0.05, 1200, 19200, 19200}, {800, 600, 0.05, 3, 400, 16000, 200},
  };
  for (const auto& c : cases) {
    int x = 0, y = 0;
    // Each axis is pixels divided by inches: 800 / 4 and 600 / 3 both give 200, and 800 / 0.05
    // gives 16000 beside 200 on the other axis. 1280 / 0.05 would be 25600 and is held to 9600 for
    // a 300 dpi scanner and to 19200 for 600 and 1200.
    ASSERT_TRUE(WallpaperResolution(c.w, c.h, c.ix, c.iy, c.optical, &x, &y));
    EXPECT_EQ(c.x, x) << c.ix << " " << c.optical;
    EXPECT_EQ(c.y, y);
  }
  int x = 7, y = 7;
  // A width of zero cannot be divided by. The call refuses, and the caller's 7 stays in place.
  EXPECT_FALSE(WallpaperResolution(800, 600, 0, 3, 600, &x, &y));
  EXPECT_EQ(7, x);
  EXPECT_EQ(1, StyleEntry(kStyleCenter));
  EXPECT_EQ(0, StyleEntry(9));
  EXPECT_EQ(kStyleTile, StyleOfEntry(2));
}

TEST(WallpaperRules, RegistryWritesInOrderAndTheRestoreCycle) {
  FakeDesktop desktop;
  ApplyWallpaper(desktop, false, "C:\\w.bmp", kStyleStretch);
  EXPECT_EQ(std::vector<std::string>({"TileWallpaper=0", "WallpaperStyle=2"}), desktop.writes);
  desktop.writes.clear();
  // Tiling writes its own switch only and leaves WallpaperStyle at the 2 of the call before. The
  // other styles write both values, the tile switch first.
  ApplyWallpaper(desktop, false, "C:\\w.bmp", kStyleTile);
  EXPECT_EQ(std::vector<std::string>({"TileWallpaper=1"}), desktop.writes);
  EXPECT_EQ("2", desktop.values["WallpaperStyle"]);

  desktop.values = {{"Wallpaper", "C:\\old.bmp"}, {"TileWallpaper", "1"}};
  desktop.files = {"C:\\old.bmp"};
  WallpaperTargetModel page;
  ASSERT_TRUE(page.Init(desktop, 1024, 768));
  EXPECT_EQ(kStyleTile, page.FormerStyle());
  EXPECT_EQ(7, page.SizeEntry());
  // The scan puts a new wallpaper in place; code 64 remembers the old one.
  desktop.values["Wallpaper"] = "C:\\scan.bmp";
  ASSERT_TRUE(page.AfterScan(desktop));
  EXPECT_EQ("C:\\scan.bmp", page.LastSeenPath());
  // Each scan moves the chain on by one: the path last seen, scan.bmp, becomes the one to restore,
  // and scan2.bmp is the new current one. The file list must contain scan.bmp for it to be
  // accepted.
  desktop.values["Wallpaper"] = "C:\\scan2.bmp";
  desktop.files = {"C:\\scan.bmp"};
  ASSERT_TRUE(page.AfterScan(desktop));
  EXPECT_EQ("C:\\scan.bmp", page.RestorePath());
  desktop.writes.clear();
  ASSERT_TRUE(page.Restore(desktop));
  EXPECT_EQ("C:\\scan.bmp", desktop.applied);
  // Restoring also brings back the style found at Init, which was tiled, so only the tile switch
  // is written.
  EXPECT_EQ(std::vector<std::string>({"TileWallpaper=1"}), desktop.writes);
  desktop.files.clear();  // gone meanwhile: restored as no wallpaper
  ASSERT_TRUE(page.Restore(desktop));
  EXPECT_EQ("", desktop.applied);

  FakeDesktop unreadable;
  unreadable.keyOpens = false;
  EXPECT_FALSE(page.Init(unreadable, 1024, 768));
}

TEST_F(TargetTest, WallpaperPageSetsResolutionAndCommitsItsOptions) {
  FakeDesktop desktop;
  desktop.values = {{"Wallpaper", "C:\\old.bmp"}, {"WallpaperStyle", "0"}};
  WallpaperTargetModel page;
  ASSERT_TRUE(page.Init(desktop, 1152, 864));
  EXPECT_EQ(-1, page.SizeEntry());
  // The screen, 1152 by 864, is not in the size table, so nothing is preselected and a size must
  // be picked before the resolution can be computed.
  page.PickSize(6);
  JobRecord* job = Ctx().Job(-1);
  job->outLeft = 1;
  job->outRight = 5;
  job->outTop = 1;
  job->outBottom = 4;
  Ctx().previewArea[0] = Ctx().previewArea[1] = 0;
  // The output area is 4 by 3 and the picked size 800 by 600, so both axes come to 200. The job
  // keeps them in one number, 16 bits each.
  ASSERT_TRUE(page.Recompute(Ctx()));
  EXPECT_EQ(200u | 200u << 16, Ctx().GetJobResolution(-1));
  // An empty area makes Recompute answer false, and the resolution set before must survive it.
  job->outRight = job->outLeft;  // no width: refused, nothing set
  EXPECT_FALSE(page.Recompute(Ctx()));
  EXPECT_EQ(200u | 200u << 16, Ctx().GetJobResolution(-1));

  page.PickStyle(2);
  ASSERT_EQ(1, page.Commit(Ctx(), desktop, kCatalog));
  AppBaseInfo record = {};
  std::vector<std::uint8_t> extra;
  ASSERT_TRUE(ReadJob0(&record, &extra));
  EXPECT_STREQ("Wallpaper", record.szDisplayName);
  EXPECT_STREQ(".bmp", record.szExtension);
  ASSERT_EQ(sizeof(WallpaperOptions), extra.size());
  WallpaperOptions options;
  std::memcpy(&options, extra.data(), sizeof(options));
  EXPECT_EQ(kStyleTile, +options.style);
  EXPECT_EQ(0u, +options.webDesktop);
  // Committing does not count as a scan: the path last seen is still the wallpaper found at Init,
  // ready for AfterScan to compare with.
  EXPECT_EQ("C:\\old.bmp", page.LastSeenPath());
}

}  // namespace
}  // namespace panel
