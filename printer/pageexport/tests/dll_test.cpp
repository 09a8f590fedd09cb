// pageexport.dll under Wine: sheets of jobs written with GDI and submitted
// to the stand-in spooler, recorded with Wine's GDI+ and read back with the
// EMF+ reader; the files and folders a call leaves.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/testsupport/test_files.h"
#include "shared/emf_spool.h"

#include "platform/gdispool/tests/job_fixture.h"
#include "printer/pageexport/tests/pageexport_fixture.h"
#include "shared/win/private_folder.h"

namespace pageexport_test {
namespace {

// Exports real jobs through the built library: each test installs the printer with its driver
// files afresh, submits a job, has Exporter compose it, and reads the sheet files back as EMF+
// records. The page metafiles inside the sheets are compared byte for byte with the page records
// of the spool file. Sheets that were returned belong to the test, which removes them one by one;
// afterwards, as after a failed call, no folder may be left.
class PageexportDll : public ::testing::Test {
 protected:
  // Hands back the watermark's index, which the job descriptions need to choose it.
  void SetUp() override { InstallPrinter(PrintPathLibraries(), &watermark_); }
  std::uint16_t watermark_ = 0;
};

// The image objects and the images drawn of a sheet, in order.
struct SheetImages {
  std::vector<emfplus::Image> images;
  std::vector<emfplus::DrawImagePoints> draws;
};

// A file that cannot be read is reported but does not stop the test; the count checks of the
// callers then fail on what came back.
SheetImages ImagesOf(const std::wstring& path) {
  emfplus::Metafile m;
  EXPECT_TRUE(ReadMetafile(path, &m)) << path.c_str();
  SheetImages out;
  for (const emfplus::Record& r : m.records) {
    if (auto image = emfplus::AsImage(r)) out.images.push_back(*image);
    if (auto draw = emfplus::AsDrawImagePoints(r)) out.draws.push_back(*draw);
  }
  return out;
}

// The watermark choice 2 puts it under the page, so it has to be the first image of each sheet.
TEST_F(PageexportDll, SheetsHoldTheirPagesAndTheWatermarkUnder) {
  std::vector<std::uint8_t> spool;
  const DWORD job = gdispool_test::SubmitJob("pages=3 watermark=2:" + std::to_string(watermark_), &spool);
  Exporter exporter;
  ASSERT_TRUE(exporter.ok());
  std::vector<std::wstring> sheets;
  ASSERT_EQ(exporter.Export(job, 8, &sheets), 1);
  ASSERT_EQ(sheets.size(), 3u);
  // The page metafiles as the spool file holds them (spool page 1 is none).
  emfspool::MemorySource source(spool);
  emfspool::Walker walker(source);
  std::vector<std::vector<std::uint8_t>> pages;
  emfspool::Record record;
  // Collects the page records in spool order. Three document pages give four, because spool page 1
  // is not one of them; pages[s + 1] is therefore the page of sheet s.
  while (walker.NextPage(&record) == emfspool::Step::kRecord) {
    pages.emplace_back(spool.begin() + record.offset, spool.begin() + record.offset + record.size);
  }
  ASSERT_EQ(pages.size(), 4u);
  // Checked while the sheets still exist: the page and watermark folders must be gone when the
  // call returns, not when the caller cleans up.
  EXPECT_EQ(TempFolders(L"qpp"), 0) << "page files go with the call";
  EXPECT_EQ(TempFolders(L"qwm"), 0) << "watermark files go with their record";
  for (std::size_t s = 0; s < 3; ++s) {
    const SheetImages sheet = ImagesOf(sheets[s]);
    ASSERT_EQ(sheet.images.size(), 2u);
    ASSERT_EQ(sheet.draws.size(), 2u);
    // The watermark (an EMF+ metafile of its own) first, under the page.
    EXPECT_EQ(sheet.images[0].metafileType, 5u);
    EXPECT_EQ(sheet.images[1].metafileType, 3u);
    EXPECT_EQ(sheet.images[1].payload, pages[s + 1]) << "sheet " << s + 1 << " shows page " << s + 1;
    EXPECT_TRUE(qwin::RemovePrivateFile(sheets[s].c_str()));
  }
  EXPECT_EQ(LeftFolders(), 0) << "the sheet folder goes with the last sheet";
}

TEST_F(PageexportDll, TooFewNamesWritesNothing) {
  const DWORD job = gdispool_test::SubmitJob("pages=3");
  Exporter exporter;
  std::vector<std::wstring> sheets;
  // Three pages need three names, and only two are offered.
  EXPECT_EQ(exporter.Export(job, 2, &sheets), 0);
  EXPECT_EQ(LeftFolders(), 0);
}

TEST_F(PageexportDll, FailuresLeaveNoFolder) {
  // pagelayout without its functions: another library of the build under
  // its name.
  const std::wstring temp = spooladmin::DriverFolder() + L"\\..\\impostor";
  CreateDirectoryW(temp.c_str(), nullptr);
  // The copy loads as a library but does not offer the layout functions, so binding fails at
  // looking them up and not at loading.
  ASSERT_TRUE(CopyFileW((testsupport::BinFolder() + L"gdispool.dll").c_str(), (temp + L"\\pagelayout.dll").c_str(),
                        FALSE));
  struct Case {
    const char* what;
    const wchar_t* missing;
    bool badSpoolFile;
  } cases[] = {
      {"no overlay", L"overlay.dll", false},
      {"no pagelayout", L"pagelayout.dll", false},
      {"pagelayout without its functions", L"pagelayout.dll", false},
      {"spool file unreadable", nullptr, true},
  };
  for (const Case& c : cases) {
    // Installed again for each case, which puts back the library that the case before deleted or
    // replaced.
    InstallPrinter(PrintPathLibraries(), &watermark_);
    if (c.missing) {
      ASSERT_TRUE(DeleteFileW((spooladmin::DriverFolder() + L"\\" + c.missing).c_str())) << c.what;
    }
    if (std::string(c.what) == "pagelayout without its functions") {
      // The real library was deleted just above, so the copy takes its place in the driver folder.
      ASSERT_TRUE(spooladmin::InstallDriverFiles({temp + L"\\pagelayout.dll"}));
    }
    const DWORD job = gdispool_test::SubmitJob("pages=2");
    Exporter exporter;
    // Passes even with overlay or pagelayout missing: their absence must surface as a failed
    // export, not keep the exporter from loading.
    ASSERT_TRUE(exporter.ok()) << c.what;
    std::vector<std::wstring> sheets;
    if (c.badSpoolFile) {
      // The spool file cut short: its last page runs past the end.
      const std::wstring path = spooladmin::JobSpoolFile(job);
      // Sharing for read and write lets the file be opened while another handle to it is still
      // open.
      HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE);
      LARGE_INTEGER size;
      GetFileSizeEx(file, &size);
      size.QuadPart -= 40;
      SetFilePointerEx(file, size, nullptr, FILE_BEGIN);
      // Cuts the file at the pointer, which was just set 40 bytes before the old end.
      SetEndOfFile(file);
      CloseHandle(file);
    }
    EXPECT_EQ(exporter.Export(job, 8, &sheets), 0) << c.what;
    EXPECT_EQ(LeftFolders(), 0) << c.what;
  }
}

// Two jobs composed at the same time on two threads.
struct Concurrent {
  Exporter* exporter;
  DWORD job;
  std::vector<std::wstring> sheets;
  // Neither 0 nor 1, so a thread that never stored its result is not taken for a finished export.
  int result = -1;
};

// Writes only to the Concurrent it was given. The exporter is shared by both threads, and no lock
// is taken here, so the two calls can overlap.
DWORD WINAPI ExportThread(void* arg) {
  auto* c = static_cast<Concurrent*>(arg);
  c->result = c->exporter->Export(c->job, 8, &c->sheets);
  return 0;
}

TEST_F(PageexportDll, TwoJobsAtOnceKeepTheirOwnFolders) {
  std::vector<std::uint8_t> a_bytes, b_bytes;
  const DWORD a = gdispool_test::SubmitJob("pages=2", &a_bytes);
  const DWORD b = gdispool_test::SubmitJob("pages=2 orientation=2", &b_bytes);
  Exporter exporter;
  Concurrent jobs[2] = {{&exporter, a, {}}, {&exporter, b, {}}};
  HANDLE threads[2];
  for (int i = 0; i < 2; ++i) threads[i] = CreateThread(nullptr, 0, ExportThread, &jobs[i], 0, nullptr);
  // Waits for both threads, for two minutes at most; the results are read only after this.
  WaitForMultipleObjects(2, threads, TRUE, 120000);
  for (HANDLE t : threads) CloseHandle(t);
  ASSERT_EQ(jobs[0].result, 1);
  ASSERT_EQ(jobs[1].result, 1);
  // The path up to the last backslash is the job's sheet folder.
  const std::wstring folder_a = jobs[0].sheets[0].substr(0, jobs[0].sheets[0].rfind(L'\\'));
  const std::wstring folder_b = jobs[1].sheets[0].substr(0, jobs[1].sheets[0].rfind(L'\\'));
  EXPECT_NE(folder_a, folder_b);
  const std::vector<std::uint8_t>* bytes[2] = {&a_bytes, &b_bytes};
  for (int i = 0; i < 2; ++i) {
    emfspool::MemorySource source(*bytes[i]);
    emfspool::Walker walker(source);
    emfspool::Record record;
    // Steps over spool page 1, so that the loop below moves one page record along with each sheet.
    walker.NextPage(&record);
    for (const std::wstring& sheet : jobs[i].sheets) {
      ASSERT_EQ(walker.NextPage(&record), emfspool::Step::kRecord);
      const SheetImages images = ImagesOf(sheet);
      ASSERT_EQ(images.images.size(), 1u);
      // Each sheet is compared with its own job's spool bytes, so a page taken from the other job
      // would show. The orientations differ to keep the two jobs apart.
      EXPECT_TRUE(std::equal(images.images[0].payload.begin(), images.images[0].payload.end(),
                             bytes[i]->begin() + record.offset))
          << "job " << i;
      EXPECT_TRUE(qwin::RemovePrivateFile(sheet.c_str()));
    }
  }
  EXPECT_EQ(LeftFolders(), 0);
}

}  // namespace
}  // namespace pageexport_test
