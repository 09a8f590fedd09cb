// overlay.dll under Wine with the real profstore and a store made by pdgen:
// the exports, the recorded EMF+ records (read back with the project's
// reader), the path buffer, private files, a store held by another process.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "printer/overlay/overlay_api.h"
#include "printer/overlay/tests/overlay_fixture.h"
#include "printer/settings/profstore.h"
#include "shared/win/private_folder.h"
#include "shared/win/proc_lookup.h"

namespace {

using namespace overlay_test;
using overlay::api::Rect;

// Drives the built library through its exported functions and checks what callers can observe:
// return values, output buffers, files on disk and the records inside the metafile. The store is
// made once for the suite, while each test gets its own loaded library and screen DC. Most
// metafile checks go through Export, which reads the file back and removes it, so that the folder
// counts in other tests stay meaningful. The members of the library wrapper are initialised in
// declaration order, so the module must stay first for the lookups to use it.
struct Overlay {
  HMODULE module = LoadLibraryW(L"overlay.dll");
  overlay::api::PFN_ExportWMFile ExportWMFile = qwin::ProcAddress<overlay::api::PFN_ExportWMFile>(module, "ExportWMFile");
  overlay::api::PFN_ExportWMFileEx ExportWMFileEx =
      qwin::ProcAddress<overlay::api::PFN_ExportWMFileEx>(module, "ExportWMFileEx");
  overlay::api::PFN_ExportAutoWM ExportAutoWM = qwin::ProcAddress<overlay::api::PFN_ExportAutoWM>(module, "ExportAutoWM");
  overlay::api::PFN_ExportBGFile ExportBGFile = qwin::ProcAddress<overlay::api::PFN_ExportBGFile>(module, "ExportBGFile");
  ~Overlay() {
    if (module != nullptr) FreeLibrary(module);
  }
};

// The position, angle and colour of this record are checked again in the recorded metafile, so
// changing them here means changing the expectations there.
watermark::WatermarkRecord TextMark() {
  watermark::WatermarkRecord r = watermark::NewRecord(u"Confidential");
  r.mode = watermark::kModeText;
  r.x = 300;
  r.y = 500;
  r.angle = 30;
  r.font.height = -60;
  return r;
}

class OverlayDll : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The tests rely on this order: numbers_[0] is the text mark with a fixed place, and
    // numbers_[1] is "Draft", which is placed automatically.
    ASSERT_TRUE(MakeStore({TextMark(), watermark::NewRecord(u"Draft")}, &numbers_));
  }
  void SetUp() override {
    ASSERT_NE(dll.ExportWMFile, nullptr);
    ASSERT_NE(dll.ExportWMFileEx, nullptr);
    ASSERT_NE(dll.ExportAutoWM, nullptr);
    ASSERT_NE(dll.ExportBGFile, nullptr);
    dc = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
  }
  void TearDown() override { DeleteDC(dc); }

  // Exports a watermark and reads its metafile back; the file is removed.
  emfplus::Metafile Export(std::int32_t index, Rect* rect) {
    wchar_t path[MAX_PATH] = {};
    emfplus::Metafile m;
    // EXPECT is used because the ASSERT macros return without a value and so cannot stand in a
    // function that returns a metafile.
    EXPECT_EQ(dll.ExportWMFile(dc, path, MAX_PATH, index, rect), 1);
    EXPECT_TRUE(ReadMetafile(path, &m)) << "no metafile at index " << index;
    EXPECT_TRUE(qwin::RemovePrivateFile(path));
    return m;
  }

  static std::vector<std::uint16_t> numbers_;
  Overlay dll;
  HDC dc = nullptr;
};

std::vector<std::uint16_t> OverlayDll::numbers_;

// The brush colour of a drawn text, whichever record GDI+ chose for it.
bool DrawnTextColour(const emfplus::Metafile& m, std::uint32_t* argb) {
  // Stops at the first text record of either kind. False means that there is no text, or that its
  // brush is not a plain colour.
  for (const emfplus::Record& r : m.records) {
    if (auto s = emfplus::AsDrawString(r)) {
      *argb = s->brush.value;
      return s->brush.isColor;
    }
    if (auto s = emfplus::AsDrawDriverString(r)) {
      *argb = s->brush.value;
      return s->brush.isColor;
    }
  }
  return false;
}

TEST_F(OverlayDll, TextWatermarkRecordsTranslateRotateAndTranslucentText) {
  Rect rect{};
  const emfplus::Metafile m = Export(numbers_[0], &rect);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.right, GetDeviceCaps(dc, HORZRES) - 1);
  EXPECT_EQ(rect.bottom, GetDeviceCaps(dc, VERTRES) - 1);
  const std::ptrdiff_t t = emfplus::Find(m, emfplus::kTranslateWorldTransform);
  const std::ptrdiff_t r = emfplus::Find(m, emfplus::kRotateWorldTransform);
  ASSERT_GE(t, 0);
  // The rotation must be recorded after the translation for the text to turn about its own
  // position. The ASSERTs also protect the indexing below, since Find answers -1 when nothing
  // matches.
  ASSERT_GT(r, t);
  EXPECT_EQ(emfplus::AsTranslate(m.records[t])->dx, 300.0f);
  EXPECT_EQ(emfplus::AsTranslate(m.records[t])->dy, 500.0f);
  EXPECT_EQ(emfplus::AsRotate(m.records[r])->degrees, 30.0f);
  std::uint32_t argb = 0;
  ASSERT_TRUE(DrawnTextColour(m, &argb));
  // Read as ARGB, the alpha is 0x7F, or 127 of 255, so the text is about half transparent over a
  // light grey of 224 in each channel.
  EXPECT_EQ(argb, 0x7FE0E0E0u);
}

TEST_F(OverlayDll, AutomaticWatermarkIsPlacedAsExportAutoWMFitsItAndMissingOnesAreEmpty) {
  // The metafile draws the text where and as turned as ExportAutoWM fits it
  // to the same page, which is how pages per sheet draw it.
  const emfplus::Metafile automatic = Export(numbers_[1], nullptr);
  std::uint8_t out[watermark::kRecordSize] = {};
  // The rectangle is the whole screen in pixels, the same page that the metafile above was made
  // for.
  ASSERT_EQ(dll.ExportAutoWM(out, 0, 0, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), 0, numbers_[1]), out);
  watermark::WatermarkRecord fitted;
  watermark::Decode(out, &fitted);
  const std::ptrdiff_t t = emfplus::Find(automatic, emfplus::kTranslateWorldTransform);
  const std::ptrdiff_t r = emfplus::Find(automatic, emfplus::kRotateWorldTransform);
  ASSERT_GE(t, 0);
  ASSERT_GT(r, t);
  EXPECT_EQ(emfplus::AsTranslate(automatic.records[t])->dx, static_cast<float>(fitted.x));
  EXPECT_EQ(emfplus::AsTranslate(automatic.records[t])->dy, static_cast<float>(fitted.y));
  EXPECT_EQ(emfplus::AsRotate(automatic.records[r])->degrees, 315.0f);
  // Vertical positions grow downwards, so a value above half the height lies in the lower half of
  // the page.
  EXPECT_GT(fitted.y, GetDeviceCaps(dc, VERTRES) / 2) << "the text rises from the lower left";
  std::uint32_t argb = 0;
  EXPECT_TRUE(DrawnTextColour(automatic, &argb));

  // No entry under the number: a metafile with nothing drawn, and success.
  const emfplus::Metafile missing = Export(9999, nullptr);
  EXPECT_FALSE(DrawnTextColour(missing, &argb));
  EXPECT_EQ(emfplus::Find(missing, emfplus::kTranslateWorldTransform), -1);
}

TEST_F(OverlayDll, ShortPathBufferGivesNothingAndEachCallItsOwnFile) {
  const int folders = WatermarkFolders();
  wchar_t small[10];
  // The filler characters and the sevens below show whether a refused call touched its outputs.
  std::fill(std::begin(small), std::end(small), L'#');
  Rect rect{7, 7, 7, 7};
  EXPECT_EQ(dll.ExportWMFile(dc, small, 10, numbers_[0], &rect), 0);
  EXPECT_EQ(dll.ExportWMFile(dc, nullptr, MAX_PATH, numbers_[0], &rect), 0);
  EXPECT_EQ(small[0], L'#');
  EXPECT_EQ(rect.left, 7);
  EXPECT_EQ(WatermarkFolders(), folders);

  // The path and its terminator exactly, and one character less.
  wchar_t first[MAX_PATH] = {};
  wchar_t second[MAX_PATH] = {};
  ASSERT_EQ(dll.ExportWMFile(dc, first, MAX_PATH, numbers_[0], &rect), 1);
  // The capacity counts the terminator: a path of 40 characters needs 41, and 40 is refused. The
  // second path is expected to be as long as the first.
  const std::int32_t exact = static_cast<std::int32_t>(wcslen(first)) + 1;
  EXPECT_EQ(dll.ExportWMFile(dc, second, exact - 1, numbers_[0], &rect), 0);
  ASSERT_EQ(dll.ExportWMFile(dc, second, exact, numbers_[0], &rect), 1);
  EXPECT_NE(std::wstring(first), std::wstring(second));
  // Three calls were made but two folders were added, because the refused call removed its own.
  EXPECT_EQ(WatermarkFolders(), folders + 2);
  for (const wchar_t* path : {first, second}) {
    EXPECT_NE(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(qwin::RemovePrivateFile(path));
    EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
  }
  EXPECT_EQ(WatermarkFolders(), folders);
}

TEST_F(OverlayDll, PageRectangleInHundredthsOfAMillimetre) {
  wchar_t path[MAX_PATH] = {};
  Rect rect{};
  // The rectangle is 100 mm by 50 mm. On a screen with 1920 pixels across 480 mm, the width is
  // 10000 * 1920 / 48000 = 400 pixels, so the right edge is 399.
  ASSERT_EQ(dll.ExportWMFileEx(dc, 0, 0, 10000, 5000, path, MAX_PATH, numbers_[0], &rect), 1);
  const std::int64_t w = std::int64_t{10000} * GetDeviceCaps(dc, HORZRES) / (GetDeviceCaps(dc, HORZSIZE) * 100);
  const std::int64_t h = std::int64_t{5000} * GetDeviceCaps(dc, VERTRES) / (GetDeviceCaps(dc, VERTSIZE) * 100);
  EXPECT_EQ(rect.right, w - 1);
  EXPECT_EQ(rect.bottom, h - 1);
  emfplus::Metafile m;
  EXPECT_TRUE(ReadMetafile(path, &m));
  EXPECT_GE(emfplus::Find(m, emfplus::kRotateWorldTransform), 0);
  EXPECT_TRUE(qwin::RemovePrivateFile(path));
}

TEST_F(OverlayDll, AutoWatermarkFitsTheStoredRecordOrAZeroOne) {
  std::uint8_t out[watermark::kRecordSize];
  ASSERT_EQ(dll.ExportAutoWM(out, 0, 0, 2400, 3300, 0, numbers_[1]), out);
  watermark::WatermarkRecord r;
  watermark::Decode(out, &r);
  EXPECT_EQ(std::u16string(r.text), u"Draft");
  EXPECT_EQ(r.mode, watermark::kModeAuto);
  // A negative font height asks for a character height, so being below -8 means that the fitted
  // text is larger than 8 units.
  EXPECT_LT(r.font.height, -8);
  EXPECT_EQ(r.angle, 315);
  ASSERT_EQ(dll.ExportAutoWM(out, 0, 0, 2400, 3300, 270, numbers_[1]), out);
  watermark::Decode(out, &r);
  // The page rotation adds to the base angle of 315: 315 + 270 = 585, which is the same direction
  // as -135. In the same way, the rotation of 90 below gives 405, or 45.
  EXPECT_EQ(r.angle, -135);

  // Without a record: zero but for the fitted font size and placement.
  ASSERT_EQ(dll.ExportAutoWM(out, 0, 0, 2400, 3300, 90, 9999), out);
  watermark::Decode(out, &r);
  EXPECT_EQ(r.mode, 0);
  EXPECT_EQ(r.text[0], 0);
  EXPECT_LT(r.font.height, 0);
  EXPECT_EQ(r.angle, 45);
  EXPECT_EQ(dll.ExportAutoWM(nullptr, 0, 0, 2400, 3300, 0, numbers_[1]), nullptr);
}

// Success is answered although the path, the rectangle and the folders stay as they were, so a
// caller cannot take a return of 1 to mean that a file exists.
TEST_F(OverlayDll, BackgroundExportWritesNothing) {
  const int folders = WatermarkFolders();
  wchar_t path[MAX_PATH] = L"unchanged";
  Rect rect{1, 2, 3, 4};
  EXPECT_EQ(dll.ExportBGFile(dc, path, MAX_PATH, 1, &rect), 1);
  EXPECT_EQ(std::wstring(path), L"unchanged");
  EXPECT_EQ(rect.right, 3);
  EXPECT_EQ(WatermarkFolders(), folders);
}

TEST_F(OverlayDll, StoreHeldByAnotherProcessIsReadAfterARetry) {
  const std::wstring store = DriverFile(profstore::api::kStoreFile);
  const wchar_t* event_name = L"overlay-test-store-held";
  HANDLE held = CreateEventW(nullptr, TRUE, FALSE, event_name);
  ASSERT_NE(held, nullptr);
  ASSERT_EQ(RunProgram(L"\"" + BinFolder() + L"overlay_store_holder.exe\" \"" + store + L"\" " + event_name + L" 500",
                       false),
            0);
  // The event tells when the other process has the store; without this wait the export could open
  // it first and never need a retry.
  ASSERT_EQ(WaitForSingleObject(held, 20000), WAIT_OBJECT_0);
  CloseHandle(held);

  const DWORD start = GetTickCount();
  std::uint8_t out[watermark::kRecordSize];
  ASSERT_EQ(dll.ExportAutoWM(out, 0, 0, 2400, 3300, 0, numbers_[0]), out);
  watermark::WatermarkRecord r;
  watermark::Decode(out, &r);
  EXPECT_EQ(std::u16string(r.text), u"Confidential");
  // It waited for the holder rather than giving the watermark up.
  EXPECT_GE(GetTickCount() - start, 200u);
}

TEST_F(OverlayDll, MissingProfstoreGivesAnEmptyMetafile) {
  const std::wstring library = DriverFile(profstore::api::kLibraryName);
  const std::wstring away = library + L".away";
  // Renaming the library is enough, because it is loaded anew from the driver folder for each
  // record that is read.
  ASSERT_TRUE(MoveFileW(library.c_str(), away.c_str()));
  const emfplus::Metafile m = Export(numbers_[0], nullptr);
  std::uint32_t argb = 0;
  EXPECT_FALSE(DrawnTextColour(m, &argb));
  std::uint8_t out[watermark::kRecordSize];
  ASSERT_EQ(dll.ExportAutoWM(out, 0, 0, 2400, 3300, 0, numbers_[0]), out);
  // The buffer starts uninitialised, so this zero was written by the export.
  EXPECT_EQ(out[0], 0);
  EXPECT_TRUE(MoveFileW(away.c_str(), library.c_str()));
}

}  // namespace
