// The EMF+ player under Wine: a sheet recorded with GDI+ the way pageexport
// records it (a page metafile drawn from a source rectangle, a rotated
// frame, a watermark string) is read back with the EMF+ reader and played
// into a page bitmap, where each shows at its place.
#include <windows.h>

#include <gtest/gtest.h>

#include <memory>

#include "platform/emfplay/sheet_page.h"
#include "platform/emfplus/emfplus_reader.h"
#include "platform/testsupport/test_files.h"
#include "printer/pageexport/shell/sheet_recorder.h"
#include "shared/win/private_folder.h"
#include "tools/emfspool/spool_image.h"

namespace {

// Records a sheet with GDI+ and checks it twice: first as EMF+ records, then as pixels. A small
// page metafile is written to a private folder and drawn by the recorder onto a sheet file beside
// a turned frame and a string. The sheet's bytes are read back to see that the expected kinds of
// record are there, and the same bytes are played into a PageBitmap of this size. Pixels takes a
// copy of that page, and colour counts in boxes show where each item landed.
constexpr int kSheetW = 800, kSheetH = 600;

// A page of 400 x 300 printer pixels with a blue box at (100, 100)-(200, 150).
std::vector<std::uint8_t> PageMetafile() {
  // The frame is in hundredths of a millimetre, 40 x 30 mm, while the box below is in the DC's own
  // units.
  const RECT frame = {0, 0, 4000, 3000};
  HDC dc = CreateEnhMetaFileW(nullptr, nullptr, &frame, nullptr);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  const RECT box = {100, 100, 200, 150};
  FillRect(dc, &box, blue);
  DeleteObject(blue);
  HENHMETAFILE emf = CloseEnhMetaFile(dc);
  // The call with a null buffer returns only the size; the next one fills the vector.
  std::vector<std::uint8_t> bytes(GetEnhMetaFileBits(emf, 0, nullptr));
  GetEnhMetaFileBits(emf, static_cast<UINT>(bytes.size()), bytes.data());
  DeleteEnhMetaFile(emf);
  emfspool::SetEmfDevice(&bytes, 400, 300, 600);
  return bytes;
}

bool WriteFileBytes(const std::wstring& path, const std::vector<std::uint8_t>& bytes) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD wrote = 0;
  // The && chain skips the write when the file did not open, and the length check below turns a
  // short write into a failure.
  const bool ok = h != INVALID_HANDLE_VALUE && WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return ok && wrote == bytes.size();
}

class Pixels {
 public:
  explicit Pixels(const emfplay::PageBitmap& page) { page.CopyTo(&picture_); }
  COLORREF At(int x, int y) const {
    // The copied rows have no padding, so a pixel's index is y * width + x; its bytes run blue,
    // green, red.
    const BYTE* p = &picture_.bgr[(std::size_t(y) * picture_.width + x) * 3];
    return RGB(p[2], p[1], p[0]);
  }
  // Right and bottom are exclusive: {310, 260, 490, 340} covers 180 x 80 = 14400 pixels.
  int Count(RECT box, bool (*match)(COLORREF)) const {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = box.left; x < box.right; ++x) n += match(At(x, y)) ? 1 : 0;
    return n;
  }

 private:
  gdihost::Picture picture_;
};

bool Blue(COLORREF c) { return GetBValue(c) > 200 && GetRValue(c) < 60 && GetGValue(c) < 60; }
bool Black(COLORREF c) { return GetRValue(c) < 60 && GetGValue(c) < 60 && GetBValue(c) < 60; }
// The wide limits for green and blue also count glyph edge pixels that are partly blended with
// white.
bool Reddish(COLORREF c) { return GetRValue(c) > 200 && GetGValue(c) < 150 && GetBValue(c) < 150; }
bool White(COLORREF c) { return c == RGB(255, 255, 255); }

TEST(EmfPlusPlayer, PlaysASheetAsGdiplusRecordsIt) {
  overlay::GdiplusSession session;
  ASSERT_TRUE(session.ok());
  pageexport::SheetGdiplusApi more;
  ASSERT_TRUE(more.Bind(session.api().module));
  qwin::PrivateFolder folder;
  ASSERT_TRUE(folder.Create(L"qpt"));
  const std::wstring page_path = folder.NewFile(L"page", L".emf"), sheet_path = folder.NewFile(L"sheet", L".emf");
  ASSERT_TRUE(WriteFileBytes(page_path, PageMetafile()));
  {
    // The inner scope destroys the recorder before the sheet file is read, while the session it
    // draws with lives on.
    pageexport::SheetRecorder recorder(session.api(), more);
    HDC screen = GetDC(nullptr);
    ASSERT_TRUE(recorder.Begin(sheet_path, screen, {0, 0, 21000, 29700}));
    const pageexport::ImageId page = recorder.Open(page_path);
    ASSERT_NE(page, 0u);
    // The page's right half (its box at 100..200 falls in it at 0..100)
    // into (300, 50) at twice its size.
    recorder.SetClip({300, 50, 400, 600});
    recorder.DrawImageRect(page, {300, 50, 400, 600}, {100, 0, 200, 300});
    recorder.ResetClip();
    recorder.TranslateWorld(600, 100);
    // The rotation acts on a point before the translation does, so (x, y) lands at (600 - y, 100 +
    // x); the frame's corner (200, 50) goes to (550, 300).
    recorder.RotateWorld(90);
    recorder.DrawRectangle({0, 0, 200, 50}, 0xFF000000, 4);
    // Without this reset the string's translation would add to the frame's turn.
    recorder.ResetWorld();
    watermark::LogFont font;
    font.height = -40;
    font.weight = 700;
    const char16_t face[] = u"Arial";
    // The array's end includes the terminating zero, so the face name is copied with it.
    std::copy(std::begin(face), std::end(face), font.faceName);
    recorder.TranslateWorld(40, 450);
    recorder.DrawText(font, u"HELLO", 5, 0xFFFF0000);
    recorder.ResetWorld();
    recorder.Close(page);
    recorder.End();
    ReleaseDC(nullptr, screen);
  }
  const std::vector<std::uint8_t> bytes = testsupport::ReadFileBytes(sheet_path);
  emfplus::Metafile sheet;
  std::string error;
  ASSERT_TRUE(emfplus::Read(bytes.data(), bytes.size(), &sheet, &error)) << error;
  EXPECT_EQ(sheet.gdiRecords, 0u) << "Wine records EMF+ only";
  bool metafile_image = false, draws_image = false, rotates = false, rects = false, text = false;
  for (const emfplus::Record& r : sheet.records) {
    if (auto image = emfplus::AsImage(r)) metafile_image |= image->type == 2 && image->metafileType == 3;
    // Either form of image record will do, as will either form of text record below; each flag
    // stays set once a record matches.
    draws_image |= emfplus::AsDrawImagePoints(r).has_value() || emfplus::AsDrawImage(r).has_value();
    rotates |= emfplus::AsRotate(r).has_value();
    rects |= r.type == emfplus::kDrawRects && emfplus::AsRects(r).has_value();
    text |= emfplus::AsDrawString(r).has_value() || emfplus::AsDrawDriverString(r).has_value();
  }
  EXPECT_TRUE(metafile_image && draws_image && rotates && rects && text);

  emfplay::PageBitmap page(kSheetW, kSheetH);
  ASSERT_TRUE(page.Play(bytes));
  page.Save(std::wstring(testsupport::BinFolder()) + L"player_test.bmp");
  const Pixels px(page);
  // The box: page x 100..200 of the half from 100 -> sheet 300 + 2 * 0..100.
  EXPECT_GT(px.Count({310, 260, 490, 340}, Blue), 180 * 80 * 9 / 10);
  EXPECT_EQ(px.Count({0, 0, 290, 440}, Blue), 0) << "nothing of the page left of its clip";
  // The frame turned by 90 degrees about (600, 100): x 550..600, y 100..300.
  EXPECT_GT(px.Count({546, 150, 555, 250}, Black), 150);
  EXPECT_GT(px.Count({596, 150, 605, 250}, Black), 150);
  // The frame is only outlined, so its inside must hold no black.
  EXPECT_EQ(px.Count({560, 150, 590, 250}, Black), 0);
  EXPECT_EQ(px.Count({520, 330, 640, 360}, Black), 0) << "not drawn unturned";
  // The string below.
  EXPECT_GT(px.Count({30, 440, 300, 520}, Reddish), 100);
  EXPECT_TRUE(White(px.At(5, 5)));
}

}  // namespace
