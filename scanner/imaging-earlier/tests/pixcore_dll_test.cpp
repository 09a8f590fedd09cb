// PixCore.dll under Wine: its 57 names at their ordinals, its version, a
// few operations through their stdcall exports, and the scan dialog's
// binding refusing it when it is the only image library in the folder.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "scanner/imaging-earlier/core/early_background.h"
#include "scanner/imaging-earlier/core/early_screen.h"
#include "scanner/imaging-earlier/pixcore_api.h"
#include "scanner/imaging/core/descreen/descreen.h"
#include "scanner/imaging/core/region/region_classifier.h"
#include "scanner/imaging/tests/crop_testkit.h"
#include "scanner/panel/core/bindings.h"
#include "scanner/panel/shell/windows_environment.h"
#include "shared/win/proc_lookup.h"

namespace {

// Drives PixCore.dll through its exported names and checks the answers against fixed numbers or
// against the same operation in the linked C++ cores. The export tests take typed pointers from
// Bind, which looks them up in the one module that PixCore loads, and feed them small synthetic
// pictures built in memory. The binding test works on a copy of the library in a temporary folder,
// lets the panel's ImageLibrary refuse it, then compares the names it lacks with kLacking. The
// order of kOrdinals matters: entry i must be exported at ordinal i + 1.
const char* const kOrdinals[57] = {
    "GetExtraLineNum", "DoImageProcess", "InvertImg", "MirrorGray", "MirrorColor", "MirrorBW", "GrayToBW",
    "GrayToHalftone", "BlurGray", "BlurColor", "SharpenGray", "SharpenColor", "UnsharpmaskGray", "UnsharpmaskColor",
    "MakeClearGray", "MakeClearColor", "DescreenGray", "DescreenColor", "ScalingGray", "ScalingColor", "MedianGray",
    "MedianColor", "EraseImageShiftGray", "EraseImageShiftColor", "HueSaturation", "RotateBandImg", "RotateDIBBandImg",
    "RotateGrayBandImg", "RotateGrayDIBBandImg", "GetRotateSize", "RotationGray", "RotationColor", "Rotation90Gray",
    "Rotation90Color", "GetRotateSmallSize", "RotationSmallGray", "RotationSmallColor", "AutoCropColor",
    "RotateAngleColor", "RotateAngleGray", "AutoTypeColor", "AutoDescreenColor", "DetectLpiColor",
    "TPOPositiveAutoRegion", "TPONegativeAutoRegion", "GetRotateSmallSizeEx", "RotationSmallGrayEx",
    "RotationSmallColorEx", "TPONegativeAutoRegionAlder", "TPOPositiveAutoRegionAlder", "AutoCropColorEx",
    "Bkground_Remove_Gray", "Bkground_Remove_Color", "GetScaleSrcByDst", "ScalingColorByBand", "ScalingGrayByBand",
    "ScalingColorNN"};

// The scan dialog's names that the earlier library lacks.
const std::set<std::string> kLacking = {
    "LumCurveParam", "LumCurveBuild", "PixelLumTuneGray", "PixelLumTuneColor", "GetMultiCropRectColor",
    "DelRectListElement", "DoIPSpecific", "GetMultiCropRectColorEx", "AutoCropColorPro", "LumCurveParamEx",
    "LumCurveBuildEx", "PixelLumTuneColorEx", "PixelLumTuneGrayEx", "DoImageProcessEx", "DoIPSpecificEx",
    "TPONegativeAutoRegionBirch", "BlurLine", "SharpenLine", "TPOPositiveAutoRegionBirch", "AutoMultiCropColor",
    "DelAutoCropRectListElement", "TPONegativeAutoRegionCedar", "TPOPositiveAutoRegionCedar", "TPOAutoRegionEntry",
    "AutoDetectInfoColor", "DelAutoDetectInfoRectListElement", "Rotation90BW", "RotationBW", "RotationSmallBWEx",
    "DelAutoDetectInfoList", "EnhanceSaturation", "DenoiseRow", "MirrorV", "BlurLineEX", "SharpenLineEX",
    "TruncateImg", "GetRotateExternSize"};

// The static is set on the first call and the module is not freed here, so pointers taken by one
// test stay valid in the next. A failed load is kept as well: later calls return the same null
// without trying again.
HMODULE PixCore() {
  static const HMODULE dll = LoadLibraryW(L"PixCore.dll");
  return dll;
}

// Looks a name up and casts it to the caller's function type, so Fn must match the export's
// signature and calling convention. The ASSERT macros of gtest need a function returning void;
// hence a missing name is recorded with EXPECT and the null is still returned.
template <typename Fn>
Fn Bind(const char* name) {
  const Fn fn = qwin::ProcAddress<Fn>(PixCore(), name);
  EXPECT_NE(fn, nullptr) << name;
  return fn;
}

// Cuts the program's path at its last backslash, so the result has no trailing separator and
// callers add their own.
std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  const std::string folder = path;
  return folder.substr(0, folder.find_last_of('\\'));
}

TEST(PixCoreDll, NamesAtTheirOrdinalsAndVersion) {
  ASSERT_NE(PixCore(), nullptr);
  for (int i = 0; i < 57; ++i) {
    void* named = qwin::ProcAddress<void*>(PixCore(), kOrdinals[i]);
    EXPECT_NE(named, nullptr) << kOrdinals[i];
    // MAKEINTRESOURCEA makes the look-up go by number: entry 0 is ordinal 1 and entry 56 is
    // ordinal 57. Equal addresses show that the name and the number reach the same function.
    EXPECT_EQ(qwin::ProcAddress<void*>(PixCore(), MAKEINTRESOURCEA(i + 1)), named) << "ordinal " << i + 1;
  }
  // One past the table must be empty, so an export added at ordinal 58 fails here until the table
  // is extended.
  EXPECT_EQ(qwin::ProcAddress<void*>(PixCore(), MAKEINTRESOURCEA(58)), nullptr);

  const std::string file = ProgramFolder() + "\\PixCore.dll";
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(file.c_str(), &handle);
  ASSERT_GT(size, 0u);
  std::vector<char> block(size);
  ASSERT_TRUE(GetFileVersionInfoA(file.c_str(), 0, size, block.data()));
  // VerQueryValueA sets this to an address inside block, so block has to outlive every use of
  // info.
  VS_FIXEDFILEINFO* info = nullptr;
  UINT length = 0;
  ASSERT_TRUE(VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&info), &length));
  // Each word packs two 16-bit parts, the higher part first: 0x00010005 is 1.5 and 0x00000002 is
  // 0.2, together 1.5.0.2.
  EXPECT_EQ(info->dwFileVersionMS, 0x00010005u);
  EXPECT_EQ(info->dwFileVersionLS, 0x00000002u);
}

TEST(PixCoreDll, OperationsThroughTheirExports) {
  // The pipeline: flag word 0 writes the presets only.
  auto process = Bind<PFN_DoImageProcess>("DoImageProcess");
  // The braces zero each field, the flag word among them, so just the geometry below has to be
  // filled in.
  ImageProcessInfo rec{};
  rec.bytesPerLine = 8, rec.width = 8, rec.bandLines = 2, rec.totalLines = 2, rec.pixelType = 1;
  std::uint8_t src[16] = {}, dst[16] = {};
  EXPECT_EQ(process(src, dst, &rec), 0);
  EXPECT_EQ(rec.outBytesPerLine, 8u);
  EXPECT_EQ(rec.outLines, 2u);

  // Rotation sizes with the rounded angle (floats on the stack).
  auto size = Bind<PFN_GetRotateSize>("GetRotateSize");
  std::uint32_t w = 0, h = 0;
  // The turned bounding box: 100 cos 30 + 50 sin 30 = 86.6 + 25 = 111.6, expected as 112, and 100
  // sin 30 + 50 cos 30 = 50 + 43.3 = 93.3, expected as 93.
  size(100, 50, &w, &h, 30.0f);
  EXPECT_EQ(w, 112u);
  EXPECT_EQ(h, 93u);
  // Almost a quarter turn, so the width becomes the old height of 50.
  size(100, 50, &w, &h, 89.96f);
  EXPECT_EQ(w, 50u);
  std::uint32_t bw = 0, bh = 10;
  // Started at 5, like the 10 in bh, so that the zero sum below shows the call wrote them.
  std::int32_t x = 5, y = 5;
  Bind<PFN_GetRotateSmallSizeEx>("GetRotateSmallSizeEx")(100, 50, &bw, &bh, &x, &y, 20.0f);
  EXPECT_EQ(bw + bh + static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y), 0u) << "a box of 0: all zeros";
  std::vector<std::uint8_t> band(100 * 50, 9), out(128 * 128, 7), carry(100);
  EXPECT_EQ(Bind<PFN_RotationSmallGrayEx>("RotationSmallGrayEx")(band.data(), out.data(), 100, 100, 50, 50, 128, 0,
                                                                  20, 20.0f, 0, 3, carry.data()),
            9);

  // Scaling: 10, 20 enlarged to 4 pixels; the band-wise call copies a same-size band.
  std::uint8_t line[4] = {10, 20, 0, 0}, wide[4] = {};
  EXPECT_EQ(Bind<PFN_ScalingGray>("ScalingGray")(line, wide, 4, 2, 1, 1, 4, 4, 1, 0, 3, nullptr), 0);
  // The values fit linear interpolation with a 0 ahead of the first pixel: 5 is halfway from 0 to
  // 10, and 15 halfway from 10 to 20.
  EXPECT_EQ(std::vector<std::uint8_t>(wide, wide + 4), (std::vector<std::uint8_t>{5, 10, 15, 20}));
  std::uint8_t copy[4] = {};
  EXPECT_EQ(Bind<PFN_ScalingGrayByBand>("ScalingGrayByBand")(line, copy, 4, 2, 1, 4, 2, 1, 0, nullptr), 0);
  EXPECT_EQ(std::memcmp(copy, line, 4), 0);
  // A null source answers 11, the code the band filters also give for a null buffer.
  EXPECT_EQ(Bind<PFN_ScalingColorNN>("ScalingColorNN")(nullptr, copy, 4, 1, 1, 1, 4, 2, 2, 0, 0, 0), 11);

  // The destination rectangle mapped back (packed 16-bit halves).
  std::int16_t r[4] = {};
  auto map = Bind<PFN_GetScaleSrcByDst>("GetScaleSrcByDst");
  // The low half of each word is horizontal and the high half vertical. A source of 100 by 200 at
  // (10, 20) shown as 50 by 100 has a scale of 2, so left is 10 + 5 * 2 = 20, top 20 + 10 * 2 =
  // 40, right 10 + 25 * 2 = 60 and bottom 20 + 30 * 2 = 80.
  EXPECT_EQ(map(10 | 20u << 16, 100 | 200u << 16, 0, 50 | 100u << 16, 5 | 10u << 16, 25 | 30u << 16, r, 0), 1);
  EXPECT_EQ((std::vector<int>{r[0], r[1], r[2], r[3]}), (std::vector<int>{20, 40, 60, 80}));

  // Film frames at 60 dpi only.
  std::vector<std::uint8_t> preview(std::size_t{600} * 3 * 750, 5);
  ImageRect frames[6] = {};
  EXPECT_EQ(Bind<PFN_TPOPositiveAutoRegionAlder>("TPOPositiveAutoRegionAlder")(preview.data(), 600 * 3, 600, 750, 75,
                                                                              frames, 0),
            -2);
}

TEST(PixCoreDll, AutoCropThroughItsExports) {
  auto crop = Bind<PFN_AutoCropColor>("AutoCropColor");
  auto cropEx = Bind<PFN_AutoCropColorEx>("AutoCropColorEx");
  // An upright page (columns 75..325, lines 90..410): the box inset by 2.
  const region_test::Picture upright = crop_test::DocumentOnDark(400, 500, 200, 250, 250, 320, 0);
  // Impossible starting values, so an export that writes nothing cannot pass.
  ImageRect box{-1, -1, -1, -1};
  float angle = -1.0f;
  crop(upright.data.data(), static_cast<std::int32_t>(upright.bytesPerLine), 400, 500, &box, &angle, 0, nullptr);
  EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}), (std::vector<int>{76, 91, 324, 409}));
  EXPECT_EQ(angle, 0.0f);
  // Turned 2 degrees clockwise, stored bottom-up: the angle 358.
  const region_test::Picture turned = crop_test::DocumentOnDark(400, 500, 200, 250, 250, 320, -2).AsDib();
  crop(turned.data.data(), static_cast<std::int32_t>(turned.bytesPerLine), 400, 500, &box, &angle, 1, nullptr);
  // Angles run from 0 up to 360, so a turn of -2 comes back as 360 - 2. The half degree of slack
  // is there because the angle is measured from the picture's edges.
  EXPECT_LT(std::fabs(angle - 358.0f), 0.5f) << angle;
  // An outer rectangle smaller than the region: all zeros.
  const ImageRect area{0, 0, 399, 499}, outer{10, 10, 389, 489};
  // The box and angle still hold the result of the crop before, so the zeros below must come from
  // this call.
  cropEx(turned.data.data(), static_cast<std::int32_t>(turned.bytesPerLine), 400, 500, &box, &angle, 1, &area, &outer);
  EXPECT_EQ((std::vector<int>{box.left, box.top, box.right, box.bottom}), (std::vector<int>{0, 0, 0, 0}));
  EXPECT_EQ(angle, 0.0f);
  crop(nullptr, 0, 400, 500, &box, &angle, 0, nullptr);
  EXPECT_EQ(box.right, 0);
}

// A textured preview: noise with a few sharp blocks and, in its lower right
// part, a 45-degree screen of 36 periods a block too faint to make edges.
region_test::Picture ScreenPreview() {
  region_test::Picture p(300, 260, 128);
  // A fixed seed makes the noise the same on each run, which the exact numbers expected of this
  // picture depend on. The unsigned product below wraps by definition.
  std::uint32_t seed = 61;
  for (int y = 0; y < 260; ++y)
    for (int x = 0; x < 300; ++x) {
      seed = seed * 1103515245u + 12345u;
      // The remainder is 0 to 8, so the noise stays within 120 to 128.
      int v = 120 + static_cast<int>((seed >> 16) % 9);
      // Tested first, so the screen covers any sharp block that would fall in its corner. The
      // factor 0.0490873852 is 2 pi / 128: times 36 it gives 36 periods in 128 pixels along either
      // axis, and the values swing between 88 and 168.
      if (x >= 140 && y >= 120)
        v = static_cast<int>(std::lround(128 + 40 * std::cos(0.0490873852 * 36 * (x + y) + 0.7)));
      else if ((x / 20) % 5 == 1 && (y / 20) % 4 == 1)
        v = 250;
      p.Set(x, y, static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v));
    }
  return p;
}

std::vector<int> Sides(const ImageRect& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST(PixCoreDll, ScreenExportsAnswerAsTheCore) {
  auto choose = Bind<PFN_PixCoreAutoDescreenColor>("AutoDescreenColor");
  auto lpi = Bind<PFN_PixCoreDetectLpiColor>("DetectLpiColor");
  const region_test::Picture p = ScreenPreview();
  const pixrec::ImageView view{p.data.data(), p.bytesPerLine, p.width, p.lines};
  // The whole picture, the screened corner, a square of 16 pixels, and the screened corner again
  // with its corners exchanged.
  const ImageRect areas[] = {{0, 0, 299, 259}, {150, 130, 299, 259}, {10, 20, 25, 35}, {299, 259, 150, 130}};
  for (const ImageRect& a : areas) {
    ImageRect window{-1, -1, -1, -1};
    // The window chosen here is what lpi measures next, so the two calls must keep this order.
    choose(p.data.data(), p.bytesPerLine, p.width, p.lines, &window, &a);
    EXPECT_EQ(Sides(window), Sides(pixcore::EarlyAutoDescreenColor(view, &a).block)) << a.left << "," << a.top;
    // A marker value, so that a call leaving the byte alone shows up as a difference from the
    // core.
    std::uint8_t got = 0xEE;
    lpi(p.data.data(), p.bytesPerLine, p.width, p.lines, &got, &window);
    EXPECT_EQ(got, pixcore::EarlyDetectLpiColor(view, &window)) << a.left << "," << a.top;
  }
  ImageRect window{};
  const ImageRect screen{150, 130, 299, 259};
  choose(p.data.data(), p.bytesPerLine, p.width, p.lines, &window, &screen);
  EXPECT_EQ(Sides(window), (std::vector<int>{151, 131, 279, 259}));
  std::uint8_t got = 0;
  const ImageRect block{150, 130, 277, 257};
  lpi(p.data.data(), p.bytesPerLine, p.width, p.lines, &got, &block);
  EXPECT_EQ(got, 133);
  // Columns 173 to 300 are 128 wide, but the last column of the picture is 299. The byte still
  // holds 133 from the call before, so a 0 has to be written.
  const ImageRect past{173, 0, 300, 127};
  lpi(p.data.data(), p.bytesPerLine, p.width, p.lines, &got, &past);
  EXPECT_EQ(got, 0) << "a block past the image";
  // Nothing is compared here: the calls only have to return when both pointers are null.
  choose(p.data.data(), p.bytesPerLine, p.width, p.lines, nullptr, nullptr);
  lpi(p.data.data(), p.bytesPerLine, p.width, p.lines, nullptr, nullptr);
}

TEST(PixCoreDll, BackgroundExportsAnswerAsTheCore) {
  auto gray = Bind<PFN_Bkground_Remove_Gray>("Bkground_Remove_Gray");
  auto colour = Bind<PFN_Bkground_Remove_Color>("Bkground_Remove_Color");
  region_test::Picture page(120, 90, 215);
  region_test::PaintPhoto(page, ImageRect{20, 10, 90, 60}, region_test::Content::kColour);
  std::vector<std::uint8_t> plane(120 * 90);
  // The gray plane is the middle byte of each colour pixel, packed without padding, so its stride
  // is the width of 120.
  for (int y = 0; y < 90; ++y)
    for (int x = 0; x < 120; ++x) plane[y * 120 + x] = page.Pixel(x, y)[1];
  // {threshold as passed, mode}: a threshold word of all ones is -1.
  const std::uint32_t kCases[][2] = {{128, 0}, {0xFFFFFFFF, 0}, {100, 1}, {255, 0}};
  for (const auto& c : kCases) {
    std::vector<std::uint8_t> got(plane.size()), want(plane.size());
    // The 12345 stands where the colour call passes its bytes per line. The core beside it runs
    // with a stride of 120, so equal output shows that the export does not use the value.
    gray(plane.data(), got.data(), 12345, 120, 90, c[0], c[1]);
    pixcore::RemoveBackgroundGray(pixrec::ImageView{plane.data(), 120, 120, 90}, want.data(),
                                  static_cast<std::int32_t>(c[0]), c[1]);
    EXPECT_EQ(got, want) << c[0] << " " << c[1];
    std::vector<std::uint8_t> out(page.data.size()), expected(page.data.size());
    colour(page.data.data(), out.data(), page.bytesPerLine, 120, 90, c[0], c[1]);
    pixcore::RemoveBackgroundColor(pixrec::ImageView{page.data.data(), page.bytesPerLine, 120, 90}, expected.data(),
                                   static_cast<std::int32_t>(c[0]), c[1]);
    EXPECT_EQ(out, expected) << c[0] << " " << c[1];
  }
  std::vector<std::uint8_t> out(page.data.size(), 0);
  colour(page.data.data(), out.data(), page.bytesPerLine, 120, 90, 128, 0);
  EXPECT_EQ(out[3 * 5], 255) << "the paper whitened";
  gray(nullptr, out.data(), 0, 120, 90, 128, 0);
}

// One band through PixCore's DescreenGray/Color against the shared kernel of
// the filter its table names.
TEST(PixCoreDll, DescreenRunsTheKernelItsTableNames) {
  auto gray = Bind<PFN_DescreenGray>("DescreenGray");
  auto colour = Bind<PFN_DescreenColor>("DescreenColor");
  constexpr std::uint32_t kWidth = 40, kLines = 12;
  // Sized for colour; the gray runs read the first third of it.
  std::vector<std::uint8_t> src(3 * kWidth * kLines);
  // A colour line has 120 bytes, so i / 120 is its line number and the 91 shifts the pattern from
  // line to line. No randomness is involved, so a failure repeats.
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<std::uint8_t>((i * 37 + (i / 120) * 91) % 251);
  // {lpi, first resolution, second resolution, filter}
  const std::uint32_t kCases[][4] = {{180, 300, 300, 6}, {220, 300, 300, 9},  {160, 600, 600, 3},
                                     {190, 600, 600, 10}, {220, 600, 600, 1}, {90, 150, 600, 6}};
  for (int isColour = 0; isColour < 2; ++isColour)
    for (const auto& c : kCases) {
      const std::uint32_t bpl = isColour ? 3 * kWidth : kWidth;
      // Each run has its own history buffer, so neither can pick up lines the other left there.
      std::vector<std::uint8_t> got(bpl * kLines, 0), want(bpl * kLines, 0), h1(8 * bpl), h2(8 * bpl);
      const auto fn = isColour ? colour : gray;
      EXPECT_EQ(fn(src.data(), got.data(), bpl, kWidth, kLines, 0, c[0], c[1], c[2], pixrec::BAND_SINGLE, h1.data(),
                   nullptr),
                0);
      const pix::FilterBand band{src.data(), want.data(), bpl, kWidth, kLines, 0, pixrec::BAND_SINGLE, h2.data(),
                                 nullptr};
      // The filter number goes to the kernel alone. The export is given just the lpi and the two
      // resolutions, so equal output shows that it chose the same filter.
      EXPECT_EQ(pix::RunDescreen(isColour != 0, band, static_cast<std::uint8_t>(c[3]), pix::CallBuild()), 0);
      EXPECT_EQ(got, want) << isColour << ": " << c[0] << " lpi at " << c[1] << "/" << c[2];
    }
}

// Rows from the lowest address, whatever a bottom-up reading would say: a
// picture whose first lines hold a colour photograph and whose last lines
// a gray one.
TEST(PixCoreDll, DocumentTypeReadsRowsTopDown) {
  auto type = Bind<PFN_PixCoreAutoTypeColor>("AutoTypeColor");
  region_test::Picture p(160, 200, 255);
  region_test::PaintPhoto(p, ImageRect{10, 10, 150, 90}, region_test::Content::kColour);
  region_test::PaintPhoto(p, ImageRect{10, 110, 150, 190}, region_test::Content::kGray);
  const ImageRect areas[] = {{0, 0, 159, 99}, {0, 100, 159, 199}, {0, 0, 159, 199}, {20, 20, 40, 40}};
  for (const ImageRect& a : areas)
    EXPECT_EQ(type(p.data.data(), p.bytesPerLine, p.width, p.lines, &a),
              pix::AutoTypeClass(p.data.data(), p.bytesPerLine, p.width, p.lines, &a, 0))
        << a.top;
  EXPECT_EQ(type(p.data.data(), p.bytesPerLine, p.width, p.lines, &areas[0]), 2);
  EXPECT_EQ(pix::AutoTypeClass(p.data.data(), p.bytesPerLine, p.width, p.lines, &areas[0], 1), 1)
      << "read bottom-up the same rows are the gray photograph";
}

// A loader that counts what the binding loads and releases.
struct CountingLoader : panel::shell::WindowsLoader {
  int loaded = 0, released = 0;
  void* Load(const std::string& path) override {
    void* m = WindowsLoader::Load(path);
    loaded += m != nullptr;
    return m;
  }
  int Release(void* module) override {
    ++released;
    return WindowsLoader::Release(module);
  }
};

TEST(PixCoreBinding, TheScanDialogRefusesTheEarlierLibrary) {
  char temp[MAX_PATH] = {};
  GetTempPathA(MAX_PATH, temp);
  // The process id keeps test programs running at the same time out of each other's folder.
  const std::string folder = std::string(temp) + "pixcore_binding_" + std::to_string(GetCurrentProcessId());
  ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
  const std::string copy = folder + "\\PixCore.dll";
  ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\PixCore.dll").c_str(), copy.c_str(), FALSE));

  // Must be set, and the capture running, before Bind, since the text of the message box is looked
  // for in the captured output afterwards. It is cleared again so that later tests do not inherit
  // it.
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", L"1");
  testsupport::DebugCapture capture;
  panel::shell::WindowsFacts facts;
  CountingLoader loader;
  panel::shell::WindowsScreen screen;
  const panel::PanelEnvironment env{&facts, nullptr, &loader, &screen};
  panel::ImageLibrary library;
  const int result = library.Bind(env, folder);
  EXPECT_LT(result, -1) << "a name is missing";
  // The result is -2 minus the index of the missing name, so index 0 would give -2 and any missing
  // name lands below -1.
  EXPECT_EQ(result, -2 - panel::kDoImageProcessEx) << "the first missing name in binding order";
  EXPECT_FALSE(library.Bound());
  EXPECT_EQ(loader.loaded, 1);
  EXPECT_EQ(loader.released, 1) << "the module is released";
  // Matched character for character, spelling and line break included.
  EXPECT_TRUE(capture.Contains("MessageBox: PixCore.dll v1.6.0.23 or laster vesion is required:\n")) << capture.Text();
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);

  // Which of the dialog's names the earlier library lacks.
  const HMODULE module = LoadLibraryA(copy.c_str());
  ASSERT_NE(module, nullptr);
  std::set<std::string> lacking;
  for (int i = 0; i < panel::kPixNameCount; ++i)
    if (qwin::ProcAddress<void*>(module, panel::kPixNames[i]) == nullptr) lacking.insert(panel::kPixNames[i]);
  // Windows does not delete the file of a loaded module, so this must come before the clean-up,
  // which in turn removes the file first because RemoveDirectoryA takes only an empty folder.
  FreeLibrary(module);
  EXPECT_EQ(lacking.size(), 37u);
  EXPECT_EQ(lacking, kLacking);

  DeleteFileA(copy.c_str());
  RemoveDirectoryA(folder.c_str());
}

}  // namespace
