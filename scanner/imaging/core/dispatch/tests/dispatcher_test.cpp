// The operation-code dispatcher: checks, record layouts of the build,
// unpacking and stored results.
#include "scanner/imaging/core/dispatch/dispatcher.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <vector>

#include "dispatch_record.h"
#include "scanner/imaging/core/region/region_list.h"
#include "scanner/imaging/tests/region_testkit.h"

namespace {

constexpr std::size_t kAddr = sizeof(void*);

using dispatch_test::Record;

ImageProcessInfo Image(std::uint32_t bytesPerLine, std::uint32_t width, std::uint32_t lines) {
  ImageProcessInfo info{};
  info.bytesPerLine = bytesPerLine;
  info.width = width;
  info.bandLines = lines;
  return info;
}

std::int32_t Dispatch(std::uint8_t* src, std::uint8_t* dst, ImageProcessInfo* info, std::uint16_t code, Record& r,
                      std::int32_t sizeDelta = 0, bool extended = false) {
  return pix::DispatchOperation(src, dst, info, nullptr, extended, code,
                                static_cast<std::uint16_t>(r.size() + sizeDelta), r.bytes.data());
}

TEST(Dispatcher, RecordSizesOfTheBuild) {
  // code, size on the 32-bit target, addresses in the record
  const struct {
    std::uint16_t code;
    std::size_t size, addresses;
  } cases[] = {{164, 14, 2}, {166, 14, 2}, {241, 13, 0}, {321, 12, 0}, {323, 9, 1},  {324, 9, 1},
               {325, 9, 1},  {426, 18, 2}, {427, 8, 2},  {428, 4, 1},  {431, 25, 5}, {432, 12, 1},
               {433, 20, 1}, {434, 25, 5}, {435, 12, 1}, {436, 20, 2}, {1001, 9, 0}, {1002, 9, 0},
               {3001, 12, 1}, {3002, 12, 1}, {3003, 12, 1}, {3004, 12, 1}, {3005, 12, 1}, {3006, 12, 1},
               {3007, 12, 1}, {3008, 12, 1}, {3009, 16, 2}};
  for (const auto& c : cases) {
    const pix::CodeRow* row = pix::FindCode(c.code, true);
    ASSERT_NE(row, nullptr) << c.code;
    EXPECT_EQ(pix::RecordSize(*row), c.size + c.addresses * (kAddr - 4)) << c.code;
  }
  EXPECT_EQ(pix::FindCode(434, false), nullptr);
}

TEST(Dispatcher, ChecksComeFirst) {
  std::uint8_t px[16] = {};
  ImageProcessInfo info{};
  Record r;
  r.Put(std::int32_t{0});
  EXPECT_EQ(pix::DispatchOperation(nullptr, nullptr, nullptr, nullptr, false, 0, 4, nullptr), 0);
  // Unknown codes need all four addresses, then answer 13.
  EXPECT_EQ(Dispatch(px, px, &info, 999, r), 13);
  EXPECT_EQ(Dispatch(px, nullptr, &info, 999, r), 11);
  // An extended-only code through the plain export is unknown there.
  Record r434;
  for (int i = 0; i < 25 + 5 * static_cast<int>(kAddr - 4); ++i) r434.Put(std::uint8_t{0});
  EXPECT_EQ(Dispatch(px, px, &info, 434, r434), 13);
  EXPECT_EQ(Dispatch(px, nullptr, &info, 434, r434), 11);
}

TEST(Dispatcher, RegionDetectionAndItsRelease) {
  region_test::Picture p(300, 240);
  region_test::PaintPhoto(p, ImageRect{60, 40, 239, 189}, region_test::Content::kColour);
  const region_test::Picture dib = p.AsDib();
  ImageProcessInfo info = Image(dib.bytesPerLine, dib.width, dib.lines);
  info.bottomUp = 1;
  AutoDetectInfoRectListElement* head = nullptr;
  auto record = [&] {
    Record r;
    r.Put(&head).Put(std::uint8_t{0x03}).Put(static_cast<ImageRect*>(nullptr)).Put(std::uint8_t{30});
    r.Put(std::int32_t{100}).Put(std::int32_t{-7});
    return r;
  };
  const std::size_t resultAt = 2 * kAddr + 2 + 4;
  Record r = record();
  auto* src = const_cast<std::uint8_t*>(dib.data.data());
  EXPECT_EQ(Dispatch(src, nullptr, &info, 426, r, -1), 13);
  EXPECT_EQ(r.Get<std::int32_t>(resultAt), -7);
  EXPECT_EQ(Dispatch(nullptr, nullptr, &info, 426, r), 11);
  ASSERT_EQ(Dispatch(src, nullptr, &info, 426, r), 0);
  ASSERT_EQ(r.Get<std::int32_t>(resultAt), 1);
  ASSERT_NE(head, nullptr);
  EXPECT_NEAR(head->regionLeft, 61, 2);

  // 427 with only a record: frees and stores the next at the second field.
  AutoDetectInfoRectListElement* second = pix::NewRegionElement();
  head->next = second;
  Record del;
  del.Put(head).Put(static_cast<void*>(&del));
  EXPECT_EQ(pix::DispatchOperation(nullptr, nullptr, nullptr, nullptr, false, 427, del.size(), del.bytes.data()), 0);
  EXPECT_EQ(del.Get<void*>(kAddr), static_cast<void*>(second));
  Record all;
  all.Put(second);
  EXPECT_EQ(pix::DispatchOperation(nullptr, nullptr, nullptr, nullptr, false, 428, all.size(), all.bytes.data()), 0);
}

TEST(Dispatcher, FilterResultWidenedAndRotateBoxStored) {
  std::vector<std::uint8_t> src(12 * 8, 90), dst(12 * 8, 0);
  ImageProcessInfo info = Image(12, 4, 8);
  Record r;
  r.Put(std::uint8_t{1}).Put(std::uint8_t{pixrec::BAND_RECT}).Put(static_cast<std::uint8_t*>(nullptr));
  r.Put(static_cast<ImageRect*>(nullptr)).Put(std::uint32_t{0xFFFFFFFF});
  ASSERT_EQ(Dispatch(src.data(), dst.data(), &info, 164, r), 0);
  EXPECT_EQ(r.Get<std::uint32_t>(2 + 2 * kAddr), 0u);  // done, upper bytes cleared
  EXPECT_EQ(dst[0], 90);
  info.width = 5;  // lines now shorter than their pixels
  ASSERT_EQ(Dispatch(src.data(), dst.data(), &info, 166, r), 0);
  EXPECT_EQ(r.Get<std::uint32_t>(2 + 2 * kAddr), 13u);

  ImageProcessInfo box = Image(0, 200, 100);
  box.outWidth = 150;
  box.outLines = 80;
  Record rot;
  rot.Put(std::int32_t{-1}).Put(std::int32_t{-1}).Put(10.0f);
  ASSERT_EQ(pix::DispatchOperation(nullptr, nullptr, &box, nullptr, false, 321, rot.size(), rot.bytes.data()), 0);
  EXPECT_GT(box.outWidth, 0u);
  EXPECT_LE(box.outWidth, 150u);
  EXPECT_LE(box.outLines, 80u);
  EXPECT_NE(rot.Get<std::int32_t>(0), -1);
  EXPECT_NE(rot.Get<std::int32_t>(4), -1);
}

TEST(Dispatcher, ValuesAndResultBytesOfTheOtherCodes) {
  // Seam correction: the resolution comes from the record's resolutionX.
  std::vector<std::uint8_t> src(2600 * 6, 100), dst(2600 * 6, 0);
  ImageProcessInfo info = Image(2600, 2600, 6);
  info.resolutionX = 300;
  Record seam;
  seam.Put(std::uint32_t{0}).Put(std::uint32_t{2600}).Put(std::uint8_t{0xEE});
  ASSERT_EQ(Dispatch(src.data(), dst.data(), &info, 1001, seam), 0);
  EXPECT_EQ(seam.Get<std::uint8_t>(8), 0);
  EXPECT_EQ(dst[5], 100);
  // Hue and saturation: a NaN hue is refused by the operation, stored as 13.
  Record hue;
  hue.Put(std::numeric_limits<float>::quiet_NaN()).Put(0.0f).Put(0.0f).Put(std::uint8_t{0});
  ASSERT_EQ(Dispatch(src.data(), dst.data(), &info, 241, hue), 0);
  EXPECT_EQ(hue.Get<std::uint8_t>(12), 13);
}

}  // namespace
