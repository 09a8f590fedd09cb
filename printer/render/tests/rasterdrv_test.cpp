// The graphics driver as GDI drives it: through the GDI host, with the
// stand-in spooler, a recording colorpipe and the real one.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdihost/gdihost.h"
#include "platform/testsupport/debug_capture.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/render/tests/fake_colorpipe/fake_colorpipe.h"
#include "shared/quince_devmode.h"
#include "shared/tag_stream.h"
#include "shared/win/proc_lookup.h"
#include "tools/testpage/testpage.h"

namespace {

constexpr const wchar_t* kPrinter = L"TX6200 Render Test";

// The folder of the running test program, with its trailing backslash, so that a file name can be
// appended directly. The DLLs to install are taken from there.
std::wstring Bin() {
  WCHAR path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

// At most 31 units of the name are copied, which leaves the last of the 32 to InitDefaults. The
// name matters: a reset with a record that names another printer is refused.
QUINCEDEVMODE Record(const wchar_t* device = kPrinter) {
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  for (int i = 0; device[i] && i < 31; ++i) dm.dmPublic.dmDeviceName[i] = static_cast<std::uint16_t>(device[i]);
  return dm;
}

// A view of the same bytes, not a copy, so dm must live as long as the pointer is used.
const DEVMODEW* AsDevmode(const QUINCEDEVMODE& dm) { return reinterpret_cast<const DEVMODEW*>(&dm); }

// Margins are in tenths of a millimetre and are not checked here, so a test can pass values far
// off the paper.
void SetMargins(QUINCEDEVMODE* dm, std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  dm->dmPrivate.dmMarginLeft = left;
  dm->dmPrivate.dmMarginTop = top;
  dm->dmPrivate.dmMarginRight = right;
  dm->dmPrivate.dmMarginBottom = bottom;
}

// Each test calls Install first, since the printer and the choice of colorpipe are made there and
// not in a SetUp.
class RasterdrvTest : public ::testing::Test {
 protected:
  // The driver folder holds rasterdrv, the engine stand-in and either the
  // recording colorpipe (as colorpipe.dll) or the real one.
  void Install(bool real_colorpipe) {
    // A failed ASSERT in this helper leaves the helper alone, not the test that called it; the
    // test then goes on and fails at a later step.
    ASSERT_TRUE(spooladmin::Reset()) << GetLastError();
    ASSERT_TRUE(spooladmin::InstallDriverFiles({Bin() + L"rasterdrv.dll", Bin() + L"gdiengine.dll"}));
    std::wstring target = spooladmin::DriverFolder() + L"\\colorpipe.dll";
    // Either DLL is copied under the name colorpipe.dll. The driver therefore needs no switch for
    // tests, and Log can look the module up by that one name. An existing copy is overwritten.
    std::wstring source = Bin() + (real_colorpipe ? L"colorpipe.dll" : L"fake_colorpipe.dll");
    ASSERT_TRUE(CopyFileW(source.c_str(), target.c_str(), FALSE)) << GetLastError();
    spooladmin::PrinterSetup setup;
    setup.name = kPrinter;
    setup.driver_file = L"rasterdrv.dll";
    setup.data_file = L"QV28PD.dat";
    ASSERT_TRUE(spooladmin::AddPrinter(setup)) << GetLastError();
  }

  // Needs the recording colorpipe loaded in this process, so tests call it after Host::Open. It
  // returns null if the module is not loaded or lacks the export. The result points into the DLL's
  // own data and takes no reference on it, so read it while the host is open. The default -1 reads
  // the log without clearing it.
  FakeColorpipeLog* Log(int fail_call = -1) {
    HMODULE cp = GetModuleHandleW(L"colorpipe.dll");
    if (!cp) return nullptr;
    auto fn = qwin::ProcAddress<FakeColorpipeLogForFn>(cp, "FakeColorpipeLogFor");
    return fn ? fn(fail_call) : nullptr;
  }

  // The bytes of the last job in the list, or an empty vector if the printer has none.
  std::vector<std::uint8_t> LastJobBytes() {
    std::vector<DWORD> ids = spooladmin::JobIds(kPrinter);
    std::vector<std::uint8_t> bytes;
    if (!ids.empty()) spooladmin::ReadJobBytes(ids.back(), &bytes);
    return bytes;
  }
};

// The same geometry as in the ComputeCaps tests, but read from the GDIINFO that the driver fills,
// so it also covers the copying into GDI's structure.
TEST_F(RasterdrvTest, CapabilitiesOfA4AtBothOrientations) {
  Install(false);
  struct Case {
    int orientation;
    ULONG horzRes, vertRes;
    LONG physW, physH, offX, offY;
  };
  //  orientation  res            phys          offset
  const Case cases[] = {{1, 4814, 6864, 4960, 7015, 70, 73}, {2, 6864, 4814, 7015, 4960, 73, 70}};
  for (const Case& c : cases) {
    QUINCEDEVMODE dm = Record();
    dm.dmPublic.dmOrientation = static_cast<std::int16_t>(c.orientation);
    SetMargins(&dm, 30, 31, 32, 33);
    gdihost::Host host;
    ASSERT_TRUE(host.Open(kPrinter, AsDevmode(dm))) << host.error();
    const GDIINFO& gi = host.caps();
    EXPECT_EQ(gi.ulVersion, 0x500u);
    EXPECT_EQ(gi.ulTechnology, static_cast<ULONG>(DT_RASPRINTER));
    EXPECT_EQ(gi.ulHorzRes, c.horzRes);
    EXPECT_EQ(gi.ulVertRes, c.vertRes);
    EXPECT_EQ(gi.szlPhysSize.cx, c.physW);
    EXPECT_EQ(gi.szlPhysSize.cy, c.physH);
    EXPECT_EQ(gi.ptlPhysOffset.x, c.offX);
    EXPECT_EQ(gi.ptlPhysOffset.y, c.offY);
    EXPECT_EQ(gi.ulLogPixelsX, 600u);
    EXPECT_EQ(gi.ulAspectXY, 849u);
    EXPECT_EQ(gi.cBitsPixel, 24u);
    EXPECT_EQ(gi.ulHTPatternSize, static_cast<ULONG>(HT_PATSIZE_16x16_M));
    EXPECT_EQ(host.devinfo().iDitherFormat, static_cast<ULONG>(BMF_24BPP));
    EXPECT_NE(host.devinfo().hpalDefault, nullptr);
    // The banding surface: 400 lines of the page width, or a strip of 400
    // columns of the page height.
    SURFOBJ* so = host.surface();
    // The strip is always 400 dots deep at 600 dpi. Portrait bands run down the page and span its
    // width of 4960; landscape strips run across it and span its height, also 4960.
    EXPECT_EQ(so->sizlBitmap.cx, c.orientation == 1 ? 4960 : 400);
    EXPECT_EQ(so->sizlBitmap.cy, c.orientation == 1 ? 400 : 4960);
    EXPECT_LT(so->lDelta, 0) << "bottom-up surface";
  }
}

TEST_F(RasterdrvTest, PortraitPageIsEighteenBandsThroughColorpipe) {
  Install(false);
  gdihost::Host host;
  QUINCEDEVMODE dm = Record();
  ASSERT_TRUE(host.Open(kPrinter, AsDevmode(dm))) << host.error();
  // Cleared after Open and before StartDoc, so the log begins with the document's first call and
  // no call is made to fail.
  ASSERT_NE(Log(0), nullptr);
  ASSERT_TRUE(host.StartDoc(L"portrait")) << host.error();
  gdihost::Page page = {{gdihost::Op::kFill, {0, 0, 100, 100}, RGB(255, 0, 0), 0, false, nullptr}};
  ASSERT_TRUE(host.PrintPage(page)) << host.error();
  ASSERT_TRUE(host.EndDoc()) << host.error();
  FakeColorpipeLog* log = Log();
  std::string expected = "StartDoc StartPage ";
  for (int i = 0; i < 18; ++i) expected += "Band ";
  expected += "EndPage EndDoc ";
  EXPECT_EQ(std::string(log->calls), expected);
  ASSERT_EQ(log->bandCount, 18);
  for (int i = 0; i < 18; ++i) {
    EXPECT_EQ(log->bands[i].rect.left, 0);
    EXPECT_EQ(log->bands[i].rect.top, 400 * i);
    EXPECT_EQ(log->bands[i].rect.right, 4960);
    EXPECT_EQ(log->bands[i].rect.bottom, 400 * i + 400);
    // 4960 pixels of 3 bytes are 14880, already a multiple of 4, so the rows have no padding.
    EXPECT_EQ(log->bands[i].bytes, 14880u * 400u);
  }
  EXPECT_EQ(log->bands[17].rect.top, 6800);
  // The first band's top-left pixel is the red fill (B, G, R).
  EXPECT_EQ(log->bands[0].topLeft[2], 255);
  // White has 255 in all three bytes, so the zero blue byte is what tells the red fill from an
  // empty page.
  EXPECT_EQ(log->bands[0].topLeft[0], 0);
  EXPECT_EQ(log->bands[1].topLeft[2], 255);  // erased to white after each band
  EXPECT_EQ(log->bands[1].topLeft[0], 255);
  // GDI was asked to draw every band once.
  ASSERT_EQ(host.bandOrigins().size(), 18u);
  EXPECT_EQ(host.bandOrigins()[17].y, 6800);
}

// Strips step along the page's X axis, and each is turned before it is sent: a page column becomes
// a sheet row, read from the bottom of the page upwards. Colorpipe therefore gets the same band
// shape as in portrait.
TEST_F(RasterdrvTest, LandscapeBandsAreRowsOfTheSheet) {
  Install(false);
  gdihost::Host host;
  QUINCEDEVMODE dm = Record();
  dm.dmPublic.dmOrientation = 2;
  ASSERT_TRUE(host.Open(kPrinter, AsDevmode(dm))) << host.error();
  ASSERT_NE(Log(0), nullptr);
  ASSERT_TRUE(host.StartDoc(L"landscape"));
  // A blue mark at the landscape page's bottom-left corner: after rotation it
  // is the first pixel of the sheet's first row.
  gdihost::Page page = {{gdihost::Op::kFill, {0, 4950, 5, 4960}, RGB(0, 0, 255), 0, false, nullptr}};
  ASSERT_TRUE(host.PrintPage(page)) << host.error();
  ASSERT_TRUE(host.EndDoc());
  FakeColorpipeLog* log = Log();
  ASSERT_EQ(log->bandCount, 18);  // page width 7015: strips at 0 .. 6800
  EXPECT_EQ(log->bands[0].rect.right, 4960);  // rows as long as the page is tall
  EXPECT_EQ(log->bands[0].bytes, 14880u * 400u);
  EXPECT_EQ(log->bands[0].topLeft[0], 255);
  // An unprinted pixel would have 255 here too; zero red shows that the blue mark arrived in this
  // corner.
  EXPECT_EQ(log->bands[0].topLeft[2], 0);
  EXPECT_EQ(host.bandOrigins()[1].x, 400);
  EXPECT_EQ(host.bandOrigins()[1].y, 0);
}

// A repeated DrvStartDoc succeeds but must not reach colorpipe, whereas one that follows DrvEndDoc
// must.
TEST_F(RasterdrvTest, StartDocTwiceStartsOneColorpipeDocument) {
  Install(false);
  gdihost::Host host;
  QUINCEDEVMODE dm = Record();
  ASSERT_TRUE(host.Open(kPrinter, AsDevmode(dm))) << host.error();
  ASSERT_NE(Log(0), nullptr);
  ASSERT_TRUE(host.StartDoc(L"twice"));
  // GDI may call DrvStartDoc again within the document.
  auto start = host.Function<PFN_DrvStartDoc>(INDEX_DrvStartDoc);
  auto end = host.Function<PFN_DrvEndDoc>(INDEX_DrvEndDoc);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(end, nullptr);
  EXPECT_TRUE(start(host.surface(), const_cast<LPWSTR>(L"twice"), 1));
  EXPECT_TRUE(end(host.surface(), 0));
  // After the end a new document starts a new colorpipe document.
  EXPECT_TRUE(start(host.surface(), const_cast<LPWSTR>(L"again"), 2));
  EXPECT_TRUE(host.EndDoc());
  EXPECT_EQ(std::string(Log()->calls), "StartDoc EndDoc StartDoc EndDoc ");
}

// Call numbers count from Log(n), which restarts them after Open. With 1 the failure comes back
// from StartDoc and PrintPage is not run; with 2 and 3 StartDoc succeeds and PrintPage has to
// report it.
TEST_F(RasterdrvTest, ColorpipeFailuresEndTheDdiCall) {
  Install(false);
  struct Case {
    int fail_call;  // StartDoc 1, StartPage 2, first band 3
    const char* what;
  };
  const Case cases[] = {{1, "StartDoc"}, {2, "StartPage"}, {3, "band"}};
  for (const Case& c : cases) {
    gdihost::Host host;
    QUINCEDEVMODE dm = Record();
    ASSERT_TRUE(host.Open(kPrinter, AsDevmode(dm))) << host.error();
    ASSERT_NE(Log(c.fail_call), nullptr);
    bool ok = host.StartDoc(L"fail") && host.PrintPage({});
    EXPECT_FALSE(ok) << c.what;
    host.Close();
  }
}

// The other record differs in device name and also in paper, so accepting it would show up in the
// reported resolution. A record with the same name may change the orientation in the middle of the
// document.
TEST_F(RasterdrvTest, ResetBetweenTwoPrintersIsRefused) {
  Install(false);
  gdihost::Host host;
  QUINCEDEVMODE dm = Record();
  ASSERT_TRUE(host.Open(kPrinter, AsDevmode(dm))) << host.error();
  ASSERT_NE(Log(0), nullptr);
  ASSERT_TRUE(host.StartDoc(L"reset"));
  // Refused: the old device prints on, as it reported itself.
  const ULONG width = host.caps().ulHorzRes, height = host.caps().ulVertRes;
  QUINCEDEVMODE other = Record(L"Another printer");
  other.dmPublic.dmPaperSize = 11;  // A5
  other.dmPublic.dmPaperWidth = 1480;
  other.dmPublic.dmPaperLength = 2100;
  EXPECT_FALSE(host.Reset(AsDevmode(other)));
  EXPECT_EQ(host.caps().ulHorzRes, width);
  EXPECT_EQ(host.caps().ulVertRes, height);
  QUINCEDEVMODE landscape = Record();
  landscape.dmPublic.dmOrientation = 2;
  EXPECT_TRUE(host.Reset(AsDevmode(landscape))) << host.error();
  EXPECT_TRUE(host.PrintPage({})) << host.error();
  EXPECT_TRUE(host.EndDoc());
  // The three names with their blanks are 9 + 10 + 10 = 29 characters; the bands follow. A single
  // ResetPDEV shows that the refused reset was not passed on.
  EXPECT_EQ(std::string(Log()->calls).substr(0, 29), "StartDoc ResetPDEV StartPage ");
}

// The DLL is removed before the host opens the printer, so the driver has to fail while it is
// being enabled, and the host's error names that step.
TEST_F(RasterdrvTest, NotEnabledWithoutColorpipe) {
  Install(false);
  std::wstring cp = spooladmin::DriverFolder() + L"\\colorpipe.dll";
  ASSERT_TRUE(DeleteFileW(cp.c_str())) << GetLastError();
  gdihost::Host host;
  QUINCEDEVMODE dm = Record();
  EXPECT_FALSE(host.Open(kPrinter, AsDevmode(dm)));
  EXPECT_NE(host.error().find(L"DrvEnableDriver"), std::wstring::npos) << host.error();
}

TEST_F(RasterdrvTest, RawTraceReplacesColorpipe) {
  Install(false);
  WCHAR temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  std::wstring folder = std::wstring(temp) + L"rasterdrv-trace\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  // The trace settings are stored before Open, so they are in place when the driver starts on this
  // printer.
  ASSERT_TRUE(spooladmin::SetPrinterDword(kPrinter, L"TraceRawAG", 1));
  // The size is in bytes and includes the terminating zero, as REG_SZ data requires.
  ASSERT_TRUE(spooladmin::SetPrinterData(kPrinter, L"SaveRawToDir", REG_SZ, folder.c_str(),
                                         static_cast<DWORD>((folder.size() + 1) * sizeof(WCHAR))));
  gdihost::Host host;
  QUINCEDEVMODE dm = Record();
  dm.dmPublic.dmPrintQuality = -1;  // 300 dpi: 5 bands of 800 lines
  ASSERT_TRUE(host.Open(kPrinter, AsDevmode(dm))) << host.error();
  ASSERT_NE(Log(0), nullptr);
  // A document name with a path step and a colon. Both separators must become underscores in the
  // file name, so that the trace stays in its folder.
  ASSERT_TRUE(host.StartDoc(L"..\\escape:me"));
  ASSERT_TRUE(host.PrintPage({})) << host.error();
  ASSERT_TRUE(host.EndDoc());
  EXPECT_STREQ(Log()->calls, "") << "nothing reaches colorpipe";
  WIN32_FIND_DATAW found;
  HANDLE find = FindFirstFileW((folder + L"*.raw").c_str(), &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE) << "no trace file";
  std::wstring name = found.cFileName;
  FindClose(find);
  // rfind from position 0 tests for a prefix; whatever the driver adds after the document name is
  // left open.
  EXPECT_EQ(name.rfind(L".._escape_me", 0), 0u) << std::string(name.begin(), name.end());
  // Five bands of 800 rows of 2480 pixels, 3 bytes each, no padding.
  EXPECT_EQ(found.nFileSizeLow, 5u * 800u * 2480u * 3u);
  // Removed so that the search for *.raw in a later run does not find this file first.
  DeleteFileW((folder + name).c_str());
}

// The whole path into the spool job: the sample page drawn 1:1, every band
// read back from the job's record stream.
TEST_F(RasterdrvTest, SamplePageReachesTheSpoolJobIntact) {
  Install(true);
  // The picture is smaller than the A4 page of 2480 by 3507 dots at 300 dpi, so it fits without
  // scaling and rows can be compared byte for byte.
  testpage::PageFormat layout = testpage::kA4At300;
  layout.width = 2400;
  layout.height = 3300;
  gdihost::Picture pic;
  pic.width = layout.width;
  pic.height = layout.height;
  pic.bgr.resize(static_cast<size_t>(pic.width) * 3 * pic.height);
  for (int y = 0; y < pic.height; ++y) testpage::RenderRowBGR(layout, y, &pic.bgr[static_cast<size_t>(y) * 3 * pic.width]);

  gdihost::Host host;
  QUINCEDEVMODE dm = Record();
  dm.dmPublic.dmPrintQuality = -1;
  ASSERT_TRUE(host.Open(kPrinter, AsDevmode(dm))) << host.error();
  ASSERT_TRUE(host.StartDoc(L"sample"));
  gdihost::Page page = {{gdihost::Op::kPicture, {0, 0, pic.width, pic.height}, 0, 0, false, &pic}};
  ASSERT_TRUE(host.PrintPage(page)) << host.error();
  ASSERT_TRUE(host.EndDoc());
  // The host is closed before the job is read back from the spooler.
  host.Close();

  std::vector<std::uint8_t> job = LastJobBytes();
  tagstream::Reader reader(job.data(), job.size());
  tagstream::Record rec;
  std::string tags;
  std::vector<std::uint8_t> bits;
  int mismatched_rows = 0, bands = 0;
  tagstream::ReadStatus st;
  while ((st = reader.Next(&rec)) == tagstream::ReadStatus::kOk) {
    tags += std::string(tagstream::TagName(rec.tag)) + " ";
    if (rec.tag != tagstream::TAG_MIDB) continue;
    tagstream::MidbHeader h;
    ASSERT_EQ(tagstream::DecodeMidb(rec.payload, rec.length, &h, &bits), tagstream::MidbStatus::kOk);
    ++bands;
    std::uint64_t row = tagstream::MidbRowBytes(h.right);
    // The bands cover 4000 rows but the picture has 3300, so in the last band, from row 3200, the
    // first 100 rows are compared.
    for (int y = h.top; y < h.bottom && y < pic.height; ++y) {
      // Band rows are stored bottom-up. In the band from 0 to 800, page row 0 is stored row 799
      // and page row 799 is stored row 0.
      const std::uint8_t* got = bits.data() + row * (h.bottom - 1 - y);
      if (std::memcmp(got, &pic.bgr[static_cast<size_t>(y) * 3 * pic.width], 3 * static_cast<size_t>(pic.width)))
        ++mismatched_rows;
    }
  }
  // The loop stops at the first status other than kOk, so this check tells a complete stream from
  // one that broke off.
  EXPECT_EQ(st, tagstream::ReadStatus::kEnd);
  EXPECT_EQ(tags, "JOB DVMD CDTS STPG MIDB MIDB MIDB MIDB MIDB ENPG CDNE ");
  EXPECT_EQ(bands, 5);
  // Meaningful together with the band count, because a job without bands would have no mismatches
  // either.
  EXPECT_EQ(mismatched_rows, 0);
}

// An application's margins beyond the paper and the 32-bit range: GDI is
// told a printable area on the page, and the page still prints.
TEST_F(RasterdrvTest, MarginsBeyondThePaperGiveAnAreaOnThePage) {
  Install(false);
  QUINCEDEVMODE dm = Record();
  SetMargins(&dm, 0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x40000000);
  gdihost::Host host;
  ASSERT_TRUE(host.Open(kPrinter, AsDevmode(dm))) << host.error();
  const GDIINFO& gi = host.caps();
  // The left margin is held to the paper, so the offset is the full 4960 and no width remains. The
  // negative top margin counts as 0, and the bottom one alone takes up the whole height. The
  // physical size stays that of A4.
  EXPECT_EQ(gi.ulHorzRes, 0u);
  EXPECT_EQ(gi.ptlPhysOffset.x, 4960);
  EXPECT_EQ(gi.ulVertRes, 0u);
  EXPECT_EQ(gi.ptlPhysOffset.y, 0);
  EXPECT_EQ(gi.szlPhysSize.cx, 4960);
  EXPECT_EQ(gi.szlPhysSize.cy, 7015);
  ASSERT_TRUE(host.StartDoc(L"margins")) << host.error();
  gdihost::Page page = {{gdihost::Op::kFill, {0, 0, 100, 100}, RGB(0, 0, 255), 0, false, nullptr}};
  EXPECT_TRUE(host.PrintPage(page)) << host.error();
  EXPECT_TRUE(host.EndDoc()) << host.error();
}

}  // namespace
