// The scan request: its size, header, entries and tone tables, the job
// catalog, the printer question, and the checks before a scan.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "scanner/panel/tests/host_fakes.h"

namespace panel_test {
namespace {

using panel::ScanJobEntry;
using panel::ScanRequestHeader;

// A link whose context has ToneGrid and TargetApp bound to the fakes and
// `jobs` copies of the default job.
struct ScanFixture : LinkFixture {
  // The libraries go into the fake loader before OpenToneLibrary asks for one, so the order of
  // these lines matters. A null program stands for running inside the host program; a path stands
  // for another program, for which the scan checks and the catalog behave differently.
  explicit ScanFixture(int jobs = 1, const char* program = nullptr,
                       const panel::PanelLaunchInfo& launch = panelgen::DefaultLaunch())
      : LinkFixture(program, launch) {
    tc.fake.loader.libraries[std::string(kInstall) + "\\ToneGrid.dll"] = ToneGridLibrary();
    tc.fake.loader.libraries[std::string(kInstall) + "\\TargetApp.dll"] = TargetAppLibrary();
    // The recorded calls outlive a fixture, so they are cleared here. Otherwise the table ids and
    // catalog of an earlier fixture would show up in this one's expectations.
    Calls() = FakeCalls();
    EXPECT_EQ(Ctx().OpenToneLibrary(), 1);
    // The context already holds one job, so the loop starts at 1 and appends only the copies still
    // lacking.
    for (int j = 1; j < jobs; ++j) Ctx().AppendJob(Ctx().Job(0));
  }
  // Copies the header out of the raw request bytes instead of pointing into them. The tests put a
  // plus before its fields, which hands the check a value rather than a reference to a field that
  // may be unaligned in this 50-byte record.
  ScanRequestHeader Header() {
    ScanRequestHeader h;
    std::memcpy(&h, Request(), sizeof(h));
    return h;
  }
  // Entries follow the header without gaps and the tables come after the last entry. With a header
  // of 50 bytes and entries of 1326, entry 1 starts at 1376. The index is not checked, so j must
  // stay below the header's entryCount.
  ScanJobEntry Entry(int j) {
    ScanJobEntry e;
    std::memcpy(&e, Request() + sizeof(ScanRequestHeader) + sizeof(ScanJobEntry) * j, sizeof(e));
    return e;
  }
  // Reads the whole common record and its flag and writes both back, so that only the turns and
  // the mirror change.
  void SetTurns(int turns, int mirror) {
    panel::CommonInfoRecord common;
    std::uint8_t flag;
    Ctx().GetCommonInfo(&common, &flag);
    common.quarterTurns = static_cast<std::uint16_t>(turns);
    common.mirror = static_cast<std::uint16_t>(mirror);
    Ctx().SetCommonInfo(common, flag);
  }
};

// The size is 50 for the header, 1326 for each job and one table for each job. A table has 2 to
// the table depth entries, of 8 bytes for a 16-bit job on a 16-bit device and 4 bytes otherwise.
// So one deep job at depth 12 needs 50 + 1326 + 4096 * 8 = 34144, and two plain jobs at depth 8
// need 50 + 2652 + 2048 = 4750. A depth of 17 is refused with size 0.
TEST(ScanRequest, SizesFollowTheTableDepthAndTheDevicesBits) {
  EXPECT_EQ(panel::ScanRequestBytes(1, 1, 12, 16), 34144u);
  EXPECT_EQ(panel::ScanRequestBytes(2, 0, 8, 8), 4750u);
  EXPECT_EQ(panel::ScanRequestBytes(2, 2, 8, 8), 4750u);  // 16-bit jobs of an 8-bit device
  EXPECT_EQ(panel::ScanRequestBytes(2, 1, 8, 16), 50u + 2 * 1326 + 256 * 8 + 256 * 4);
  EXPECT_EQ(panel::ScanRequestBytes(1, 0, 17, 8), 0u);
}

// An identity table has one id whatever the source and image type, as the last two rows of the
// table show. Without it the id depends on both, and source 3 has none and gives 0.
TEST(ScanRequest, TableIdsBySourceAndImageType) {
  struct Case {
    int source, type;
    bool identity;
    std::uint32_t id;
  } cases[] = {{1, 1, false, 0x1000},    {1, 2, false, 0x2000},     {1, 4, false, 0x2000},
               {2, 1, false, 0x8000},    {2, 2, false, 0x100000},   {4, 1, false, 0x400000},
               {4, 4, false, 0x800000},  {3, 1, false, 0},          {1, 1, true, 0x2000000},
               {4, 2, true, 0x2000000}};
  for (const Case& c : cases) EXPECT_EQ(panel::ScanTableId(c.source, c.type, c.identity), c.id) << c.source << c.type;
}

TEST(ScanRequest, EntriesCarryTheJobsTheirIndexAndTheirTables) {
  ScanFixture f(2);
  // The job keeps its angle in radians and the entry carries degrees, so a quarter turn set here
  // is read back as 90 below.
  f.Ctx().Job(1)->angle = 3.1415926 / 2;
  ASSERT_EQ(f.link->BuildScanRequest(), 1);
  EXPECT_EQ(f.Ctx().requestBlock.mapped, 4750u);
  const ScanRequestHeader h = f.Header();
  EXPECT_EQ(+h.entryCount, 2);
  EXPECT_EQ(+h.sourceType, 1);
  EXPECT_EQ(std::string(h.hostFileName), "");  // inside the host program
  for (int j = 0; j < 2; ++j) {
    const ScanJobEntry e = f.Entry(j);
    EXPECT_EQ(+e.job.carried0, j);
    // Tables stand in job order behind both entries: the first at 50 + 2652 = 2702, the second
    // 1024 bytes on at 3726.
    EXPECT_EQ(+e.tableOffset, 50u + 1326 * 2 + 1024u * j);
    EXPECT_EQ(f.Request()[e.tableOffset], 0x01);  // the fake's table of id 0x1000
  }
  EXPECT_DOUBLE_EQ(+f.Entry(1).job.angle, 90.0);
  // One table is asked for per job, even though both jobs need the same id.
  EXPECT_EQ(Calls().tableIds, (std::vector<std::uint32_t>{0x1000, 0x1000}));
  EXPECT_EQ(f.store.calls, (std::vector<std::string>{"tables0", "tables1"}));
  // The catalog of the jobs went to InTargetApp.dat first.
  EXPECT_EQ(Calls().catalogPath, std::string(kData) + "\\InTargetApp.dat");
  EXPECT_EQ(Calls().catalogMode, 18u);
  EXPECT_EQ(+Calls().jobCatalog.wJobCount, 2);
  EXPECT_EQ(+Calls().jobCatalog.dwContextValue, 1u);
  EXPECT_EQ(f.tc.fake.loader.loaded, 1);  // ToneGrid only: TargetApp was released
}

// The launch record is changed before the fixture is built, since the context takes its device
// from it. Depth 12 then gives 4096 entries of 8 bytes, and the table id is the usual 0x1000 with
// its top bit set.
TEST(ScanRequest, SixteenBitJobsOfADeepDeviceTakeWideTables) {
  panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  launch.device.channelBits = 16;
  launch.device.tableDepth = 12;
  ScanFixture f(1, nullptr, launch);
  f.Ctx().SetJobDepth(panel::kDepth16, 0, 0);
  ASSERT_EQ(f.link->BuildScanRequest(), 1);
  EXPECT_EQ(f.Ctx().requestBlock.mapped, 34144u);
  EXPECT_EQ(Calls().tableIds, (std::vector<std::uint32_t>{0x80001000u}));
  // Without a table made the entry has no offset.
  ScanFixture g(1);
  g.store.tables = false;
  ASSERT_EQ(g.link->BuildScanRequest(), 1);
  // Offset 0 can mean "no table" because the header lies there, so no real table ever starts at
  // it.
  EXPECT_EQ(+g.Entry(0).tableOffset, 0u);
}

// A half turn gives the same picture as mirroring both ways, so turns 2 with mirror 3 cancel out
// and the header gets neither. Other pairs pass through, each turn counting as 90 degrees.
TEST(ScanRequest, HeaderTurnsAndMirrors) {
  struct Case {
    int turns, mirror;
    double rotation;
    int outMirror;
  } cases[] = {{2, 3, 0.0, 0}, {1, 3, 90.0, 3}, {2, 1, 180.0, 1}, {3, 0, 270.0, 0}};
  for (const Case& c : cases) {
    ScanFixture f;
    f.SetTurns(c.turns, c.mirror);
    ASSERT_EQ(f.link->BuildScanRequest(), 1);
    EXPECT_EQ(+f.Header().rotation, c.rotation) << c.turns;
    EXPECT_EQ(+f.Header().mirror, c.outMirror) << c.turns;
  }
}

// The default job is a colour job. For this target its entry says gray and its table is the one of
// gray, id 0x2000, instead of 0x1000. The header gets the program's file name without its folders.
TEST(ScanRequest, OcrTargetScansColourAsGrayOutsideTheHost) {
  ScanFixture f(1, "C:\\Apps\\Paint\\MSPAINT-with-a-long-name.exe");
  f.Ctx().ocrTarget = 4107;
  ASSERT_EQ(f.link->BuildScanRequest(), 1);
  EXPECT_EQ(+f.Entry(0).job.imageType, panel::kTypeGray);
  EXPECT_EQ(Calls().tableIds, (std::vector<std::uint32_t>{0x2000}));
  EXPECT_EQ(std::string(f.Header().hostFileName), "MSPAINT-with-a-long-name.exe");
  EXPECT_TRUE(Calls().catalogPath.empty());  // no catalog outside the host
}

// The page is 210 mm or 8.27 inches wide and the job 8.5, a ratio of 0.973 that becomes 0.97 for
// both directions so the picture keeps its shape. The height of 11 inches fits the 11.69 of the
// page and asks for nothing. The printer's limit of 200 lowers only the horizontal resolution.
TEST(ScanRequest, PrinterFitAsksAndShrinks) {
  ScanFixture f;
  f.Ctx().SetJobTarget(4002, 0, 0);
  f.Ctx().Job(0)->outBottom = 11.0;
  f.Ctx().printerPageWidth = 210;
  f.Ctx().printerPageHeight = 297;
  f.Ctx().printerMaxX = 200;
  f.tc.fake.screen.answer = panel::kAnswerYes;
  ASSERT_EQ(f.link->BuildScanRequest(), 1);
  const ScanJobEntry e = f.Entry(0);
  EXPECT_FLOAT_EQ(+e.job.scaleX, 0.97f);
  EXPECT_FLOAT_EQ(+e.job.scaleY, 0.97f);
  EXPECT_EQ(+e.job.resolutionX, 200);
  EXPECT_EQ(+e.job.resolutionY, 300);
  ASSERT_EQ(f.tc.fake.screen.messages.size(), 1u);
  EXPECT_EQ(f.tc.fake.screen.messages[0].text, std::string("[tr]") + panel::kPrinterFitText);
  EXPECT_EQ(f.tc.fake.screen.messages[0].style, 0x4u | 0x30 | panel::kStyleTopmost);
  EXPECT_EQ(std::string(panel::kPrinterFitText),
            "Output size you select is larger than the paper size in printer setting.\nIf you want to continue, "
            "driver will shrink image size to fit the paper size.\nDo you want to continue?");
}

// A page of 100 mm is far smaller than the job, so the question comes up, and No ends the build.
// The preview is loaded at zoom 0 for the build and again at zoom 1 on the way out, the request
// block is let go, and Scan then sends nothing to the host.
TEST(ScanRequest, DecliningThePrinterAfterAZoomRestoresTheZoom) {
  ScanFixture f;
  f.Ctx().SetJobTarget(4002, 0, 0);
  f.Ctx().printerPageWidth = 100;
  f.Ctx().printerPageHeight = 100;
  f.Ctx().zoom = 1;
  f.tc.fake.screen.answer = panel::kAnswerNo;
  EXPECT_EQ(f.link->BuildScanRequest(), 0);
  EXPECT_EQ(f.Ctx().zoom, 1);
  EXPECT_EQ(f.store.zoomAtLoad, (std::vector<int>{0, 1}));
  EXPECT_EQ(f.Ctx().requestBlock.View(), nullptr);
  f.link->Scan();
  EXPECT_TRUE(f.windows.sent.empty());
}

// A zoom shown over (0.63, 0.3) of the bed: the scan's tables are made
// from the full preview, on which the job (1, 1)-(2, 2) lies at pixels
// 30..60, not at 11,21..41,51 as measured from the zoom's corner; the zoom
// and its area come back afterwards.
TEST(ScanRequest, AScanDuringAZoomMeasuresTheJobsOnTheFullPreview) {
  ScanFixture f;
  panel::JobRecord& job = *f.Ctx().Job(0);
  job.areaLeft = job.areaTop = 1;
  job.areaRight = job.areaBottom = 2;
  // The area runs from about (0.63, 0.3) to (2.67, 3.09) inches, 256 by 352 pixels at 126 dpi, so
  // the job lies wholly inside the zoom. The corner is chosen to put the job's start 11 and 21
  // pixels from it at 30 dpi.
  const double zoomArea[5] = {1 - 11 / 30.0, 1 - 21 / 30.0, 1 - 11 / 30.0 + 256 / 126.0, 1 - 21 / 30.0 + 352 / 126.0,
                              0};
  std::copy(zoomArea, zoomArea + 5, f.Ctx().previewArea);
  f.Ctx().zoom = 1;
  f.Ctx().zoomPreviewResolution = 126;
  ASSERT_EQ(f.link->BuildScanRequest(), 1);
  ASSERT_EQ(f.store.measures.size(), 1u);
  const FakeStore::Measure m = f.store.measures[0];
  // 30 is the full preview's resolution; measuring on the zoom would give 126 here and a corner
  // other than 0.
  EXPECT_EQ(m.dpi, 30);
  EXPECT_EQ(m.left, 0.0);
  EXPECT_EQ(m.top, 0.0);
  EXPECT_EQ(f.store.zoomAtLoad, (std::vector<int>{0, 1}));
  EXPECT_EQ(f.Ctx().zoom, 1);
  // The comparison is exact, so the area must be put back from a copy, not worked out again.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.Ctx().previewArea[i], zoomArea[i]) << i;
}

// A row of 8.5 inches at 2400 dpi has 20400 pixels: 61200 bytes in colour, twice that with 16 bits
// a channel, 20400 in gray. At one bit a pixel it takes 2550 bytes, filled up to whole 32-bit
// words, which makes 2552.
TEST(ScanChecks, RowWidths) {
  struct Case {
    int type, depth, dpi, channelBits;
    std::uint64_t bytes;
  } cases[] = {{1, 1, 2400, 8, 61200},  {1, 1, 2600, 8, 66300}, {1, 4, 2400, 16, 122400},
               {2, 1, 2400, 8, 20400},  {4, 1, 2400, 8, (20400 + 31) / 32 * 4}};
  for (const Case& c : cases) {
    panel::JobRecord job = panelgen::DefaultJob();
    job.imageType = static_cast<std::uint16_t>(c.type);
    job.depth = static_cast<std::uint16_t>(c.depth);
    job.resolutionX = static_cast<std::uint16_t>(c.dpi);
    EXPECT_EQ(panel::JobRowBytes(job, 4800, c.channelBits), c.bytes) << c.dpi;
  }
  // A finer job than the scanner: its row counts from the optical pixels.
  panel::JobRecord job = panelgen::DefaultJob();
  job.resolutionX = 2400;
  job.outRight = 1.0;
  // One inch at 1199 dpi is counted as 1200 optical pixels and then scaled to the job's 2400 dpi,
  // giving 2402 pixels rather than 2400.
  EXPECT_EQ(panel::JobRowBytes(job, 1199, 8), panel::ColorRowBytes(1200u * 2400 / 1199));

  ScanFixture f(1, "C:\\Apps\\app.exe");
  // The resolution is one packed value with 16 bits for each direction.
  f.Ctx().SetJobResolution(2600 | 2600u << 16, 0, 0);
  f.tc.fake.facts.personal = "D:\\Users\\me\\Documents";
  f.link->Scan();
  ASSERT_EQ(f.tc.fake.screen.messages.size(), 1u);
  EXPECT_EQ(f.tc.fake.screen.messages[0].text, "[tr]Please either reduce the width or lower the resolution!");
  EXPECT_EQ(f.tc.fake.screen.messages[0].style, 0x2000u);
  // The disk asked about is the one holding the personal folder, and it is asked even though the
  // scan then stops at the row width.
  EXPECT_EQ(f.disk.root, "D:\\");
  EXPECT_TRUE(f.windows.sent.empty());
}

TEST(ScanChecks, TooLittleDiskSpaceHasItsOwnMessage) {
  ScanFixture f(1, "C:\\Apps\\app.exe");
  // One byte less than the job's output is refused; the exact size, set further down, is enough.
  f.disk.free = static_cast<std::uint64_t>(f.Ctx().GetJobOutputBytes(0)) - 1;
  EXPECT_EQ(f.link->CheckDiskSpace(), 0);
  f.link->Scan();
  // Two checks have failed by now but only one message is up: CheckDiskSpace just returns 0, and
  // it is Scan that tells the user.
  ASSERT_EQ(f.tc.fake.screen.messages.size(), 1u);
  EXPECT_EQ(f.tc.fake.screen.messages[0].text, std::string("[tr]") + panel::kDiskSpaceText);
  f.disk.free += 1;
  EXPECT_EQ(f.link->CheckDiskSpace(), 1);
  EXPECT_FALSE(f.disk.clusters);
  // Inside the host both checks pass.
  ScanFixture g;
  g.disk.free = 0;
  EXPECT_EQ(g.link->CheckDiskSpace(), 1);
  g.Ctx().SetJobResolution(9600 | 9600u << 16, 0, 0);
  EXPECT_EQ(g.link->CheckRowWidth(), 1);
  g.link->Scan();
  // With both checks passed, the scan code goes to the host, the panel's window is disabled and
  // the commit code is posted once.
  EXPECT_EQ(g.windows.sent.back().code, panel::EC_SCAN);
  EXPECT_FALSE(g.window.enabled);
  EXPECT_EQ(g.window.codes, (std::vector<int>{panel::kCodeScanCommit}));
}

}  // namespace
}  // namespace panel_test
