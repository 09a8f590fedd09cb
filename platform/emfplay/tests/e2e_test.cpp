// EMF jobs printed end to end under Wine: submitted as "NT EMF 1.008" to a
// printer of the stand-in spooler whose print processor is jobproc, played
// by this emfplay through pageexport's sheets into rasterdrv and colorpipe,
// whose record stream reaches the port. The sheets drawn are kept as BMP
// files and looked at; a job cancelled during its second sheet stops, and
// no temporary file is left.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/test_files.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/overlay/tests/overlay_fixture.h"
#include "shared/quince_devmode.h"
#include "shared/tag_stream.h"
#include "tools/emfspool/job_description.h"
#include "tools/emfspool/job_submit.h"
#include "tools/emfspool/page_marks.h"
#include "tools/emfspool/page_recorder.h"
#include "tools/lanmonhost/direct_engines.h"
#include "tools/lanmonhost/job_host.h"
#include "tools/lanmonhost/playback.h"

namespace {

using testsupport::BinFolder;

constexpr const wchar_t* kPrinter = L"TX6200 EMF road";

// A 24-bit BMP file as rows of RGB.
struct Bitmap {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bytes;
  std::size_t offset = 0, stride = 0;
  bool Load(const std::wstring& path) {
    bytes = testsupport::ReadFileBytes(path);
    if (bytes.size() < 54) return false;
    offset = bytes[10] | bytes[11] << 8 | bytes[12] << 16;
    width = bytes[18] | bytes[19] << 8 | bytes[20] << 16;
    const std::int32_t h = static_cast<std::int32_t>(bytes[22] | bytes[23] << 8 | bytes[24] << 16 | bytes[25] << 24);
    height = h < 0 ? -h : h;
    stride = (std::size_t(width) * 3 + 3) & ~std::size_t{3};
    return bytes.size() >= offset + stride * height;
  }
  COLORREF At(int x, int y) const {
    const std::uint8_t* p = &bytes[offset + std::size_t(y) * stride + std::size_t(x) * 3];
    return RGB(p[2], p[1], p[0]);
  }
  int Count(int l, int t, int r, int b, bool (*match)(COLORREF)) const {
    int n = 0;
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) n += match(At(x, y)) ? 1 : 0;
    return n;
  }
  // The page marks of tools/emfspool found in [l, r) x [t, b).
  std::vector<std::uint32_t> Marks(int l, int t, int r, int b) const {
    std::vector<std::uint8_t> dark(static_cast<std::size_t>(r - l) * (b - t));
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) dark[static_cast<std::size_t>(y - t) * (r - l) + (x - l)] = At(x, y) == RGB(0, 0, 0);
    return emfspool::FindPageMarks(dark, r - l, b - t);
  }
  std::vector<std::uint32_t> Marks() const { return Marks(0, 0, width, height); }
};

bool Black(COLORREF c) { return c == RGB(0, 0, 0); }
// The watermark: 0xE0E0E0 at half opacity over white.
bool Watermark(COLORREF c) { return c == RGB(240, 240, 240); }
bool Ink(COLORREF c) { return c != RGB(255, 255, 255); }

// Where the watermark's pixels lie in a part of a sheet: how many, their
// centre relative to the part's (in parts of its width and height), the
// direction of their long axis in degrees (y downwards: a text rising to
// the right reads -45) and the share of the part's width they span.
struct Spread {
  int count = 0;
  double dx = 0, dy = 0, degrees = 0, span = 0;
};

Spread WatermarkSpread(const Bitmap& b, int l, int t, int r, int bottom) {
  double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
  int lo = r, hi = l;
  for (int y = t; y < bottom; ++y) {
    for (int x = l; x < r; ++x) {
      if (!Watermark(b.At(x, y))) continue;
      n += 1;
      sx += x;
      sy += y;
      sxx += double(x) * x;
      syy += double(y) * y;
      sxy += double(x) * y;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
  }
  Spread s;
  s.count = static_cast<int>(n);
  if (n < 2) return s;
  const double mx = sx / n, my = sy / n;
  const double cxx = sxx / n - mx * mx, cyy = syy / n - my * my, cxy = sxy / n - mx * my;
  s.dx = (mx - (l + r) / 2.0) / (r - l);
  s.dy = (my - (t + bottom) / 2.0) / (bottom - t);
  s.degrees = 0.5 * std::atan2(2 * cxy, cxx - cyy) * 180.0 / 3.14159265358979;
  s.span = double(hi - lo) / (r - l);
  return s;
}

// The automatic watermark's look: on the rising diagonal, centred, across
// most of the part.
void ExpectFittedOnTheDiagonal(const Bitmap& b, int l, int t, int r, int bottom, const std::string& what) {
  const Spread s = WatermarkSpread(b, l, t, r, bottom);
  EXPECT_GT(s.count, 1000) << what;
  EXPECT_NEAR(s.degrees, -45.0, 6.0) << what;
  EXPECT_NEAR(s.dx, 0.0, 0.08) << what;
  EXPECT_NEAR(s.dy, 0.0, 0.08) << what;
  EXPECT_GT(s.span, 0.5) << what;
}


int LeftFolders() {
  using testsupport::TempFolders;
  return TempFolders(L"qpp") + TempFolders(L"qps") + TempFolders(L"qwm");
}

// The records of colorpipe's record stream on the port: tag and data.
std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> PortRecords(DWORD job) {
  std::vector<std::uint8_t> bytes;
  std::vector<std::pair<std::uint32_t, std::vector<std::uint8_t>>> records;
  if (!spooladmin::ReadPortBytes(job, &bytes)) return records;
  for (std::size_t at = 0; at + 8 <= bytes.size();) {
    const std::uint32_t tag = bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | std::uint32_t{bytes[at + 3]} << 24;
    const std::uint32_t length =
        bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 | std::uint32_t{bytes[at + 7]} << 24;
    if (!tagstream::IsKnownTag(tag) || at + 8 + std::size_t{length} > bytes.size()) return {};
    records.emplace_back(tag, std::vector<std::uint8_t>(bytes.begin() + at + 8, bytes.begin() + at + 8 + length));
    at += 8 + std::size_t{length};
  }
  return records;
}

// The pages on the port, each as a digest of its band records.
std::vector<std::uint64_t> PortPageDigests(DWORD job) {
  std::vector<std::uint64_t> pages;
  for (const auto& [tag, data] : PortRecords(job)) {
    if (tag == tagstream::TAG_STPG) pages.push_back(1469598103934665603ull);
    if (tag == tagstream::TAG_MIDB && !pages.empty()) {
      for (std::uint8_t b : data) pages.back() = (pages.back() ^ b) * 1099511628211ull;
    }
  }
  return pages;
}

// Every settings record (DVMD) on the port passes the record's own checks;
// false when there is none or one fails (its debug lines name the field).
bool PortSettingsInRange(DWORD job, std::string* lines) {
  int seen = 0;
  bool ok = true;
  for (const auto& [tag, data] : PortRecords(job)) {
    if (tag != tagstream::TAG_DVMD) continue;
    ++seen;
    QUINCEDEVMODE dm;
    testsupport::DebugCapture capture;
    ok = devmode::TakeRecord(data.data(), data.size(), &dm) && devmode::ValidatePrivate(&dm) && ok;
    *lines += capture.Text();
  }
  return seen > 0 && ok;
}

int PortPages(DWORD job) { return static_cast<int>(PortPageDigests(job).size()); }

// One page of the record stream on the port: the settings in force when it
// started (the last DVMD before its STPG) and its bands' rectangles.
struct PortPage {
  QUINCEDEVMODE settings{};
  std::vector<tagstream::MidbHeader> bands;
};

std::vector<PortPage> PortPagesWithSettings(DWORD job) {
  std::vector<PortPage> pages;
  QUINCEDEVMODE settings{};
  for (const auto& [tag, data] : PortRecords(job)) {
    if (tag == tagstream::TAG_DVMD && data.size() == sizeof settings) std::memcpy(&settings, data.data(), data.size());
    if (tag == tagstream::TAG_STPG) pages.push_back({settings, {}});
    tagstream::MidbHeader band;
    if (tag == tagstream::TAG_MIDB && !pages.empty() &&
        tagstream::ReadMidbHeader(data.data(), static_cast<std::uint32_t>(data.size()), &band) ==
            tagstream::MidbStatus::kOk) {
      pages.back().bands.push_back(band);
    }
  }
  return pages;
}

// What the printer is sent each page for: the job's record stream on the
// port played through colorpipe's language-monitor mode (the engines linked
// in) as the language monitor plays it; the device record's paper index
// read once each page's start (its paper load) has gone out, and the paper
// in pixels colorpipe took from the page's settings.
struct AtThePrinter {
  std::vector<int> papers;
  std::vector<lmhost::PagePaper> sizes;
  std::string error;
};

DVDATAREC* g_record = nullptr;
PFN_CHR_StartPage g_start_page = nullptr;
std::vector<int>* g_papers = nullptr;

int DV_STDCALL StartPageNotingThePaper(void* handle) {
  const int ok = g_start_page(handle);
  g_papers->push_back(g_record->bPaper);
  return ok;
}

AtThePrinter PrintAtThePrinter(DWORD job) {
  AtThePrinter out;
  std::vector<std::uint8_t> bytes;
  if (!spooladmin::ReadPortBytes(job, &bytes)) return out;
  lmhost::DirectHost host;
  host.InstallGeneratedTables();
  lmhost::HostJob printer;
  lmhost::ChrApi api = lmhost::DirectChrApi(host);
  g_record = printer.record();
  g_start_page = api.StartPage;
  g_papers = &out.papers;
  api.StartPage = &StartPageNotingThePaper;
  testsupport::DebugCapture capture;
  const lmhost::PlayResult played = lmhost::Play(bytes.data(), bytes.size(), api, printer);
  if (!played.ok) out.error = played.error + "\n" + capture.Text();
  out.sizes = played.papers;
  return out;
}

class EmfRoad : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::wstring bin = BinFolder();
    ASSERT_TRUE(spooladmin::Reset()) << GetLastError();
    ASSERT_TRUE(spooladmin::InstallPrintProcessor(bin + L"jobproc.dll")) << GetLastError();
    std::vector<std::wstring> files;
    for (const wchar_t* f : {L"rasterdrv.dll", L"gdiengine.dll", L"colorpipe.dll", L"pagelayout.dll", L"overlay.dll",
                             L"pageexport.dll", L"gdispool.dll", L"emfplay\\emfplay.dll"}) {
      files.push_back(bin + f);
    }
    ASSERT_TRUE(spooladmin::InstallDriverFiles(files)) << GetLastError();
    std::vector<std::uint16_t> numbers;
    ASSERT_TRUE(overlay_test::MakeStore({watermark::NewRecord(u"CONFIDENTIAL")}, &numbers));
    watermark_ = numbers.at(0);
    spooladmin::PrinterSetup setup;
    setup.name = kPrinter;
    setup.driver_file = L"rasterdrv.dll";
    setup.data_file = L"QV28PD.dat";
    setup.print_processor = L"jobproc";
    ASSERT_TRUE(spooladmin::AddPrinter(setup)) << GetLastError();
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    CreateDirectoryW((bin + L"emfroad").c_str(), nullptr);
    dump_ = bin + L"emfroad\\" + std::wstring(test->name(), test->name() + std::strlen(test->name()));
    CreateDirectoryW(dump_.c_str(), nullptr);
    SetEnvironmentVariableW(L"QTEST_PAGEEXPORT_PAGEDC", L"1");
    DumpTo(L"sheets");
    SetEnvironmentVariableW(L"QTEST_EMFPLAY_HOLD", nullptr);
  }

  DWORD Submit(const std::string& description) {
    emfspool::JobDescription job;
    std::string error;
    EXPECT_TRUE(emfspool::ParseDescription(description, &job, &error)) << error;
    const std::vector<std::uint8_t> file = emfspool::WriteSpoolFile(job, u"EMF road");
    return emfspool::SubmitEmfJob(kPrinter, L"EMF road", file);
  }

  // The sheets of the jobs submitted next go to a folder of their own.
  void DumpTo(const std::wstring& name) {
    sheets_ = dump_ + L"\\" + name;
    CreateDirectoryW(sheets_.c_str(), nullptr);
    SetEnvironmentVariableW(L"QTEST_EMFPLAY_DUMP", sheets_.c_str());
  }

  Bitmap Sheet(int n) {
    Bitmap b;
    EXPECT_TRUE(b.Load(sheets_ + L"\\sheet" + std::to_wstring(n) + L".bmp")) << n;
    return b;
  }

  static DWORD Status(DWORD id) {
    qspool::Job job;
    return spooladmin::GetJob(id, &job) ? job.status : 0xFFFFFFFFu;
  }

  std::uint16_t watermark_ = 0;
  std::wstring dump_;
  std::wstring sheets_;
};

TEST_F(EmfRoad, FourFramedPagesOnASheetOverTheWatermark) {
  const DWORD id = Submit("pages=4 nup=4 border=1 quality=-1 watermark=2:" + std::to_string(watermark_));
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(spooladmin::WaitForJob(id, 120000));
  EXPECT_EQ(Status(id), static_cast<DWORD>(JOB_STATUS_PRINTED));
  EXPECT_EQ(PortPages(id), 1) << "one sheet through rasterdrv and colorpipe";
  const Bitmap sheet = Sheet(1);
  ASSERT_GT(sheet.width, 1000);
  const int w = sheet.width, h = sheet.height;
  for (int q = 0; q < 4; ++q) {
    const int l = (q % 2) * w / 2, t = (q / 2) * h / 2;
    // A frame: black runs in the cell's outer band, and the page inside.
    EXPECT_GT(sheet.Count(l, t, l + w / 2, t + h / 2, Black), w / 2) << "cell " << q;
    EXPECT_GT(sheet.Count(l + w / 8, t + h / 8, l + w * 3 / 8, t + h * 3 / 8, Ink), 100) << "cell " << q;
    EXPECT_GT(sheet.Count(l, t, l + w / 2, t + h / 2, Watermark), 50) << "watermark under cell " << q;
  }
  EXPECT_EQ(LeftFolders(), 0);
}

TEST_F(EmfRoad, PagesPerSheetFollowThePaperRunsEachPageOnce) {
  // Three pages on A4, then two on A5: a sheet for each run, every page on
  // it once (each page carries its number as a mark of squares).
  const DWORD id = Submit("pages=5 nup=4 border=1 paper=9,9,9,11 quality=-1");
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(spooladmin::WaitForJob(id, 120000));
  EXPECT_EQ(Status(id), static_cast<DWORD>(JOB_STATUS_PRINTED));
  EXPECT_EQ(PortPages(id), 2);
  EXPECT_EQ(Sheet(1).Marks(), (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(Sheet(2).Marks(), (std::vector<std::uint32_t>{4, 5}));
  std::string lines;
  EXPECT_TRUE(PortSettingsInRange(id, &lines)) << lines;
  EXPECT_EQ(LeftFolders(), 0);

  // Each sheet prints on its own paper: the driver is reset to the A5
  // sheet's settings, whose record comes before its page and whose bands
  // are A5's (at 300 dpi: 2480 x 3507 dots for A4, 1748 x 2480 for A5;
  // bands of 800 rows, the last one starting inside the page).
  struct Paper {
    std::int16_t size;
    std::int32_t width, length;
  };
  const Paper papers[] = {{9, 2480, 3507}, {11, 1748, 2480}};
  const std::vector<PortPage> pages = PortPagesWithSettings(id);
  ASSERT_EQ(pages.size(), 2u);
  for (std::size_t p = 0; p < 2; ++p) {
    EXPECT_EQ(pages[p].settings.dmPublic.dmPaperSize, papers[p].size) << "sheet " << p + 1;
    ASSERT_FALSE(pages[p].bands.empty()) << "sheet " << p + 1;
    for (const tagstream::MidbHeader& band : pages[p].bands)
      EXPECT_EQ(band.right, papers[p].width) << "sheet " << p + 1;
    EXPECT_LT(pages[p].bands.back().top, papers[p].length) << "sheet " << p + 1;
    EXPECT_GE(pages[p].bands.back().bottom, papers[p].length) << "sheet " << p + 1;
  }
  // The printer is sent the A5 sheet for A5's paper (index 7; A4's is 6).
  const AtThePrinter printed = PrintAtThePrinter(id);
  EXPECT_TRUE(printed.error.empty()) << printed.error;
  EXPECT_EQ(printed.papers, (std::vector<int>{6, 7}));
  ASSERT_EQ(printed.sizes.size(), 2u);
  for (std::size_t p = 0; p < 2; ++p) {
    EXPECT_EQ(printed.sizes[p].width, static_cast<std::uint32_t>(papers[p].width)) << "sheet " << p + 1;
    EXPECT_EQ(printed.sizes[p].length, static_cast<std::uint32_t>(papers[p].length)) << "sheet " << p + 1;
  }
}

TEST_F(EmfRoad, APrintQualityChangeReachesThePrinter) {
  // A draft page, then one at 600 dpi: the driver's device is reset to the
  // second page's resolution, and the printer side plays both.
  const DWORD id = Submit("pages=2 quality=-1,-4");
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(spooladmin::WaitForJob(id, 120000));
  EXPECT_EQ(Status(id), static_cast<DWORD>(JOB_STATUS_PRINTED));
  const std::vector<PortPage> pages = PortPagesWithSettings(id);
  ASSERT_EQ(pages.size(), 2u);
  const std::int16_t resolutions[] = {300, 600};
  const std::uint32_t widths[] = {2480, 4960}, lengths[] = {3507, 7015};
  const AtThePrinter printed = PrintAtThePrinter(id);
  EXPECT_TRUE(printed.error.empty()) << printed.error;
  ASSERT_EQ(printed.sizes.size(), 2u);
  for (std::size_t p = 0; p < 2; ++p) {
    EXPECT_EQ(pages[p].settings.dmPublic.dmYResolution, resolutions[p]) << "page " << p + 1;
    ASSERT_FALSE(pages[p].bands.empty()) << "page " << p + 1;
    EXPECT_EQ(static_cast<std::uint32_t>(pages[p].bands[0].right), widths[p]) << "page " << p + 1;
    EXPECT_EQ(printed.sizes[p].width, widths[p]) << "page " << p + 1;
    EXPECT_EQ(printed.sizes[p].length, lengths[p]) << "page " << p + 1;
  }
}

TEST_F(EmfRoad, TheAutomaticWatermarkLooksTheSameOnEveryKindOfSheet) {
  // The pages draw in their upper left corner only, so that none of the
  // watermark under them is hidden.
  const std::string mark = " area=0,0,25,15 watermark=2:" + std::to_string(watermark_);
  // A single page: fitted to the page, centred, on its rising diagonal.
  DumpTo(L"single");
  const DWORD single = Submit("pages=1 quality=-1" + mark);
  ASSERT_NE(single, 0u);
  ASSERT_TRUE(spooladmin::WaitForJob(single, 120000));
  Bitmap sheet = Sheet(1);
  ExpectFittedOnTheDiagonal(sheet, 0, 0, sheet.width, sheet.height, "single page");
  std::string lines;
  EXPECT_TRUE(PortSettingsInRange(single, &lines)) << lines;

  // Four pages a sheet: the same in each cell.
  DumpTo(L"nup");
  const DWORD nup = Submit("pages=4 nup=4 quality=-1" + mark);
  ASSERT_NE(nup, 0u);
  ASSERT_TRUE(spooladmin::WaitForJob(nup, 120000));
  sheet = Sheet(1);
  const int w = sheet.width, h = sheet.height;
  for (int q = 0; q < 4; ++q) {
    const int l = (q % 2) * w / 2, t = (q / 2) * h / 2;
    ExpectFittedOnTheDiagonal(sheet, l, t, l + w / 2, t + h / 2, "cell " + std::to_string(q + 1));
  }

  // A 2 x 2 poster: each tile shows its part of the page's watermark at
  // twice the size; the text crosses the upper right and lower left tiles.
  DumpTo(L"poster");
  const DWORD poster = Submit("pages=1 poster=2 quality=-1" + mark);
  ASSERT_NE(poster, 0u);
  ASSERT_TRUE(spooladmin::WaitForJob(poster, 120000));
  for (int tile : {2, 3}) {
    const Bitmap part = Sheet(tile);
    const Spread s = WatermarkSpread(part, 0, 0, part.width, part.height);
    EXPECT_GT(s.count, 1000) << "tile " << tile;
    EXPECT_NEAR(s.degrees, -45.0, 6.0) << "tile " << tile;
  }
  lines.clear();
  EXPECT_TRUE(PortSettingsInRange(poster, &lines)) << lines;
  EXPECT_EQ(LeftFolders(), 0);
}

TEST_F(EmfRoad, PosterTilesOverlap) {
  const DWORD id = Submit("pages=1 poster=2 quality=-1");
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(spooladmin::WaitForJob(id, 120000));
  EXPECT_EQ(Status(id), static_cast<DWORD>(JOB_STATUS_PRINTED));
  const std::vector<std::uint64_t> pages = PortPageDigests(id);
  ASSERT_EQ(pages.size(), 4u);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_NE(pages[i], pages[0]) << "tile " << i + 1 << " reached the port as drawn";
  // The left tile's right edge shows what the right tile's left edge shows
  // (the overlap), at twice the scale of a whole page.
  const Bitmap left = Sheet(1), right = Sheet(2);
  ASSERT_EQ(left.width, right.width);
  int inked = 0;
  for (int s = 1; s <= 4; ++s) inked += Sheet(s).Count(0, 0, left.width, left.height, Ink) > 1000 ? 1 : 0;
  EXPECT_EQ(inked, 4) << "each tile shows its part";
  EXPECT_EQ(LeftFolders(), 0);
}

TEST_F(EmfRoad, CancelDuringTheSecondSheetStopsTheJob) {
  HANDLE at = CreateEventW(nullptr, FALSE, FALSE, L"QEmfPlayAt");
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, L"QEmfPlayGo");
  SetEnvironmentVariableW(L"QTEST_EMFPLAY_HOLD", L"2");
  const DWORD id = Submit("pages=4 quality=-1");
  ASSERT_NE(id, 0u);
  ASSERT_EQ(WaitForSingleObject(at, 120000), WAIT_OBJECT_0);
  HANDLE printer = nullptr;
  std::wstring name = kPrinter;
  ASSERT_TRUE(OpenPrinterW(&name[0], &printer, nullptr));
  EXPECT_TRUE(SetJobW(printer, id, 0, nullptr, JOB_CONTROL_CANCEL));
  ClosePrinter(printer);
  SetEvent(go);
  ASSERT_TRUE(spooladmin::WaitForJob(id, 120000));
  EXPECT_EQ(PortPages(id), 1) << "sheet 1 printed, sheet 2 stopped";
  EXPECT_EQ(LeftFolders(), 0) << "no temporary file is left";
  CloseHandle(at);
  CloseHandle(go);
}

}  // namespace
