// PixCoreS.dll's crop, multi-crop, tilt, screen and type exports bound by
// name: argument words (bytes in their low 8 bits), null addresses, and the
// lists given back through the release exports.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "scanner/imaging/tests/crop_testkit.h"
#include "scanner/imaging/tests/dll_binding.h"
#include "shared/crop_lists.h"

namespace {

using pixcores_test::Bind;
using region_test::Picture;

// Draws pictures of known geometry, passes them to the library's exports and compares the answers
// with what was drawn. Each test binds its exports first and stops if one is missing. Found
// rectangles come back as linked lists, which the caller walks by releasing the head and going on
// with the element that the release returns. The last test builds such a list both by direct call
// and through numbered dispatcher codes with a packed byte record, and the list head must be null
// before each build that is to succeed.
TEST(PixCoreSDllCrops, BoxesAnglesAndNullAddresses) {
  auto plain = Bind<PFN_AutoCropColor>("AutoCropColor");
  auto ex = Bind<PFN_AutoCropColorEx>("AutoCropColorEx");
  auto pro = Bind<PFN_AutoCropColorPro>("AutoCropColorPro");
  ASSERT_TRUE(plain && ex && pro);
  const Picture top = crop_test::DocumentOnDark(300, 360, 150, 180, 180, 240, -10);
  const Picture dib = top.AsDib();
  ImageRect box{}, fromTop{}, second{};
  float angle = 0, angleTop = 0;
  // The low byte of 0x100 is 0 for the top-down picture, and that of 0x101 below is 1 for its
  // bottom-up copy. Both calls must give the same box, byte for byte.
  plain(top.data.data(), static_cast<std::int32_t>(top.bytesPerLine), 300, 360, &fromTop, &angleTop, 0x100, nullptr);
  plain(dib.data.data(), static_cast<std::int32_t>(dib.bytesPerLine), 300, 360, &box, &angle, 0x101, nullptr);
  // The document is drawn at -10 degrees and is reported as 350, not as a negative angle.
  EXPECT_NEAR(angleTop, 350.0f, 0.3f);
  EXPECT_EQ(angle, angleTop);
  EXPECT_EQ(std::memcmp(&box, &fromTop, sizeof box), 0);
  ex(dib.data.data(), static_cast<std::int32_t>(dib.bytesPerLine), 300, 360, &box, &angle, 1, nullptr, nullptr);
  EXPECT_NEAR(angle, 350.0f, 0.3f);
  pro(dib.data.data(), static_cast<std::int32_t>(dib.bytesPerLine), 300, 360, &box, &angle, 1, nullptr, nullptr,
      &second);
  EXPECT_NEAR(angle, 350.0f, 0.3f);
  EXPECT_NEAR(second.bottom - second.top, 240, 3);
  // Nothing to write to, or no picture: nothing written, nothing read.
  angle = -1;
  plain(dib.data.data(), static_cast<std::int32_t>(dib.bytesPerLine), 300, 360, nullptr, &angle, 1, nullptr);
  pro(dib.data.data(), static_cast<std::int32_t>(dib.bytesPerLine), 300, 360, &box, &angle, 1, nullptr, nullptr,
      nullptr);
  EXPECT_EQ(angle, -1.0f);
  // Seeded with ones, and the angle is still -1, so the zeros expected below can only come from
  // the call: a null picture clears the results instead of leaving them.
  box = ImageRect{1, 1, 1, 1};
  plain(nullptr, 900, 300, 360, &box, &angle, 1, nullptr);
  EXPECT_EQ(box.right, 0);
  EXPECT_EQ(angle, 0.0f);
}

TEST(PixCoreSDllCrops, TiltScreenAndType) {
  auto tiltColour = Bind<PFN_RotateAngleColor>("RotateAngleColor");
  auto tiltGray = Bind<PFN_RotateAngleGray>("RotateAngleGray");
  auto descreen = Bind<PFN_AutoDescreenColor>("AutoDescreenColor");
  auto lpi = Bind<PFN_DetectLpiColor>("DetectLpiColor");
  auto type = Bind<PFN_AutoTypeColor>("AutoTypeColor");
  ASSERT_TRUE(tiltColour && tiltGray && descreen && lpi && type);
  // A corner cut from (100, 1) to (1, 11): about 5.71 degrees.
  Picture p(200, 120, 200);
  std::vector<std::uint8_t> gray(200 * 120, 200);
  // Both end points lie exactly on the edge: (100, 1) gives 1000 + 99 = 1099 and (1, 11) gives 10
  // + 1089 = 1099. The strict comparison leaves them light, while (99, 1) gives 1089 and turns
  // dark.
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x)
      if (10 * x + 99 * y < 1099) p.Set(x, y, 10, 10, 10), gray[static_cast<std::size_t>(y) * 200 + x] = 10;
  // The expected tilt is 10 over 100, or 5.71 degrees. The end points are 99 apart, which would
  // give 5.77, and the tolerance of 1e-3 tells the two apart.
  const double want = std::atan2(10.0, 100.0) * 57.2957795;
  // The low bytes of 0x200 and 0x164 are 0 and 100, the plain values that the gray call passes.
  EXPECT_NEAR(tiltColour(p.data.data(), p.bytesPerLine, 200, 120, 0x200, 0x164, nullptr), want, 1e-3);
  EXPECT_NEAR(tiltGray(gray.data(), 200, 200, 120, 0, 100, nullptr), want, 1e-3);
  EXPECT_EQ(tiltGray(nullptr, 200, 200, 120, 0, 100, nullptr), 0.0f);

  ImageRect windows[3];
  const ImageRect r = descreen(p.data.data(), p.bytesPerLine, 200, 120, windows, 4, 6, nullptr, 0x100);
  EXPECT_GE(r.left, 1);
  // The window's extent must equal the 6 passed in the call.
  EXPECT_EQ(r.right - r.left, 6);
  // Without an array for the windows the returned rectangle is zero, although the picture itself
  // is valid.
  const ImageRect none = descreen(p.data.data(), p.bytesPerLine, 200, 120, nullptr, 4, 6, nullptr, 0);
  EXPECT_EQ(none.right, 0);

  const std::vector<std::uint8_t> block = crop_test::CosineBlock(64, 50, 25, 20, 40);
  std::int32_t row = -1, column = -1;
  EXPECT_EQ(lpi(block.data(), 64, 64, 64, &row, &column), 0);
  EXPECT_EQ(row, 20);
  EXPECT_EQ(column, 25);
  // Reads only the start of the 64 x 64 block, so the buffer is large enough. A size of 48 is
  // answered with 1 and a null block with 11.
  EXPECT_EQ(lpi(block.data(), 48, 48, 48, &row, &column), 1);
  EXPECT_EQ(lpi(nullptr, 64, 64, 64, &row, &column), 11);

  Picture red(20, 20, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) red.Set(x, y, 255, 0, 0);
  EXPECT_EQ(type(red.data.data(), red.bytesPerLine, 20, 20, nullptr, 0), 2);
  EXPECT_EQ(type(nullptr, 60, 20, 20, nullptr, 0), 0);
}

TEST(PixCoreSDllCrops, MultiCropListsAndRelease) {
  auto get = Bind<PFN_GetMultiCropRectColor>("GetMultiCropRectColor");
  auto getEx = Bind<PFN_GetMultiCropRectColorEx>("GetMultiCropRectColorEx");
  auto autoCrop = Bind<PFN_AutoMultiCropColor>("AutoMultiCropColor");
  auto delRect = Bind<PFN_DelRectListElement>("DelRectListElement");
  auto delAuto = Bind<PFN_DelAutoCropRectListElement>("DelAutoCropRectListElement");
  auto dispatch = Bind<PFN_DoIPSpecific>("DoIPSpecific");
  ASSERT_TRUE(get && getEx && autoCrop && delRect && delAuto && dispatch);
  Picture p(200, 160, 0);
  for (int y = 20; y < 70; ++y)
    for (int x = 20; x < 80; ++x) p.Set(x, y, 220, 220, 220);
  for (int y = 90; y < 140; ++y)
    for (int x = 100; x < 180; ++x) p.Set(x, y, 220, 220, 220);
  const Picture dib = p.AsDib();

  RectListElement* rects = nullptr;
  // The low bytes of 0x301 and 0x164 are 1 and 100. The return value is the number of elements
  // linked into the list.
  ASSERT_EQ(get(dib.data.data(), dib.bytesPerLine, 200, 160, &rects, 0x301, nullptr, 0x164, 0xFF, 1.0f), 2);
  ASSERT_NE(rects, nullptr);
  // The lower right rectangle heads the list. Its top of 90 counts from the upper edge of the
  // image; counted in the memory order of the bottom-up copy it would be 20.
  EXPECT_EQ(rects->left, 100);
  EXPECT_EQ(rects->top, 90);
  // A list in the head is refused and kept.
  EXPECT_EQ(getEx(dib.data.data(), dib.bytesPerLine, 200, 160, &rects, 1, nullptr, 100, 10), -1);
  // Releasing an element returns its successor, so the result must be kept: the old pointer may
  // not be followed afterwards.
  RectListElement* next = delRect(rects);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->left, 20);
  EXPECT_EQ(delRect(next), nullptr);
  EXPECT_EQ(delRect(nullptr), nullptr);
  // The variable still holds the released address, and a head that isn't null is refused with -1,
  // as above.
  rects = nullptr;
  EXPECT_EQ(getEx(dib.data.data(), dib.bytesPerLine, 200, 160, &rects, 1, nullptr, 100, 10), 2);
  while (rects != nullptr) rects = delRect(rects);

  AutoCropRectListElement* photos = nullptr;
  ASSERT_EQ(autoCrop(dib.data.data(), dib.bytesPerLine, 200, 160, &photos, 1, 0x201, nullptr, 30, 10), 2);
  EXPECT_EQ(photos->regionTop, 90);  // the edge pixels from line 89, moved in by one
  while (photos != nullptr) photos = delAuto(photos);
  EXPECT_EQ(delAuto(nullptr), nullptr);
  // The loop above has left the head null, so the -1 comes from the missing picture and not from a
  // leftover list.
  EXPECT_EQ(autoCrop(nullptr, dib.bytesPerLine, 200, 160, &photos, 1, 1, nullptr, 30, 10), -1);

  // Code 424 through the dispatcher export, then 425 for each element.
  ImageProcessInfo info;
  std::memset(&info, 0, sizeof info);
  info.bytesPerLine = dib.bytesPerLine;
  info.width = 200;
  info.bandLines = 160;
  info.bottomUp = 1;
  // Packed without alignment: the address of the head at 0, a flag byte after it, the byte 30 at
  // 2p + 1, the dpi at 2p + 2 and the count at 2p + 6, where p is the pointer size. With 4-byte
  // pointers these are offsets 0, 4, 9, 10 and 14 of 18 bytes.
  std::uint8_t record[2 * sizeof(void*) + 10] = {};
  // The record carries the address of the head variable, not its value, so the call can store the
  // new list in photos.
  AutoCropRectListElement** headAddress = &photos;
  std::memcpy(record, &headAddress, sizeof headAddress);
  record[sizeof(void*)] = 1;
  record[2 * sizeof(void*) + 1] = 30;
  const std::int32_t dpi = 10;
  std::memcpy(record + 2 * sizeof(void*) + 2, &dpi, 4);
  ASSERT_EQ(dispatch(const_cast<std::uint8_t*>(dib.data.data()), nullptr, &info, 424, sizeof record, record), 0);
  std::int32_t count = 0;
  std::memcpy(&count, record + 2 * sizeof(void*) + 6, 4);
  EXPECT_EQ(count, 2);
  int released = 0;
  while (photos != nullptr) {
    // The first half takes the element to release, and the call writes the next element's address
    // into the second half. Reading it back moves the loop on and ends it at null.
    std::uint8_t del[2 * sizeof(void*)] = {};
    std::memcpy(del, &photos, sizeof photos);
    ASSERT_EQ(dispatch(nullptr, nullptr, nullptr, 425, sizeof del, del), 0);
    std::memcpy(&photos, del + sizeof(void*), sizeof photos);
    ++released;
  }
  EXPECT_EQ(released, 2);
}

}  // namespace
