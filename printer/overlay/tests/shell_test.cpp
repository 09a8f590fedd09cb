// The export logic under Wine with the recorder seam watched: the frame and
// fonts GDI+ is asked for, and image watermarks accepted only from a full
// local path to a regular file.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "printer/overlay/shell/export_watermark.h"
#include "printer/overlay/tests/overlay_fixture.h"
#include "shared/win/private_folder.h"

namespace {

using namespace overlay_test;

// The GDI+ recorder, with each request written down.
class SpyRecorder : public overlay::MetafileRecorder {
 public:
  // The request is copied before it is passed on, so it can be examined even when the real
  // recorder does not deliver a canvas.
  overlay::Canvas* Begin(const overlay::RecordRequest& request) override {
    requests.push_back(request);
    return real_.Begin(request);
  }
  void End() override { real_.End(); }
  std::vector<overlay::RecordRequest> requests;

 private:
  // The order of these two members matters: the recorder is built from the session's api, and
  // members are destroyed in reverse, so the session outlives the recorder.
  overlay::GdiplusSession session_;
  overlay::GdiplusRecorder real_{session_.api()};
};

// A 2 x 2 24-bit bitmap file.
bool WriteBitmap(const std::wstring& path) {
  // The headers take 14 + 40 = 54 bytes. A row of two 3-byte pixels is 6 bytes, padded to 8, so
  // two rows need 16. All pixels stay zero.
  std::vector<std::uint8_t> b(54 + 16, 0);
  const auto put32 = [&](std::size_t at, std::uint32_t v) {
    // The file format stores its numbers with the low byte first, whatever the host's order.
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put32(2, static_cast<std::uint32_t>(b.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, 2);
  put32(22, 2);
  b[26] = 1;
  b[28] = 24;
  put32(34, 16);
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD put = 0;
  WriteFile(h, b.data(), static_cast<DWORD>(b.size()), &put, nullptr);
  CloseHandle(h);
  // `put` starts at 0, so a failed write is caught here as well as a short one.
  return put == b.size();
}

// The name is the record's text, under which MakeStore adds it, so the marks of one store need
// different names. Size 50 makes a drawn image half its natural size.
watermark::WatermarkRecord ImageMark(const char16_t* name, const std::wstring& path) {
  watermark::WatermarkRecord r = watermark::NewRecord(name);
  r.mode = watermark::kModeImage;
  r.size = 50;
  path.copy(reinterpret_cast<wchar_t*>(r.imagePath), watermark::kPathChars - 1);
  return r;
}

// The size an image was drawn at: GDI+ records DrawImage or, as Wine's does
// for a rectangle, DrawImagePoints (upper-left, upper-right, lower-left).
bool DrawnImageSize(const emfplus::Metafile& m, float* width, float* height) {
  // The first image record decides. When there is none, the outputs are left as they were.
  for (const emfplus::Record& r : m.records) {
    if (auto d = emfplus::AsDrawImage(r)) {
      *width = d->destination.width;
      *height = d->destination.height;
      return true;
    }
    // With three corners the width is the x distance from the first to the second and the height
    // the y distance from the first to the third. This holds as long as the points are not
    // themselves rotated.
    if (auto d = emfplus::AsDrawImagePoints(r); d && d->points.size() == 3) {
      *width = d->points[1].x - d->points[0].x;
      *height = d->points[2].y - d->points[0].y;
      return true;
    }
  }
  return false;
}

class OverlayShell : public ::testing::Test {
 protected:
  void SetUp() override {
    dc = CreateDCW(L"DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(dc, nullptr);
    ASSERT_TRUE(images.Create(L"qovt"));
  }
  void TearDown() override { DeleteDC(dc); }

  // Exports one watermark, reads the file back and removes it. The checks are EXPECTs because
  // ASSERT cannot be used in a function returning a value, so after a failure the caller may get
  // an empty metafile.
  emfplus::Metafile Export(std::int32_t index, const overlay::PageRect* page, SpyRecorder* spy) {
    wchar_t path[MAX_PATH] = {};
    RECT rect{};
    emfplus::Metafile m;
    EXPECT_EQ(overlay::ExportWatermarkFile(dc, page, path, MAX_PATH, index, &rect, spy), 1);
    EXPECT_TRUE(ReadMetafile(path, &m));
    // back() needs a non-empty list: an export that draws nothing may not have reached the
    // recorder. With a spy shared by several exports, the last request is this call's.
    if (!spy->requests.empty()) {
      EXPECT_EQ(spy->requests.back().path, std::wstring(path));
    }
    qwin::RemovePrivateFile(path);
    return m;
  }

  HDC dc = nullptr;
  qwin::PrivateFolder images;
};

TEST_F(OverlayShell, FrameAndFontDcOfBothExports) {
  std::vector<std::uint16_t> numbers;
  ASSERT_TRUE(MakeStore({watermark::NewRecord(u"Draft")}, &numbers));
  SpyRecorder spy;
  Export(numbers[0], nullptr, &spy);
  // The rectangle is 10000 x 5000 and lies away from the origin, which shows that the frame keeps
  // only the size and starts at 0.
  const overlay::PageRect page{1000, 2000, 11000, 7000};
  Export(numbers[0], &page, &spy);
  ASSERT_EQ(spy.requests.size(), 2u);

  const overlay::RecordRequest& whole = spy.requests[0];
  EXPECT_EQ(whole.reference, dc);
  EXPECT_EQ(whole.frame[0], 0.0f);
  EXPECT_EQ(whole.frame[1], 0.0f);
  // The device gives millimetres and the frame is in hundredths of them, hence the factor 100.
  EXPECT_EQ(whole.frame[2], GetDeviceCaps(dc, HORZSIZE) * 100.0f);
  EXPECT_EQ(whole.frame[3], GetDeviceCaps(dc, VERTSIZE) * 100.0f);
  EXPECT_NE(whole.fontDc, dc);  // the screen
  EXPECT_NE(whole.fontDc, nullptr);

  const overlay::RecordRequest& part = spy.requests[1];
  EXPECT_EQ(part.frame[0], 0.0f);
  EXPECT_EQ(part.frame[2], 10000.0f);
  EXPECT_EQ(part.frame[3], 5000.0f);
  // With a page rectangle the fonts come from the caller's DC, unlike the export of the whole page
  // above.
  EXPECT_EQ(part.fontDc, dc);
}

TEST_F(OverlayShell, ImageOnlyFromALocalRegularFile) {
  const std::wstring logo = images.path() + L"logo.bmp";
  ASSERT_TRUE(WriteBitmap(logo));
  std::wstring folder = images.path();
  // The path ends in a separator, as the file names appended to it show. Without it the mark names
  // the directory itself.
  folder.pop_back();
  const std::vector<watermark::WatermarkRecord> marks = {
      ImageMark(u"File", logo),
      ImageMark(u"Folder", folder),
      ImageMark(u"Missing", images.path() + L"none.bmp"),
      ImageMark(u"Unc", L"\\\\server\\share\\a.bmp"),
      ImageMark(u"Device", L"\\\\?\\" + logo),
      ImageMark(u"Relative", L"logo.bmp"),
  };
  std::vector<std::uint16_t> numbers;
  ASSERT_TRUE(MakeStore(marks, &numbers));

  for (std::size_t i = 0; i < marks.size(); ++i) {
    SpyRecorder spy;
    const emfplus::Metafile m = Export(numbers[i], nullptr, &spy);
    // Narrowing to char is enough because the names of the marks are plain ASCII; the result only
    // labels failures.
    const std::string name(marks[i].text, marks[i].text + watermark::TextLength(marks[i]));
    float width = 0;
    float height = 0;
    if (i == 0) {
      // Half the 2 x 2 picture.
      ASSERT_TRUE(DrawnImageSize(m, &width, &height)) << name;
      // 2 pixels at size 50 give 1 in each direction.
      EXPECT_EQ(width, 1.0f);
      EXPECT_EQ(height, 1.0f);
    } else {
      EXPECT_FALSE(DrawnImageSize(m, &width, &height)) << name;
      // Find gives -1 for no such record. A refused path must be turned away before the transform
      // is recorded, not merely fail to draw.
      EXPECT_EQ(emfplus::Find(m, emfplus::kTranslateWorldTransform), -1) << name;
    }
  }
}

}  // namespace
