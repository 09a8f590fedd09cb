// The GDI host's own parts: pictures decoded with GDI+ and fitted to a page.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdihost/gdihost.h"
#include "tools/common/tests/alpha_pictures.h"

namespace {

// A 3 x 2 PNG: red, green, blue over black, gray, white.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12, 0x16, 0xF1, 0x4D, 0x00, 0x00, 0x00,
    0x16, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xC0, 0x00, 0xC3, 0x0C, 0x0D, 0x0D, 0x0D,
    0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x3A, 0x61, 0x07, 0x7B, 0x00, 0x43, 0x97, 0xC3, 0x00, 0x00, 0x00, 0x00, 0x49,
    0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

// Puts the bytes into the temp folder and returns the full path, which the caller deletes.
// CREATE_ALWAYS replaces a file of the same name, so one name can serve several cases. The handle
// is opened with no sharing and must be closed before the decoder opens the file.
std::wstring WriteTemp(const wchar_t* name, const void* data, DWORD size) {
  WCHAR dir[MAX_PATH];
  GetTempPathW(MAX_PATH, dir);
  std::wstring path = std::wstring(dir) + name;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(f, data, size, &written, nullptr);
  CloseHandle(f);
  return path;
}

TEST(GdiHost, DecodesAPngWithGdiPlus) {
  std::wstring path = WriteTemp(L"gdihost-test.png", kPng, sizeof kPng);
  gdihost::Picture pic;
  std::wstring error;
  ASSERT_TRUE(gdihost::LoadPicture(path, &pic, &error)) << std::string(error.begin(), error.end());
  ASSERT_EQ(pic.width, 3);
  ASSERT_EQ(pic.height, 2);
  // Rows top-down, B, G, R.
  EXPECT_EQ(pic.bgr[2], 255);  // red
  EXPECT_EQ(pic.bgr[0], 0);
  EXPECT_EQ(pic.bgr[3 + 1], 255);  // green
  EXPECT_EQ(pic.bgr[6 + 0], 255);  // blue
  // Rows are packed without padding: 3 pixels of 3 bytes make 9, so byte 9 starts the second row
  // and byte 15 its third pixel.
  EXPECT_EQ(pic.bgr[9], 0);        // black
  EXPECT_EQ(pic.bgr[15], 255);     // white
  DeleteFileW(path.c_str());
}

// Transparent parts print on white paper, as the comparison with the
// picture reads them (the same files, tools/common/tests).
TEST(GdiHost, LaysTransparentPartsOverWhite) {
  for (const alphapics::Case& c : alphapics::kCases) {
    SCOPED_TRACE(c.name);
    std::wstring path = WriteTemp(L"gdihost-test-alpha.png", c.png, static_cast<DWORD>(c.size));
    gdihost::Picture pic;
    std::wstring error;
    ASSERT_TRUE(gdihost::LoadPicture(path, &pic, &error)) << std::string(error.begin(), error.end());
    // The picture is already copied into pic, so the file can go before the checks below, which
    // may end the test early.
    DeleteFileW(path.c_str());
    ASSERT_EQ(pic.width, c.width);
    // With one row, 3 * x alone finds a pixel.
    ASSERT_EQ(pic.height, 1);
    for (int x = 0; x < c.width; ++x) {
      // The expected colours are stored R, G, B, so 2 - k turns the order round: k = 0, blue, is
      // compared with rgb[x][2].
      for (int k = 0; k < 3; ++k)  // B, G, R
        EXPECT_EQ(int{pic.bgr[3 * x + k]}, int{c.rgb[x][2 - k]}) << "pixel " << x << ", sample " << k;
    }
  }
}

// A picture taller than the rows read at a time: every row in its place.
TEST(GdiHost, ReadsEveryRowOfATallPicture) {
  // LoadPicture reads 256 rows at a time, so 700 rows take three strips of 256, 256 and 188, the
  // last one partial.
  const int width = 2, height = 700, stride = 8;  // 6 bytes a row, padded to 4
  // 54 bytes of headers, 14 for the file and 40 for the bitmap, come before the pixels. The vector
  // starts zeroed, so fields not set below stay 0, among them the compression, where 0 means
  // uncompressed.
  std::vector<BYTE> bmp(54 + static_cast<size_t>(stride) * height);
  // Copies with memcpy because the header fields lie at offsets such as 2 and 10, which are not
  // aligned for a DWORD.
  auto put32 = [&](size_t at, DWORD v) { memcpy(&bmp[at], &v, 4); };
  bmp[0] = 'B';
  bmp[1] = 'M';
  put32(2, static_cast<DWORD>(bmp.size()));
  put32(10, 54);
  put32(14, 40);
  put32(18, width);
  put32(22, height);  // bottom-up
  // One plane, then 24 bits per pixel; both are 16-bit fields whose high byte stays 0.
  bmp[26] = 1;
  bmp[28] = 24;
  for (int y = 0; y < height; ++y) {
    // The file stores the bottom row first, so row 0 goes to the last place, 699.
    BYTE* row = &bmp[54 + static_cast<size_t>(stride) * (height - 1 - y)];
    for (int x = 0; x < width; ++x) {
      // Each row carries its own number, the low byte in blue and the high byte in green, since
      // 700 rows do not fit one byte. Row 600 gets blue 88 and green 2, as 2 * 256 + 88 = 600.
      row[3 * x] = static_cast<BYTE>(y & 0xFF);
      row[3 * x + 1] = static_cast<BYTE>(y >> 8);
      row[3 * x + 2] = static_cast<BYTE>(x * 200);
    }
  }
  std::wstring path = WriteTemp(L"gdihost-test-tall.bmp", bmp.data(), static_cast<DWORD>(bmp.size()));
  gdihost::Picture pic;
  std::wstring error;
  ASSERT_TRUE(gdihost::LoadPicture(path, &pic, &error)) << std::string(error.begin(), error.end());
  DeleteFileW(path.c_str());
  ASSERT_EQ(pic.width, width);
  ASSERT_EQ(pic.height, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const BYTE* p = &pic.bgr[(static_cast<size_t>(y) * width + x) * 3];
      // Rebuilds the row number from the two samples. ASSERT stops at the first misplaced row
      // instead of reporting each pixel after it.
      ASSERT_EQ(p[0] | p[1] << 8, y) << "row " << y;
      ASSERT_EQ(p[2], x * 200) << "row " << y;
    }
  }
}

TEST(GdiHost, RefusesWhatIsNotAPicture) {
  // 13 counts the letters without the closing zero.
  std::wstring path = WriteTemp(L"gdihost-test.txt", "not a picture", 13);
  gdihost::Picture pic;
  std::wstring error;
  EXPECT_FALSE(gdihost::LoadPicture(path, &pic, &error));
  EXPECT_FALSE(error.empty());
  DeleteFileW(path.c_str());
}

TEST(GdiHost, FitsPicturesToThePrintableAreaKeepingProportions) {
  GDIINFO caps = {};
  caps.ulHorzRes = 1000;
  caps.ulVertRes = 2000;
  gdihost::Picture wide;
  wide.width = 400;
  wide.height = 100;
  gdihost::Page page = gdihost::FitPicture(wide, caps);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0].rect.left, 0);
  EXPECT_EQ(page[0].rect.right, 1000);
  EXPECT_EQ(page[0].rect.bottom - page[0].rect.top, 250);
  // 400 x 100 is limited by the width: scaled by 2.5 it becomes 1000 x 250, centred with 875 above
  // and below.
  EXPECT_EQ(page[0].rect.top, (2000 - 250) / 2);
  gdihost::Picture tall;
  tall.width = 100;
  tall.height = 400;
  page = gdihost::FitPicture(tall, caps);
  // 100 x 400 is limited by the height: the factor is 5, not 10, which gives 500 x 2000.
  EXPECT_EQ(page[0].rect.bottom - page[0].rect.top, 2000);
  EXPECT_EQ(page[0].rect.right - page[0].rect.left, 500);
  EXPECT_TRUE(gdihost::FitPicture(gdihost::Picture{}, caps).empty());
}

}  // namespace
