// The GDI host's own parts: pictures decoded with GDI+ and fitted to a page.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/gdihost/gdihost.h"

namespace {

// A 3 x 2 PNG: red, green, blue over black, gray, white.
const unsigned char kPng[] = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x03, 0x00, 0x00, 0x00, 0x02, 0x08, 0x02, 0x00, 0x00, 0x00, 0x12, 0x16, 0xF1, 0x4D, 0x00, 0x00, 0x00,
    0x16, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xC0, 0x00, 0xC3, 0x0C, 0x0D, 0x0D, 0x0D,
    0xFF, 0xFF, 0xFF, 0x07, 0x00, 0x3A, 0x61, 0x07, 0x7B, 0x00, 0x43, 0x97, 0xC3, 0x00, 0x00, 0x00, 0x00, 0x49,
    0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};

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
  EXPECT_EQ(pic.bgr[9], 0);        // black
  EXPECT_EQ(pic.bgr[15], 255);     // white
  DeleteFileW(path.c_str());
}

TEST(GdiHost, RefusesWhatIsNotAPicture) {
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
  EXPECT_EQ(page[0].rect.top, (2000 - 250) / 2);
  gdihost::Picture tall;
  tall.width = 100;
  tall.height = 400;
  page = gdihost::FitPicture(tall, caps);
  EXPECT_EQ(page[0].rect.bottom - page[0].rect.top, 2000);
  EXPECT_EQ(page[0].rect.right - page[0].rect.left, 500);
  EXPECT_TRUE(gdihost::FitPicture(gdihost::Picture{}, caps).empty());
}

}  // namespace
