// The stand-in spool-file functions on jobs of the stand-in spooler: pages,
// their settings records, page metafiles, playback and refused handles.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdispool/tests/job_fixture.h"
#include "shared/quince_devmode.h"

namespace {

using gdispool_test::SpoolHandle;

// Runs the library's functions through the table in gdi_ against jobs that are really submitted to
// the spooler. SetUp gives each test a fresh printer without driver files and binds the table. A
// test then submits a job from a short description, opens it by id with SpoolHandle and calls
// through gdi_.fn(). SpoolHandle keeps a reference to that table, so it must not outlive the
// fixture.
class GdiSpoolTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gdispool_test::InstallPrinter({});
    ASSERT_TRUE(gdi_.Bind(nullptr)) << "gdispool.dll beside the test";
  }
  qwin::GdiSpool gdi_;
};

const QUINCEDEVMODE* Record(const DEVMODEW* dm) { return reinterpret_cast<const QUINCEDEVMODE*>(dm); }

TEST_F(GdiSpoolTest, PagesAndTheirSettingsRecords) {
  DWORD id = gdispool_test::SubmitJob("pages=3 paper=9,70,9 orientation=1,1,2");
  SpoolHandle spool(gdi_.fn(), id);
  ASSERT_NE(spool.get(), nullptr) << GetLastError();
  ASSERT_EQ(gdi_.fn().GetPageCount(spool.get()), 4u);  // the page before the document and 3
  // Indexed by spool page: the page before the document has the paper of the first one, so
  // document page n is spool page n + 1 and paper 70 comes third.
  const std::int16_t papers[] = {9, 9, 70, 9};
  for (DWORD page = 1; page <= 4; ++page) {
    DEVMODEW* current = nullptr;
    // Starts as a non-null value, so that the null expected for page 1 must have been written by
    // the call.
    DEVMODEW* last = reinterpret_cast<DEVMODEW*>(1);
    ASSERT_TRUE(gdi_.fn().GetDevmodeForPage(spool.get(), page, &current, &last)) << page;
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(Record(current)->dmPublic.dmPaperSize, papers[page - 1]) << page;
    EXPECT_EQ(current->dmSize + current->dmDriverExtra, 392);
    if (page == 1) {
      EXPECT_EQ(last, nullptr);
    } else {
      ASSERT_NE(last, nullptr);
      EXPECT_EQ(Record(last)->dmPublic.dmPaperSize, papers[page - 2]) << page;
    }
  }
  DEVMODEW* current = nullptr;
  // One past the last page, then 0, one below the first.
  EXPECT_FALSE(gdi_.fn().GetDevmodeForPage(spool.get(), 5, &current, nullptr));
  EXPECT_FALSE(gdi_.fn().GetDevmodeForPage(spool.get(), 0, &current, nullptr));
}

TEST_F(GdiSpoolTest, PageMetafilesAreThePrinterPages) {
  DWORD id = gdispool_test::SubmitJob("pages=1 area=0,0,50,50");
  SpoolHandle spool(gdi_.fn(), id);
  ASSERT_NE(spool.get(), nullptr);
  DWORD type = 0;
  // Page 2 is the document's first page.
  auto emf = static_cast<HENHMETAFILE>(gdi_.fn().GetPageHandle(spool.get(), 2, &type));
  ASSERT_NE(emf, nullptr) << GetLastError();
  EXPECT_EQ(type, 1u);
  EXPECT_EQ(gdi_.fn().GetPageHandle(spool.get(), 2, nullptr), emf) << "one handle per page";
  ENHMETAHEADER h;
  ASSERT_EQ(GetEnhMetaFileHeader(emf, sizeof h, &h), sizeof h);
  // A4 at 600 dpi with 3 mm margins; the drawing's outline is the upper
  // left quarter.
  EXPECT_EQ(h.szlDevice.cx, 4818);
  // A4 less the margins is 204 x 291 mm; at 600 / 25.4 pixels per mm that is 4818 x 6874 in whole
  // pixels.
  EXPECT_EQ(h.szlDevice.cy, 6874);
  EXPECT_EQ(h.rclBounds.left, 0);
  EXPECT_EQ(h.rclBounds.top, 0);
  EXPECT_NEAR(h.rclBounds.right, 4818 / 2 - 1, 1);
  EXPECT_NEAR(h.rclBounds.bottom, 6874 / 2 - 1, 1);
  // One document page makes two spool pages, so 3 is out of range.
  EXPECT_EQ(gdi_.fn().GetPageHandle(spool.get(), 3, &type), nullptr);
}

TEST_F(GdiSpoolTest, PlaysAPageIntoItsDc) {
  DWORD id = gdispool_test::SubmitJob("pages=1 area=0,0,50,50");
  SpoolHandle spool(gdi_.fn(), id);
  ASSERT_NE(spool.get(), nullptr);
  const qwin::GdiSpoolFunctions& f = gdi_.fn();
  HDC dc = f.GetDC(spool.get());
  ASSERT_NE(dc, nullptr);
  // The caller's bitmap: the page at a tenth of its size, white.
  BITMAPINFO info = {};
  // The negative height makes the rows run top-down, so bits starts with the top row. 4818 x 6874
  // over ten rounds to 482 x 687.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 482, -687, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(bitmap, nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, 482, 687};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  HANDLE page = f.GetPageHandle(spool.get(), 2, nullptr);
  EXPECT_FALSE(f.PlayPageEMF(spool.get(), page, &all, nullptr, nullptr)) << "outside a page";
  ASSERT_TRUE(f.StartDocEMF(spool.get(), nullptr));
  ASSERT_TRUE(f.StartPageEMF(spool.get()));
  EXPECT_FALSE(f.StartPageEMF(spool.get()));
  // A page is open here, so it is the made-up page handle that is refused.
  EXPECT_FALSE(f.PlayPageEMF(spool.get(), reinterpret_cast<HANDLE>(0x1234), &all, nullptr, nullptr));
  ASSERT_TRUE(f.PlayPageEMF(spool.get(), page, &all, nullptr, nullptr));
  EXPECT_FALSE(f.EndDocEMF(spool.get())) << "a page is open";
  ASSERT_TRUE(f.EndPageEMF(spool.get(), 0));
  ASSERT_TRUE(f.EndDocEMF(spool.get()));
  // GDI may batch drawing calls; the pixels are read straight from memory below, so the batch must
  // be carried out first.
  GdiFlush();

  // Drawn in the upper left quarter only (the outline's corner is black).
  auto pixel = [&](int x, int y) {
    // Rows are padded to 4 bytes: 482 * 3 = 1446 becomes 1448.
    const auto* row = static_cast<const std::uint8_t*>(bits) + y * ((482 * 3 + 3) & ~3);
    return row[x * 3] | row[x * 3 + 1] << 8 | row[x * 3 + 2] << 16;
  };
  EXPECT_EQ(pixel(0, 0), 0);
  int marked = 0;
  for (int y = 0; y < 687; ++y) {
    for (int x = 0; x < 482; ++x) {
      if (pixel(x, y) == 0xFFFFFF) continue;
      ++marked;
      // Half of 482 x 687 is 241 x 343.5; the limits leave a pixel or so for rounding.
      ASSERT_TRUE(x <= 242 && y <= 345) << x << ", " << y;
    }
  }
  // Keeps a nearly blank page from passing the position check above.
  EXPECT_GT(marked, 1000);
  // A bitmap cannot be deleted while it is selected into a DC, and the DC lives until spool goes
  // out of scope.
  SelectObject(dc, old);
  DeleteObject(bitmap);
}

TEST_F(GdiSpoolTest, RefusedHandlesAndJobs) {
  const qwin::GdiSpoolFunctions& f = gdi_.fn();
  HANDLE bogus = reinterpret_cast<HANDLE>(0x5678);
  // Cleared so that an error code left by an earlier call cannot satisfy the check.
  SetLastError(0);
  EXPECT_EQ(f.GetPageCount(bogus), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(f.DeleteSpoolFileHandle(bogus));
  EXPECT_EQ(f.GetDC(nullptr), nullptr);

  // Variables rather than literals, because the function takes writable strings.
  std::wstring printer = gdispool_test::kPrinter, missing = gdispool_test::JobName(999);
  EXPECT_EQ(f.GetSpoolFileHandle(&printer[0], nullptr, &missing[0]), nullptr);
  EXPECT_EQ(f.GetSpoolFileHandle(&printer[0], nullptr, nullptr), nullptr);

  // A job whose last page is cut short is no spool file.
  std::vector<std::uint8_t> bytes;
  // Submits the whole job too, which is opened further down; bytes gets a copy to cut.
  gdispool_test::SubmitJob("pages=2", &bytes);
  bytes.resize(bytes.size() - 10);
  DWORD id = emfspool::SubmitEmfJob(gdispool_test::kPrinter, L"cut", bytes);
  ASSERT_NE(id, 0u);
  std::wstring name = gdispool_test::JobName(id);
  SetLastError(0);
  // The cut job was accepted by the spooler; it is refused only when opened and indexed.
  EXPECT_EQ(f.GetSpoolFileHandle(&printer[0], nullptr, &name[0]), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));

  // A deleted handle is refused from then on.
  std::wstring good = gdispool_test::JobName(id - 1);
  // The intact job was submitted just before the cut one, so its id is one lower.
  HANDLE h = f.GetSpoolFileHandle(&printer[0], nullptr, &good[0]);
  ASSERT_NE(h, nullptr);
  // Two document pages and the page before them.
  EXPECT_EQ(f.GetPageCount(h), 3u);
  EXPECT_TRUE(f.DeleteSpoolFileHandle(h));
  EXPECT_EQ(f.GetPageCount(h), 0u);
  EXPECT_FALSE(f.DeleteSpoolFileHandle(h));
}

}  // namespace
