// The dispatcher's crop, multi-crop, screen and type codes: record sizes of
// the build, unpacked arguments and stored results.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "dispatch_record.h"
#include "scanner/imaging/core/crop/multi_crop.h"
#include "scanner/imaging/core/dispatch/dispatcher.h"
#include "scanner/imaging/tests/crop_testkit.h"
#include "shared/crop_lists.h"

namespace {

// Packs records for the crop, multi-crop, screen and type codes, sends them through the plain
// export and reads the results back at hand-computed offsets. The offsets are written as a number
// of kAddr plus the fixed-width bytes, so they hold for 32-bit and 64-bit builds. Result fields
// are mostly preset to a value the operation should not give, which exposes a result that was
// never stored. The lists the crops build are released through the delete codes or the matching
// pix functions.
constexpr std::size_t kAddr = sizeof(void*);

using dispatch_test::Record;

// Runs a code through DoIPSpecific's path on a top-down picture.
std::int32_t Dispatch(const region_test::Picture& p, std::uint16_t code, Record& r, std::uint32_t width = 0,
                      std::uint32_t lines = 0) {
  // A zero width or line count takes the picture's own. Other values change only what the image
  // record claims, not the pixels behind it.
  ImageProcessInfo info{};
  info.bytesPerLine = p.bytesPerLine;
  info.width = width != 0 ? width : p.width;
  info.bandLines = lines != 0 ? lines : p.lines;
  info.bottomUp = p.bottomUp ? 1 : 0;
  // The destination is null, so this helper suits only codes whose row does not ask for one; a
  // kAll row would answer 11.
  return pix::DispatchOperation(const_cast<std::uint8_t*>(p.data.data()), nullptr, &info, nullptr, false, code,
                                static_cast<std::uint16_t>(r.bytes.size()), r.bytes.data());
}

TEST(DispatchCrop, RecordSizesOfTheBuild) {
  // code, size on the 32-bit target, addresses in the record
  const struct {
    std::uint16_t code;
    std::size_t size, addresses;
  } cases[] = {{401, 8, 1},  {402, 32, 2}, {403, 9, 2},  {411, 16, 3}, {412, 16, 4}, {413, 20, 5},
               {421, 18, 2}, {422, 8, 2},  {423, 17, 2}, {424, 18, 2}, {425, 8, 2}};
  for (const auto& c : cases) {
    const pix::CodeRow* row = pix::FindCode(c.code, false);
    ASSERT_NE(row, nullptr) << c.code;
    // Each address grows by kAddr - 4 bytes: code 413 has 20 bytes with 4-byte addresses and 20 +
    // 5 * 4 = 40 with 8-byte ones.
    EXPECT_EQ(pix::RecordSize(*row), c.size + c.addresses * (kAddr - 4)) << c.code;
  }
}

TEST(DispatchCrop, TypeScreenAndFrequency) {
  region_test::Picture red(20, 20, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) red.Set(x, y, 255, 0, 0);
  Record type;
  type.Put(static_cast<ImageRect*>(nullptr)).Put(std::int32_t{-5});
  ASSERT_EQ(Dispatch(red, 401, type), 0);
  EXPECT_EQ(type.Get<std::int32_t>(kAddr), 2);

  ImageRect windows[3];
  const ImageRect area{2, 3, 15, 16};
  Record screen;
  // The result rectangle follows two addresses and two 32-bit values, hence offset 2 * kAddr + 8
  // below, which is 24 in a 64-bit build.
  screen.Put(&windows[0]).Put(std::uint32_t{4}).Put(std::uint32_t{5}).Put(&area).Put(ImageRect{9, 9, 9, 9});
  ASSERT_EQ(Dispatch(red, 402, screen), 0);  // flat: the window at the region's first gradient position
  const ImageRect got = screen.Get<ImageRect>(2 * kAddr + 8);
  // The window starts one pixel in from the area's corner (2, 3) on both axes.
  EXPECT_EQ(got.left, 3);
  EXPECT_EQ(got.top, 4);
  EXPECT_EQ(got.right, 8);
  EXPECT_EQ(got.bottom, 8);
  // Only the address of the first window goes into the record, so the third one's edge shows that
  // the operation wrote on through the array.
  EXPECT_EQ(windows[2].right, 8);

  // The block is the source, lines from the record's band lines.
  const std::vector<std::uint8_t> block = crop_test::CosineBlock(64, 50, 25, 20, 0);
  region_test::Picture gray(64, 64);
  gray.bytesPerLine = 64;
  gray.data = block;
  std::uint32_t row = 0, column = 0;
  Record lpi;
  lpi.Put(&row).Put(&column).Put(std::uint8_t{0xEE});
  ASSERT_EQ(Dispatch(gray, 403, lpi), 0);
  EXPECT_EQ(lpi.Get<std::uint8_t>(2 * kAddr), 0);
  EXPECT_EQ(row, 20u);
  EXPECT_EQ(column, 25u);
  // Half the lines make the operation refuse with 2 in its result byte, while the dispatcher still
  // answers 0. The record is reused, so the 2 also replaces the 0 of the run before.
  ASSERT_EQ(Dispatch(gray, 403, lpi, 64, 32), 0);
  EXPECT_EQ(lpi.Get<std::uint8_t>(2 * kAddr), 2);
}

TEST(DispatchCrop, CropsWriteThroughTheirAddresses) {
  const region_test::Picture p = crop_test::DocumentOnDark(300, 360, 150, 180, 180, 240, 10);
  ImageRect box{1, 1, 1, 1}, second{1, 1, 1, 1};
  float angle = -1.0f;
  Record plain;
  // Code 411 ends in a 32-bit value where 412 below has a fourth address; the two records differ
  // in size only when addresses are wider than 4 bytes.
  plain.Put(&box).Put(&angle).Put(static_cast<ImageRect*>(nullptr)).Put(std::int32_t{0});
  ASSERT_EQ(Dispatch(p, 411, plain), 0);
  EXPECT_NEAR(angle, 10.0f, 0.3f);
  EXPECT_GT(box.right, box.left);
  Record ex;
  ex.Put(&box).Put(&angle).Put(static_cast<ImageRect*>(nullptr)).Put(static_cast<ImageRect*>(nullptr));
  ASSERT_EQ(Dispatch(p, 412, ex), 0);
  EXPECT_NEAR(angle, 10.0f, 0.3f);
  Record pro;
  pro.Put(&box).Put(&angle).Put(static_cast<ImageRect*>(nullptr)).Put(static_cast<ImageRect*>(nullptr)).Put(&second);
  ASSERT_EQ(Dispatch(p, 413, pro), 0);
  EXPECT_NEAR(second.right - second.left, 180, 3);
  // Without a box address nothing is written.
  const ImageRect before = second;
  // Reset because the runs above left about 10 here; a value still at -1 then proves that neither
  // of the next two calls wrote it.
  angle = -1.0f;
  Record none;
  none.Put(static_cast<ImageRect*>(nullptr)).Put(&angle).Put(static_cast<ImageRect*>(nullptr)).Put(std::int32_t{0});
  ASSERT_EQ(Dispatch(p, 411, none), 0);
  EXPECT_EQ(angle, -1.0f);
  Record proNone = pro;
  // Clears the fifth address in a copy of the 413 record. The box and angle addresses stay valid,
  // so the missing second box alone has to stop the writes.
  std::memset(proNone.bytes.data() + 4 * kAddr, 0, kAddr);  // no second box
  ASSERT_EQ(Dispatch(p, 413, proNone), 0);
  EXPECT_EQ(angle, -1.0f);
  EXPECT_EQ(second.left, before.left);
}

TEST(DispatchCrop, MultiCropListsAndTheirRelease) {
  region_test::Picture p(200, 160, 0);
  for (int y = 20; y < 70; ++y)
    for (int x = 20; x < 80; ++x) p.Set(x, y, 220, 220, 220);
  for (int y = 90; y < 140; ++y)
    for (int x = 100; x < 180; ++x) p.Set(x, y, 220, 220, 220);
  RectListElement* rects = nullptr;
  Record get;
  get.Put(&rects).Put(static_cast<ImageRect*>(nullptr)).Put(std::uint8_t{100}).Put(std::uint8_t{255}).Put(1.0f);
  get.Put(std::int32_t{-9});
  ASSERT_EQ(Dispatch(p, 421, get), 0);
  // The count lies after two addresses, two threshold bytes and a 4-byte float: 2 * kAddr + 2 + 4.
  EXPECT_EQ(get.Get<std::int32_t>(2 * kAddr + 6), 2);
  ASSERT_NE(rects, nullptr);
  EXPECT_EQ(rects->left, 100);  // the last found first
  Record del;
  del.Put(rects).Put(static_cast<void*>(nullptr));
  // Code 422 runs with the record alone, so source, destination and image record can be null.
  ASSERT_EQ(pix::DispatchOperation(nullptr, nullptr, nullptr, nullptr, false, 422,
                                   static_cast<std::uint16_t>(del.bytes.size()), del.bytes.data()),
            0);
  // The release stores the following element in the record's second address, which is how a caller
  // walks on through the list.
  RectListElement* next = del.Get<RectListElement*>(kAddr);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->left, 20);
  EXPECT_EQ(pix::DelRectElement(next), nullptr);
  // The variable still points at the element released through 422, and the next record passes its
  // address as the list head, so it has to be emptied first.
  rects = nullptr;

  // The gradient variant at 10 dpi.
  Record getEx;
  getEx.Put(&rects).Put(static_cast<ImageRect*>(nullptr)).Put(std::uint8_t{100}).Put(std::int32_t{10});
  getEx.Put(std::int32_t{-9});
  ASSERT_EQ(Dispatch(p, 423, getEx), 0);
  // One byte and one 32-bit value after the two addresses give the 5; the count is therefore not
  // aligned.
  EXPECT_EQ(getEx.Get<std::int32_t>(2 * kAddr + 5), 2);
  while (rects != nullptr) rects = pix::DelRectElement(rects);

  AutoCropRectListElement* photos = nullptr;
  Record autoCrop;
  // The mode byte sits between the addresses, so the second one starts at kAddr + 1.
  autoCrop.Put(&photos).Put(std::uint8_t{pix::kMultiSeveral}).Put(static_cast<ImageRect*>(nullptr));
  autoCrop.Put(std::uint8_t{30}).Put(std::int32_t{10}).Put(std::int32_t{-9});
  ASSERT_EQ(Dispatch(p, 424, autoCrop), 0);
  EXPECT_EQ(autoCrop.Get<std::int32_t>(2 * kAddr + 6), 2);
  Record delAuto;
  delAuto.Put(photos).Put(static_cast<void*>(nullptr));
  ASSERT_EQ(pix::DispatchOperation(nullptr, nullptr, nullptr, nullptr, false, 425,
                                   static_cast<std::uint16_t>(delAuto.bytes.size()), delAuto.bytes.data()),
            0);
  auto* rest = delAuto.Get<AutoCropRectListElement*>(kAddr);
  ASSERT_NE(rest, nullptr);
  EXPECT_EQ(pix::DelAutoCropElement(rest), nullptr);
  // A list already in the head: -1, the list left alone.
  photos = pix::NewAutoCropElement();
  // The record holds the address of the photos variable, not its value, so it can be sent again
  // unchanged and the operation sees the new element as the head.
  ASSERT_EQ(Dispatch(p, 424, autoCrop), 0);
  EXPECT_EQ(autoCrop.Get<std::int32_t>(2 * kAddr + 6), -1);
  // The refused call left this element with the test, which has to release it.
  pix::DelAutoCropElement(photos);
}

}  // namespace
