// Sheet composition on the recording canvas: which pages go on which sheet,
// in what order the layers are drawn, frames, posters, the page files, and
// what a failed export leaves.
#include <gtest/gtest.h>

#include <algorithm>

#include "printer/pageexport/core/export_job.h"
#include "printer/pageexport/core/sheet_plan.h"
#include "printer/pageexport/tests/fake_export.h"
#include "shared/memory.h"

namespace pageexport_test {
namespace {

using pageexport::NameArray;

// Runs ExportSheets against fakes: a job description becomes a spool, the fake platform logs
// device, image and drawing calls as text lines, and the tests compare those lines with the layout
// records. ExportRun holds the job, platform, name buffer and spool source of a single run; Export
// fills the log, and the helpers below pick lines out of it. Expected rectangles come from laying
// the same job out a second time, so the tests check what the composition makes of the records.
// Faults have to be set before Export, and the allocation fault lives outside the run, so it is
// cleared afterwards.
struct ExportRun {
  // The names start as 0xFFFF so that a slot nobody wrote can be told from one the export cleared
  // to an empty string. The platform is built from job.spool, so job has to stay declared before
  // it.
  explicit ExportRun(const std::string& description, std::uint32_t capacity = 16)
      : job(description), platform(job.spool), names(capacity * pageexport::kNameChars, u'\xFFFF') {
    source = std::make_unique<emfspool::MemorySource>(job.file);
    // The array borrows the buffer of names, which must not be resized while the array is in use.
    // Slot count and byte size are passed apart because the export checks both.
    array = {names.data(), capacity, static_cast<std::uint32_t>(capacity * pageexport::kNameBytes)};
  }
  int Export() { return pageexport::ExportSheets(array, source.get(), platform); }
  // Reads up to the first zero character, so the result is a path only for a slot the export has
  // filled.
  std::u16string Name(std::uint32_t s) const { return names.data() + s * pageexport::kNameChars; }

  // Lays the job out again with room for MaxPageNum records. The vector keeps that size; the page
  // and sheet counts returned are not used to trim it.
  std::vector<PageLayoutRecord> Records() {
    std::vector<PageLayoutRecord> records(pagelayout::MaxPageNum(job.spool));
    std::uint32_t pages = 0, sheets = 0;
    EXPECT_TRUE(pagelayout::PrintFuncPara(job.spool, nullptr, records.data(),
                                          static_cast<std::uint32_t>(records.size()), &pages, &sheets));
    return records;
  }

  Job job;
  FakePlatform platform;
  std::u16string names;
  std::unique_ptr<emfspool::MemorySource> source;
  NameArray array;
};

// The lines of a sheet that start with one of the prefixes.
Log Only(const Log& lines, std::initializer_list<const char*> prefixes) {
  Log out;
  for (const std::string& line : lines) {
    for (const char* p : prefixes) {
      // Looking from position 0 tests the start of the line alone, so "clip" does not pick up
      // "reset clip". The break keeps a line that fits two prefixes from being added twice.
      if (line.rfind(p, 0) == 0) {
        out.push_back(line);
        break;
      }
    }
  }
  return out;
}

// Matches by prefix: "device" counts the devices created but not the "delete device" lines, and
// "device 2" would count a device 20 as well.
int Count(const Log& lines, const std::string& prefix) {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                        [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// The input is left, top, right, bottom; the result is x, y, width, height in the turned
// coordinates. At 90 a point (x, y) becomes (y, -x), so 100 by 200 at the origin turns into x
// 0..200 and y -100..0, written {0, -100, 200, 100}. -270 has to give the same as 90, and -90 the
// same as 270. A rectangle of -1s comes out with no size.
TEST(RotatedBounds, QuarterTurnsAndNone) {
  struct Case {
    LayoutRect rect;
    std::int32_t angle;
    pageexport::RectF want;
  } cases[] = {
      {{10, 20, 110, 220}, 0, {10, 20, 100, 200}},
      {{0, 0, 100, 200}, 90, {0, -100, 200, 100}},
      {{0, 0, 100, 200}, -270, {0, -100, 200, 100}},
      {{0, 0, 100, 200}, 270, {-200, 0, 200, 100}},
      {{0, 0, 100, 200}, -90, {-200, 0, 200, 100}},
      {{-1, -1, -1, -1}, 0, {-1, -1, 0, 0}},
      {{0, 0, 100, 0}, 180, {-100, 0, 100, 0}},
  };
  for (const Case& c : cases) {
    const pageexport::RectF r = pageexport::RotatedBounds(c.rect, c.angle);
    EXPECT_EQ(Box(r), Box(c.want)) << c.angle;
  }
}

TEST(ExportSheets, ThreePagesGiveThreePageFilesAndSheets) {
  ExportRun run("pages=3");
  ASSERT_EQ(run.Export(), 1);
  // Spool page 1 is not a document page: page k is spool page k + 1.
  for (std::uint32_t k = 1; k <= 3; ++k) {
    // pageData counts from 0, so its entry k belongs to spool page k + 1; entry 0 is the spool
    // page that is skipped.
    EXPECT_EQ(run.platform.files.files[u"page" + MemoryFiles::Digits(k)], run.job.pageData[k]) << k;
  }
  EXPECT_EQ(run.platform.files.sheets, 3u);
  EXPECT_TRUE(run.platform.files.kept);
  const std::vector<PageLayoutRecord> records = run.Records();
  for (std::uint32_t s = 0; s < 3; ++s) {
    EXPECT_EQ(run.Name(s), u"sheet" + MemoryFiles::Digits(s + 1));
    const Log sheet = run.platform.Sheet(s);
    const Log images = Only(sheet, {"image"});
    ASSERT_EQ(images.size(), 1u) << s;
    const std::string dest = Box(pageexport::RotatedBounds(records[s].sheet, records[s].rotation));
    EXPECT_EQ(images[0], "image page" + std::to_string(s + 1) + " to " + dest + " from " +
                             Box(pageexport::AsRectF(records[s].source)));
    EXPECT_EQ(Count(sheet, "rect"), 0) << "a frame of -1s draws nothing";
  }
  // Sheets 1 and 3 use the settings of spool pages 2 and 4, one device apiece. Open images back at
  // 0 and three deletions show that what was taken for a sheet is given back.
  EXPECT_EQ(Count(run.platform.log, "device 2"), 1);
  EXPECT_EQ(Count(run.platform.log, "device 4"), 1);
  EXPECT_EQ(run.platform.openImages, 0);
  EXPECT_EQ(Count(run.platform.log, "delete device"), 3);
  EXPECT_EQ(run.platform.log.front().rfind("device 2", 0), 0u);
  EXPECT_EQ(Count(run.platform.log, "begin 0 frame 0 0 20400 29100"), 1);
}

TEST(ExportSheets, TwoUpOverFivePagesLeavesPageFiveAlone) {
  ExportRun run("pages=5 nup=2");
  ASSERT_EQ(run.Export(), 1);
  EXPECT_EQ(run.platform.files.sheets, 3u);
  const Log expected[] = {{"image page1", "image page2"}, {"image page3", "image page4"}, {"image page5"}};
  for (std::uint32_t s = 0; s < 3; ++s) {
    Log images = Only(run.platform.Sheet(s), {"image"});
    // Cut before the destination, since only the choice and order of pages matter here.
    for (std::string& l : images) l = l.substr(0, l.find(" to "));
    EXPECT_EQ(images, expected[s]) << s;
  }
  // No watermark was chosen: no export, no text.
  EXPECT_EQ(Count(run.platform.log, "export"), 0);
  EXPECT_EQ(Count(run.platform.log, "text"), 0);
}

TEST(ExportSheets, WatermarkUnderIsDrawnBeforeThePageAndOverAfter) {
  // Choice 1 draws the watermark over the page, choice 2 under it. The three lines are clip, page,
  // watermark for 1 and watermark, clip, page for 2: the clip belongs to the page and never comes
  // before an under watermark.
  for (int choice : {1, 2}) {
    ExportRun run("pages=1 watermark=" + std::to_string(choice) + ":4");
    ASSERT_EQ(run.Export(), 1);
    const Log sheet = Only(run.platform.Sheet(0), {"image", "clip"});
    ASSERT_EQ(sheet.size(), 3u);
    const std::string page = "image page1", wm = "image wm1";
    if (choice == 2) {
      EXPECT_EQ(sheet[0].substr(0, wm.size()), wm);
      EXPECT_EQ(sheet[2].substr(0, page.size()), page);
    } else {
      EXPECT_EQ(sheet[1].substr(0, page.size()), page);
      EXPECT_EQ(sheet[2].substr(0, wm.size()), wm);
      // Drawn from its whole rectangle.
      EXPECT_NE(sheet[2].find("from 0 0 4817 6873"), std::string::npos) << sheet[2];
    }
    EXPECT_EQ(Count(run.platform.log, "export watermark 4"), 1);
    EXPECT_EQ(Count(run.platform.log, "remove wm1"), 1) << "the watermark file goes with its record";
  }
}

TEST(ExportSheets, LayersOfASinglePageSheetInOrder) {
  // The background export of the fake writes a file (overlay's writes none).
  ExportRun run("pages=2 watermark=2:1 background=1:1");
  ASSERT_EQ(run.Export(), 1);
  // With a background the document starts at the third spool page.
  EXPECT_EQ(run.platform.log.front(), "device 3");
  // Document page 1 is spool page 3, which is entry 2 of pageData.
  EXPECT_EQ(run.platform.files.files[u"page1"], run.job.pageData[2]);
  EXPECT_EQ(run.platform.files.files[u"page2"], run.job.pageData[3]);
  Log sheet = run.platform.Sheet(0);
  for (std::string& l : sheet) l = l.substr(0, l.find(" to "));
  // A clip line has no " to " to cut at, so its rectangle is dropped by length; "rotate 0" and
  // "reset world" stay whole.
  for (std::string& l : sheet) l = l.substr(0, l.rfind("clip", 0) == 0 ? 4 : l.size());
  const Log want = {"rotate 0", "image bg2", "image wm1", "clip", "image page1", "reset world"};
  EXPECT_EQ(sheet, want);
}

TEST(ExportSheets, PagesPerSheetLayersFramesAndWatermarkText) {
  for (int choice : {1, 2}) {
    ExportRun run("pages=4 nup=4 border=1 watermark=" + std::to_string(choice) + ":1");
    ASSERT_EQ(run.Export(), 1);
    const std::vector<PageLayoutRecord> records = run.Records();
    const Log sheet = run.platform.Sheet(0);
    Log layers = Only(sheet, {"text", "clip", "image", "rect", "reset clip"});
    // Four cells of five lines: clip, image, reset clip and rect for the page, and one text line.
    // The slices below rely on this exact count.
    ASSERT_EQ(layers.size(), 4u * 5u);
    for (std::size_t k = 0; k < 4; ++k) {
      const PageLayoutRecord& r = records[k];
      const Log cell(layers.begin() + k * 5, layers.begin() + k * 5 + 5);
      const std::size_t text = choice == 2 ? 0 : 4, first = choice == 2 ? 1 : 0;
      EXPECT_EQ(cell[text].rfind("text 'DRAFT'", 0), 0u) << cell[text];
      EXPECT_EQ(cell[first], "clip " + Box(pageexport::RotatedBounds(r.sheet, r.rotation)));
      EXPECT_EQ(cell[first + 1].rfind("image page" + std::to_string(k + 1), 0), 0u);
      EXPECT_EQ(cell[first + 2], "reset clip");
      EXPECT_EQ(cell[first + 3], "rect " + Box(pageexport::RotatedBounds(r.frame, r.rotation)) +
                                     " argb FF000000 width 1");
      // The border lies inside the cell: the frame is the cell inset.
      EXPECT_GT(r.frame.left, r.sheet.left - 200);
    }
    // Watermark text: font charset 0, 50% of 0xE0E0E0; the world reset after.
    const Log texts = Only(sheet, {"text"});
    ASSERT_EQ(texts.size(), 4u);
    // Half of 255 is 127.5, cut to 127, which is the alpha 7F in front of the colour.
    EXPECT_NE(texts[0].find("charset 0 argb 7FE0E0E0"), std::string::npos) << texts[0];
    // Under, the sheet begins by moving the world for the text, so "translate" comes first. Over,
    // the page is drawn first and its world reset precedes the text's translate. The page's own
    // rotation is left out by asking for "rotate 315" only.
    const Log before = Only(sheet, {"translate", "rotate 315", "text", "reset world"});
    EXPECT_EQ(before[0].rfind(choice == 2 ? "translate" : "reset world", 0), 0u);
    EXPECT_EQ(Count(run.platform.log, "export watermark"), 0) << "pages per sheet fit the text instead";
  }
}

TEST(ExportSheets, PosterTilesShowTheirPartOnly) {
  ExportRun run("pages=1 poster=2");
  ASSERT_EQ(run.Export(), 1);
  const std::vector<PageLayoutRecord> records = run.Records();
  // poster=2 splits the page into two by two tiles, each with a record and a sheet of its own.
  ASSERT_EQ(records.size(), 4u);
  EXPECT_EQ(run.platform.files.sheets, 4u);
  std::vector<std::string> sources;
  for (std::uint32_t s = 0; s < 4; ++s) {
    const Log sheet = run.platform.Sheet(s);
    const Log images = Only(sheet, {"image"});
    ASSERT_EQ(images.size(), 1u);
    EXPECT_NE(images[0].find("from " + Box(pageexport::AsRectF(records[s].source))), std::string::npos);
    EXPECT_EQ(Only(sheet, {"clip"}), Log{"clip " + Box(pageexport::AsRectF(records[s].sheet))});
    EXPECT_EQ(Count(sheet, "rect"), 0) << "a tile's frame fields are sizes, not a border";
    sources.push_back(images[0].substr(images[0].find("from")));
  }
  std::sort(sources.begin(), sources.end());
  // Sorting brings equal strings together, so unique reaches the end only if no two tiles show the
  // same part.
  EXPECT_EQ(std::unique(sources.begin(), sources.end()), sources.end()) << "each tile its own part";
  // One page: one device, one page file.
  EXPECT_EQ(Count(run.platform.log, "device"), 1);
  EXPECT_EQ(run.platform.files.files.count(u"page2"), 0u);
}

TEST(ExportSheets, NamesArrayTooSmallWritesNothing) {
  // Each limit is broken alone: two slots with bytes enough for three, then three slots with one
  // byte too few (1559 of 1560). The buffer itself holds three names, so a wrong write would still
  // land inside it and be seen.
  for (const auto& [capacity, bytes] : {std::pair<std::uint32_t, std::uint32_t>{2, 3 * 520}, {3, 3 * 520 - 1}}) {
    ExportRun run("pages=3", 3);
    run.array.capacity = capacity;
    run.array.capacityBytes = bytes;
    EXPECT_EQ(run.Export(), 0);
    EXPECT_EQ(run.platform.files.creates, 0);
    EXPECT_TRUE(run.platform.files.files.empty());
    // Still the fill value: a refused call does not even clear the names.
    EXPECT_EQ(run.names[0], u'\xFFFF');
  }
}

TEST(ExportSheets, EveryFailureLeavesNothingKept) {
  struct Case {
    const char* what;
    // A plain function pointer, which works because the lambdas capture nothing. The allocation
    // cases ignore the run, as their fault is global.
    void (*inject)(ExportRun&);
  } cases[] = {
      {"no layout", [](ExportRun& r) { r.platform.missingLayout = true; }},
      {"no records", [](ExportRun& r) { r.platform.layout.maxPages = 0; }},
      {"no memory for the records", [](ExportRun&) { mem::FailNth(mem::Kind::kBig, 1); }},
      {"no memory for a page", [](ExportRun&) { mem::FailNth(mem::Kind::kBig, 3); }},
      {"layout fails", [](ExportRun& r) { r.platform.layout.failLayout = true; }},
      {"no overlay", [](ExportRun& r) { r.platform.missingOverlay = true; }},
      {"no folder", [](ExportRun& r) { r.platform.files.failCreate = true; }},
      {"page write", [](ExportRun& r) { r.platform.files.failPage = 2; }},
      {"cut spool file", [](ExportRun& r) { r.job.file.resize(r.job.file.size() - 30); }},
      {"no spool file", [](ExportRun& r) { r.source.reset(); }},
      {"no graphics", [](ExportRun& r) { r.platform.failGraphics = true; }},
      {"sheet file", [](ExportRun& r) { r.platform.files.failSheet = 3; }},
  };
  for (const Case& c : cases) {
    ExportRun run("pages=3");
    c.inject(run);
    // The source from the constructor predates the injected change to the spool bytes, so it is
    // built anew. The case that removed it stays without one.
    if (run.source) run.source = std::make_unique<emfspool::MemorySource>(run.job.file);
    EXPECT_EQ(run.Export(), 0) << c.what;
    // Cleared before the next case, which could otherwise meet a fault left armed by this one.
    mem::FailNth(mem::Kind::kBig, 0);
    EXPECT_FALSE(run.platform.files.kept) << c.what;
    // Even the failure at the third sheet file comes before drawing starts: the sheet files are
    // all obtained before the first sheet is begun.
    EXPECT_EQ(Count(run.platform.log, "begin"), 0) << c.what;
    // Sheet names begin with 's'. A slot may be untouched or cleared after a failure, but it must
    // not hold a path.
    for (std::uint32_t s = 0; s < 3; ++s) EXPECT_NE(run.names[s * pageexport::kNameChars], u's') << c.what;
  }
}

TEST(ExportSheets, ASheetThatCannotBeRecordedFailsTheJob) {
  // An empty sheet file would print as a blank sheet: the export fails and
  // keeps nothing instead.
  ExportRun run("pages=3");
  // Spool page 3 is document page 2, so the sheet with index 1 is the one lost. Sheet 2 is still
  // begun after it; the failure shows in the result, not in an early stop.
  run.platform.failDevice = 3;
  EXPECT_EQ(run.Export(), 0);
  EXPECT_EQ(Count(run.platform.log, "begin 0"), 1);
  EXPECT_EQ(Count(run.platform.log, "begin 1"), 0);
  EXPECT_EQ(Count(run.platform.log, "begin 2"), 1);
  EXPECT_EQ(Count(run.platform.log, "delete device 3"), 0);
  EXPECT_FALSE(run.platform.files.kept);
  // Cleared, not untouched: the first name had no reason to survive once the job failed as a
  // whole.
  EXPECT_EQ(run.names[0], u'\0');
}

TEST(ExportSheets, SheetsCountedApartFromTheLayoutFailTheJob) {
  // One sheet more than the records fill, or one fewer than they need.
  for (const std::int32_t extra : {1, -1}) {
    ExportRun run("pages=5 nup=2");
    run.platform.layout.extraSheets = extra;
    EXPECT_EQ(run.Export(), 0) << extra;
    EXPECT_FALSE(run.platform.files.kept) << extra;
  }
}

// The pages (from 1) drawn on each sheet, in drawing order.
std::vector<std::vector<int>> PagesBySheet(const ExportRun& run) {
  std::vector<std::vector<int>> sheets;
  for (std::uint32_t s = 0; s < run.platform.files.sheets; ++s) {
    std::vector<int> pages;
    // The longer prefix leaves out watermark and background images. stoi stops at the first
    // character that is no digit, so "image page12 to ..." gives 12.
    for (const std::string& line : Only(run.platform.Sheet(s), {"image page"})) {
      pages.push_back(std::stoi(line.substr(std::string("image page").size())));
    }
    sheets.push_back(pages);
  }
  return sheets;
}

// In the second case pages 1 to 3 are on paper 9, 4 to 8 on 11 and 9 on 9 again. Four-up, the
// middle run of five fills one sheet with 4 to 7 and leaves 8 alone, and page 9 cannot join it. In
// the last case paper 11 repeats from page 6 to 22: seventeen pages, sixteen on one sheet and one
// on the next.
TEST(ExportSheets, APaperRunEndsItsSheet) {
  // Pages per sheet, paper per page (the last repeats), pages, and the pages
  // of each sheet: every run starts a sheet of its own, and a run's last
  // sheet holds only what is left of it.
  struct Case {
    int nup;
    const char* papers;
    int pages;
    std::vector<std::vector<int>> sheets;
  } cases[] = {
      {4, "9,9,9,11", 4, {{1, 2, 3}, {4}}},
      {4, "9,9,9,11,11,11,11,11,9", 9, {{1, 2, 3}, {4, 5, 6, 7}, {8}, {9}}},
      {6, "9,9,9,9,9,9,9,9,11", 9, {{1, 2, 3, 4, 5, 6}, {7, 8}, {9}}},
      {9, "9,9,9,9,9,9,9,9,9,9,11", 12, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10}, {11, 12}}},
      {16, "9,9,9,9,9,11", 22, {{1, 2, 3, 4, 5}, {6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}, {22}}},
  };
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.nup) + "-up, papers " + c.papers;
    ExportRun run("pages=" + std::to_string(c.pages) + " nup=" + std::to_string(c.nup) + " paper=" + c.papers, 32);
    ASSERT_EQ(run.Export(), 1) << what;
    EXPECT_EQ(PagesBySheet(run), c.sheets) << what;
    // Each page in its own cell: no two pages of a sheet drawn to one place.
    const std::vector<PageLayoutRecord> records = run.Records();
    for (std::uint32_t s = 0; s < run.platform.files.sheets; ++s) {
      std::vector<std::string> places;
      for (const std::string& line : Only(run.platform.Sheet(s), {"image page"})) {
        const int page = std::stoi(line.substr(std::string("image page").size()));
        // Without a poster there is one record per page, in page order, so page n is record n - 1.
        const PageLayoutRecord& r = records[static_cast<std::size_t>(page - 1)];
        // The text between " to " and " from "; the 4 skips " to " itself at the start and is
        // taken off the length again.
        const std::string place = line.substr(line.find(" to ") + 4, line.find(" from ") - line.find(" to ") - 4);
        EXPECT_EQ(place, Box(pageexport::RotatedBounds(r.sheet, r.rotation))) << what << ", page " << page;
        places.push_back(place);
      }
      std::sort(places.begin(), places.end());
      EXPECT_EQ(std::unique(places.begin(), places.end()), places.end()) << what << ", sheet " << s + 1;
    }
  }
}

// The spool page whose device each sheet was begun against.
std::vector<std::uint32_t> SheetDevices(const ExportRun& run) {
  std::vector<std::uint32_t> pages;
  std::uint32_t device = 0;
  for (const std::string& line : run.platform.log) {
    // The last device is carried from line to line, because poster tiles begin several sheets
    // against one device without creating it again.
    if (line.rfind("device ", 0) == 0) device = static_cast<std::uint32_t>(std::stoul(line.substr(7)));
    if (line.rfind("begin ", 0) == 0) pages.push_back(device);
  }
  return pages;
}

// PlanSheets works from the records and the first spool page alone, while SheetDevices reads what
// the export did; both are held to one list. Four-up on papers 9,9,9,11 gives sheets {1, 2, 3} and
// {4, 5}; their first pages 1 and 4 are spool pages 2 and 5. With a background the document starts
// one spool page later, hence 3 and 4.
TEST(SheetPlan, EachSheetHasTheDeviceOfItsFirstPage) {
  // The job, and the spool page of each sheet: the plan the printing side
  // reads each sheet's settings by is the walk the composition recorded.
  struct Case {
    const char* job;
    std::vector<std::uint32_t> pages;
  } cases[] = {
      {"pages=5 nup=4 paper=9,9,9,11", {2, 5}},
      {"pages=5 nup=2 paper=9,11", {2, 3, 5}},
      {"pages=3 paper=9,11,9", {2, 3, 4}},
      {"pages=2 poster=2", {2, 2, 2, 2, 3, 3, 3, 3}},
      {"pages=2 background=1:3", {3, 4}},
  };
  for (const Case& c : cases) {
    ExportRun run(c.job, 32);
    ASSERT_EQ(run.Export(), 1) << c.job;
    const std::vector<PageLayoutRecord> records = run.Records();
    std::int32_t watermark = 0, background = 0, watermarkIndex = 0, backgroundIndex = 0;
    pagelayout::WMAndBGJudge(run.job.spool, &watermark, &background, &watermarkIndex, &backgroundIndex);
    const std::vector<std::uint32_t> planned = pageexport::SheetSpoolPages(pageexport::PlanSheets(
        records.data(), static_cast<std::uint32_t>(records.size()), pageexport::FirstSpoolPage(background)));
    EXPECT_EQ(planned, c.pages) << c.job;
    EXPECT_EQ(SheetDevices(run), c.pages) << c.job;
  }
}

}  // namespace
}  // namespace pageexport_test
