// pagelayout.dll under Wine: the queries and the layout through the stand-in
// spool functions, on jobs written with GDI and submitted to the stand-in
// spooler.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdispool/tests/job_fixture.h"
#include "printer/pagelayout/pagelayout_api.h"
#include "printer/pagelayout/tests/layout_compare.h"
#include "shared/quince_devmode.h"
#include "shared/win/proc_lookup.h"

namespace {

using gdispool_test::SpoolHandle;

// Tests the built DLL through its exports, the way a caller would use it. SetUp installs the
// printer files, loads the library from the driver folder and binds each export by name. A test
// then submits a job written as a short text, opens a spool handle on it and compares what the
// exports return. The handles must come from gdi_, which SetUp binds from the loaded module, so
// the order of steps there matters.
class PagelayoutDll : public ::testing::Test {
 protected:
  void SetUp() override {
    gdispool_test::InstallPrinter({L"pagelayout.dll", L"gdispool.dll"});
    std::wstring path = spooladmin::DriverFolder() + L"\\pagelayout.dll";
    module_ = LoadLibraryW(path.c_str());
    ASSERT_NE(module_, nullptr) << GetLastError();
    // The spool handles come from the stand-in beside pagelayout, the one it
    // binds itself.
    ASSERT_TRUE(gdi_.Bind(module_));
    // The chain stops at the first export that is not found, and the assertion then ends SetUp
    // before a test can call a null pointer.
    ASSERT_TRUE(qwin::BindProc(module_, "GetMaxPageNum", max_pages_) &&
                qwin::BindProc(module_, "GetFitToPageJudge", fit_judge_) &&
                qwin::BindProc(module_, "GetPageDevMode", page_devmode_) &&
                qwin::BindProc(module_, "GetWMAndBGJudge", wm_bg_) &&
                qwin::BindProc(module_, "GetSrcAndDstNum", src_dst_) &&
                qwin::BindProc(module_, "GetPaperSizeFlag", paper_flags_) &&
                qwin::BindProc(module_, "GetPrintFuncPara", layout_) &&
                qwin::BindProc(module_, "GetPrintFuncParaEx", layout_ex_));
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when the library may not have been loaded.
    if (module_) FreeLibrary(module_);
  }

  // The job's spool file, as the playback library holds it.
  static HANDLE OpenSpoolFile(DWORD id) {
    // Without write sharing the open would fail while another handle has the file open for
    // writing.
    return CreateFileW(spooladmin::JobSpoolFile(id).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
  }

  HMODULE module_ = nullptr;
  qwin::GdiSpool gdi_;
  PFN_GetMaxPageNum max_pages_ = nullptr;
  PFN_GetFitToPageJudge fit_judge_ = nullptr;
  PFN_GetPageDevMode page_devmode_ = nullptr;
  PFN_GetWMAndBGJudge wm_bg_ = nullptr;
  PFN_GetSrcAndDstNum src_dst_ = nullptr;
  PFN_GetPaperSizeFlag paper_flags_ = nullptr;
  PFN_GetPrintFuncPara layout_ = nullptr;
  PFN_GetPrintFuncParaEx layout_ex_ = nullptr;
};

TEST_F(PagelayoutDll, PageAndSheetCounts) {
  // At four per sheet, five pages on one paper need (5 + 3) / 4 = 2 sheets. Papers 9,9,9,70,70
  // make runs of 3 and 2, again 2 sheets, while 9,9,70,9,9 makes three runs and 3 sheets. A poster
  // side of 3 gives 9 records for each of two pages, so 18.
  struct Case {
    const char* job;
    std::uint32_t max_pages, source, sheets;
  };
  // job description                         max source sheets
  const Case cases[] = {
      {"pages=0", 0, 0, 0},
      {"pages=5 nup=4", 5, 5, 2},
      {"pages=5 nup=4 paper=9,9,9,70,70", 5, 5, 2},
      {"pages=5 nup=4 paper=9,9,70,9,9", 5, 5, 3},
      {"pages=2 poster=3", 18, 2, 18},
  };
  for (const Case& c : cases) {
    SpoolHandle spool(gdi_.fn(), gdispool_test::SubmitJob(c.job));
    ASSERT_NE(spool.get(), nullptr) << c.job;
    // Starting at 99 shows that the export really writes the zeros expected for the empty job.
    std::uint32_t source = 99, sheets = 99;
    src_dst_(spool.get(), &source, &sheets);
    EXPECT_EQ(max_pages_(spool.get()), c.max_pages) << c.job;
    EXPECT_EQ(source, c.source) << c.job;
    EXPECT_EQ(sheets, c.sheets) << c.job;
  }
  // A null handle is turned away in WithPages, before any spool function is bound.
  EXPECT_EQ(max_pages_(nullptr), 0u);
}

TEST_F(PagelayoutDll, SettingsRecordsAndFlags) {
  SpoolHandle spool(gdi_.fn(), gdispool_test::SubmitJob(
                                   "pages=3 quality=-1,-3 paper=9,70,9 watermark=2:5 fit=1"));
  ASSERT_NE(spool.get(), nullptr);
  QUINCEDEVMODE dm{};
  // Spool page 2 is document page 1, with quality -1 and so 300; spool page 3 has -3 and so 600.
  page_devmode_(spool.get(), &dm, 2);
  EXPECT_EQ(dm.dmPublic.dmYResolution, 300);
  page_devmode_(spool.get(), &dm, 3);
  EXPECT_EQ(dm.dmPublic.dmYResolution, 600);
  EXPECT_EQ(dm.dmPublic.dmPaperSize, 70);

  std::int32_t uniform = -1;
  // Four spool pages are walked, the settings page and three document pages. With null flags the
  // change to paper 70 is ignored, and the shared orientation alone gives 1.
  paper_flags_(spool.get(), 4, nullptr, &uniform);
  EXPECT_EQ(uniform, 1);
  std::uint32_t flags[4] = {};
  paper_flags_(spool.get(), 4, flags, &uniform);
  // Spool pages 1 and 2 share paper 9, then come 70 and 9 again: the first page and both changes
  // are flagged, and with flags given they also clear uniform.
  EXPECT_EQ(std::vector<std::uint32_t>(flags, flags + 4), (std::vector<std::uint32_t>{1, 0, 1, 1}));
  EXPECT_EQ(uniform, 0);

  // The background outputs start at 9 to prove that a job without a background overwrites them
  // with 0.
  std::int32_t wm = 0, bg = 9, wmi = 0, bgi = 9, fit = 0, xy = 0;
  wm_bg_(spool.get(), &wm, &bg, &wmi, &bgi);
  fit_judge_(spool.get(), &fit, &xy);
  EXPECT_EQ((std::vector<std::int32_t>{wm, bg, wmi, bgi, fit, xy}), (std::vector<std::int32_t>{2, 0, 5, 0, 1, 1}));
}

TEST_F(PagelayoutDll, LayoutRecordsAndTheirCapacity) {
  DWORD id = gdispool_test::SubmitJob("pages=4 nup=4 border=1");
  SpoolHandle spool(gdi_.fn(), id);
  ASSERT_NE(spool.get(), nullptr);
  std::vector<PageLayoutRecord> records(max_pages_(spool.get()));
  ASSERT_EQ(records.size(), 4u);
  std::uint32_t pages = 0, sheets = 0;
  // No spool file is needed here, because fit to page is off for this job.
  ASSERT_EQ(layout_(spool.get(), nullptr, records.data(), &pages, &sheets), 1);
  EXPECT_EQ(pages, 4u);
  EXPECT_EQ(sheets, 1u);
  // Without a poster each page has one record, so index 2 is document page 3.
  EXPECT_EQ(records[2].destination, (LayoutRect{100, 3537, 2309, 6774}));

  std::vector<PageLayoutRecord> small(3);
  // The layout sets rotation to 0 in every record it computes, so the fill pattern surviving in
  // all three shows that none was touched.
  std::memset(small.data(), 0x11, small.size() * sizeof small[0]);
  EXPECT_EQ(layout_ex_(spool.get(), nullptr, small.data(), 3, &pages, &sheets), 0);
  for (const PageLayoutRecord& r : small) EXPECT_EQ(r.rotation, 0x11111111);
  // A capacity equal to the need is accepted; only a smaller one is refused.
  EXPECT_EQ(layout_ex_(spool.get(), nullptr, records.data(), 4, &pages, &sheets), 1);
  EXPECT_EQ(layout_(nullptr, nullptr, records.data(), &pages, &sheets), 0);
}

TEST_F(PagelayoutDll, FitToPageReadsTheSpoolFile) {
  // A6 at 600 dpi with 3 mm margins: 2338 x 3354; the drawing covers the
  // upper left quarter.
  DWORD id = gdispool_test::SubmitJob("pages=2 paper=70 fit=1 area=0,0,50,50");
  SpoolHandle spool(gdi_.fn(), id);
  ASSERT_NE(spool.get(), nullptr);
  std::vector<PageLayoutRecord> records(2);
  std::uint32_t pages = 0, sheets = 0;
  // The layout itself succeeds, but fitting has no file to read, so the export reports 0.
  EXPECT_EQ(layout_(spool.get(), nullptr, records.data(), &pages, &sheets), 0) << "no spool file";
  HANDLE file = OpenSpoolFile(id);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  ASSERT_EQ(layout_(spool.get(), file, records.data(), &pages, &sheets), 1);
  for (const PageLayoutRecord& r : records) {
    EXPECT_EQ(r.source.left, 0);
    EXPECT_EQ(r.source.top, 0);
    // The source shrinks from the whole page to the drawn area, about 1169 x 1677 pixels, with 2
    // pixels allowed for rounding.
    EXPECT_NEAR(r.source.right, 2338 / 2, 2) << r.source;
    EXPECT_NEAR(r.source.bottom, 3354 / 2, 2) << r.source;
  }

  // A 2 x 2 poster splits each fitted page per tile.
  DWORD poster = gdispool_test::SubmitJob("pages=1 paper=70 fit=1 poster=2 area=0,0,50,50");
  SpoolHandle tiles(gdi_.fn(), poster);
  HANDLE poster_file = OpenSpoolFile(poster);
  // Fresh records keep results of the first job from satisfying the checks below.
  records.assign(4, PageLayoutRecord{});
  ASSERT_EQ(layout_(tiles.get(), poster_file, records.data(), &pages, &sheets), 1);
  EXPECT_EQ(records[0].source.left, 0);
  // Index 1 is the upper right tile and index 3 the lower right one, so their outer edges must
  // meet those of the fitted area.
  EXPECT_NEAR(records[1].source.right, 2338 / 2, 2);
  EXPECT_NEAR(records[3].source.bottom, 3354 / 2, 2);
  // Tile 1 has to start before tile 0 ends, or the printed sheets would share no strip.
  EXPECT_LT(records[1].source.left, records[0].source.right) << "tiles overlap";
  CloseHandle(poster_file);
  CloseHandle(file);
}

}  // namespace
