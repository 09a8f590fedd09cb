// PixCoreS.dll's colour enhancement and seam correction under Wine: the
// saturation table read from a folder at every call (its message box and
// standard-output lines), hue and saturation, denoising, seam windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "scanner/imaging/tests/dll_binding.h"
#include "scanner/imaging/tests/table_folder.h"
#include "tools/satgen/satgen.h"

namespace {

using pixcores_test::Bind;
using pixcores_test::TableFolder;
using Bytes = std::vector<std::uint8_t>;

// The process's standard output pointed at a file while it lives; Text()
// is what was written to it.
class StdoutCapture {
 public:
  // The old handle is saved before the redirection so that the destructor can put it back.
  StdoutCapture() : saved_(GetStdHandle(STD_OUTPUT_HANDLE)) {
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    path_ = std::string(temp) + "pixcores_stdout.txt";
    // CREATE_ALWAYS empties a file left by an earlier run, and read access lets Text() use the
    // same handle.
    file_ = CreateFileA(path_.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, 0,
                        nullptr);
    SetStdHandle(STD_OUTPUT_HANDLE, file_);
  }
  // The order matters: the process gets its old handle back before this one is closed, and the
  // file is closed before it is deleted, since it was opened without delete sharing.
  ~StdoutCapture() {
    SetStdHandle(STD_OUTPUT_HANDLE, saved_);
    CloseHandle(file_);
    DeleteFileA(path_.c_str());
  }
  std::string Text() const {
    char buf[256];
    DWORD got = 0;
    // The writes leave the file position behind the last byte, so it is moved back to read from
    // the start. At most 256 bytes are returned.
    SetFilePointer(file_, 0, nullptr, FILE_BEGIN);
    ReadFile(file_, buf, sizeof buf, &got, nullptr);
    return std::string(buf, got);
  }

 private:
  HANDLE saved_;
  HANDLE file_;
  std::string path_;
};

class PixCoreSDllSaturation : public ::testing::Test {
 protected:
  // With the switch set, the message box appears as a debug line that the tests can look for.
  // TearDown removes the variable so later tests do not inherit it.
  void SetUp() override { SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", L"1"); }
  void TearDown() override { SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr); }
  PFN_EnhanceSaturation enhance_ = Bind<PFN_EnhanceSaturation>("EnhanceSaturation");
};

TEST_F(PixCoreSDllSaturation, MapsThroughTheTableOfTheFolder) {
  ASSERT_NE(enhance_, nullptr);
  TableFolder folder("pixcores_sat_identity");
  Bytes table = satgen::BuildTable(satgen::Mode::kAxisIdentity);
  // Grid point (12, 12, 12): plane 0 from 100 to 120 one step further, plane 1 from 120 to 100.
  const std::size_t at = 12 * 1089 + 12 * 33 + 12;
  // The offset 1123 is 1089 + 33 + 1, one step along all three axes of the 33-point grid at once.
  table[at] = 100;
  table[at + 1123] = 120;
  table[satgen::kPlaneBytes + at] = 120;
  table[satgen::kPlaneBytes + at + 1123] = 100;
  ASSERT_TRUE(folder.Write(table));
  // Two lines of two pixels, 8 bytes per line.
  Bytes image = {100, 150, 200, 255, 255, 255, 9, 9, 103, 103, 96, 0, 0, 0, 9, 9};
  testsupport::DebugCapture lines;
  enhance_(image.data(), 8, 2, 2, 2, folder.Path());
  // The pixel 103, 103, 96 becomes 117, 103, 96: 17 up from 100 in plane 0 and 17 down from 120 in
  // plane 1. The padding bytes 9, 9 must survive, and white comes out as 254.
  EXPECT_EQ(image, (Bytes{100, 150, 200, 254, 254, 254, 9, 9, 117, 103, 96, 0, 0, 0, 9, 9}));
  EXPECT_FALSE(lines.Contains("MessageBox:")) << lines.Text();
}

TEST_F(PixCoreSDllSaturation, MissingOrShortTablesLeaveTheImage) {
  TableFolder folder("pixcores_sat_short");
  const Bytes image = {10, 20, 30, 40, 50, 60};
  Bytes copy = image;
  {
    testsupport::DebugCapture lines;
    enhance_(copy.data(), 6, 2, 1, 2, folder.Path());  // no file yet
    // A folder name of 300 characters exceeds MAX_PATH and must end in the same message as a
    // missing file.
    enhance_(copy.data(), 6, 2, 1, 2, std::string(300, 'a').c_str());
    int boxes = 0;
    // The comparison adds 1 for each exact match, one expected from each of the two calls.
    for (const std::string& l : lines.Lines()) boxes += l == "MessageBox: The file 'sat.bin' was not opened!";
    EXPECT_EQ(boxes, 2) << lines.Text();
  }
  EXPECT_EQ(copy, image);
  ASSERT_TRUE(folder.Write(satgen::BuildTable(satgen::Mode::kShort)));
  // The redirection has to be in place before the call, because the library asks for the standard
  // output handle at the moment it writes.
  StdoutCapture out;
  testsupport::DebugCapture lines;
  enhance_(copy.data(), 6, 2, 1, 2, folder.Path());
  EXPECT_EQ(out.Text(), "Number of ITEMS Error!\n");
  EXPECT_FALSE(lines.Contains("MessageBox:"));
  EXPECT_EQ(copy, image);
}

TEST(PixCoreSDllColour, HueSaturationAndDenoise) {
  auto hsl = Bind<PFN_HueSaturation>("HueSaturation");
  Bytes px = {0, 0, 200};
  // Half a turn of hue takes pure red to cyan: blue and green become 200 and red 0. The order word
  // 0x101 acts as 1.
  EXPECT_EQ(hsl(px.data(), px.data(), 3, 1, 1, 0.5f, 0, 0, 0x101), 0);  // order 1: blue, green, red
  EXPECT_EQ(px, (Bytes{200, 200, 0}));
  px = {240, 126, 194};
  EXPECT_EQ(hsl(px.data(), px.data(), 3, 1, 1, 0, 0, 0, 0), 0);
  // Zero adjustments still send the pixel through the conversion and back, which here moves the
  // last channel from 194 to 195.
  EXPECT_EQ(px, (Bytes{240, 126, 195}));
  EXPECT_EQ(hsl(px.data(), px.data(), 3, 1, 1, NAN, 0, 0, 0), 13);
  EXPECT_EQ(hsl(nullptr, px.data(), 3, 1, 1, 0, 0, 0, 0), 11);
  EXPECT_EQ(hsl(px.data(), px.data(), 3, 0, 1, 0, 0, 0, 0), 9);

  auto denoise = Bind<PFN_DenoiseRow>("DenoiseRow");
  Bytes line;
  for (int i = 0; i < 4; ++i) line.insert(line.end(), {10, 12, 11, 13});
  denoise(line.data(), 16, 16, 1, 0x201);
  // Neighbouring pairs are averaged: 10 and 12 give 11, 11 and 13 give 12.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(line[i], i % 4 < 2 ? 11 : 12) << i;
  Bytes seven = {1, 50, 2, 60, 3, 70, 4};
  denoise(seven.data(), 7, 7, 1, 1);
  // Seven pixels with large jumps between neighbours must come back untouched.
  EXPECT_EQ(seven, (Bytes{1, 50, 2, 60, 3, 70, 4}));
}

TEST(PixCoreSDllColour, SeamCorrection) {
  auto gray = Bind<PFN_EraseImageShiftGray>("EraseImageShiftGray");
  const std::uint32_t width = 160, lines = 8;
  Bytes src(std::size_t{width} * lines, 100), dst(src.size(), 0);
  for (std::uint32_t y = 0; y < lines; ++y)
    for (std::uint32_t x = 124; x < 128; ++x) src[y * width + x] = 130;
  // startX 100, span 150: one joint, window at column 120; the resolution
  // travels in the low 16 bits.
  ASSERT_EQ(gray(src.data(), dst.data(), width, width, lines, 100, 150, 0x1012C), 0);
  EXPECT_EQ(Bytes(dst.begin() + 4 * width + 120, dst.begin() + 4 * width + 128),
            (Bytes{105, 106, 107, 110, 120, 123, 124, 125}));
  // The last line is expected to equal the source, stripe included.
  EXPECT_EQ(Bytes(dst.end() - width, dst.end()), Bytes(src.end() - width, src.end()));
  Bytes copy(src.size(), 0);
  ASSERT_EQ(gray(src.data(), copy.data(), 24, 24, lines, 100, 150, 300), 0);  // 24 bytes per line: copy only
  EXPECT_TRUE(std::equal(copy.begin(), copy.begin() + 24 * lines, src.begin()));
  // A null source answers 11, the same code as in HueSaturation.
  EXPECT_EQ(Bind<PFN_EraseImageShiftColor>("EraseImageShiftColor")(nullptr, dst.data(), 480, 160, 8, 0, 0, 300), 11);
}

}  // namespace
