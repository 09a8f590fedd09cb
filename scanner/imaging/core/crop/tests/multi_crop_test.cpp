// Multi-crop: the three detectors' limits, nesting, list order, boxes and
// tilted scan boxes, argument refusals and refused memory.
#include "scanner/imaging/core/crop/multi_crop.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "scanner/imaging/core/crop/crop_internal.h"
#include "scanner/imaging/tests/region_testkit.h"
#include "shared/memory.h"

namespace {

using region_test::Content;
using region_test::PaintPhoto;
using region_test::Picture;

// The view points into p's own buffer, so p must outlive it and keep its storage. Passing bottomUp
// on lets the same helper serve pictures from AsDib.
pixrec::ImageView Of(const Picture& p) {
  return pixrec::ImageView{p.data.data(), p.bytesPerLine, p.width, p.lines, p.bottomUp};
}

// Both ends of r are painted, so a side measures right - left + 1: columns 20 to 36 make 17
// pixels. The bounds are not checked here.
void Fill(Picture& p, const ImageRect& r, std::uint8_t v0, std::uint8_t v1, std::uint8_t v2) {
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) p.Set(x, y, v0, v1, v2);
}

// Reads the list and gives it back, leaving the head null.
std::vector<ImageRect> Boxes(RectListElement*& head) {
  // The values are copied before DelRectElement releases the element; its return value becomes the
  // new head until it is null. As head is a reference, the caller's variable ends null and can go
  // straight into the next detector call, which would refuse a list still held.
  std::vector<ImageRect> v;
  while (head != nullptr) {
    v.push_back(ImageRect{head->left, head->top, head->right, head->bottom});
    head = pix::DelRectElement(head);
  }
  return v;
}

// A copy of one list element's values, which stays valid after the element is released.
struct Found {
  ImageRect region, scan;
  float tilt;
};
// The same draining loop as Boxes for the other element type: it empties the caller's list as it
// reads, so a second call on the same head gives nothing.
std::vector<Found> Photos(AutoCropRectListElement*& head) {
  std::vector<Found> v;
  while (head != nullptr) {
    v.push_back(Found{{head->regionLeft, head->regionTop, head->regionRight, head->regionBottom},
                      {head->scanLeft, head->scanTop, head->scanRight, head->scanBottom},
                      head->tilt});
    head = pix::DelAutoCropElement(head);
  }
  return v;
}

bool Same(const ImageRect& a, const ImageRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST(MultiCrop, ReleaseOfNullIsNull) {
  EXPECT_EQ(pix::DelRectElement(nullptr), nullptr);
  EXPECT_EQ(pix::DelAutoCropElement(nullptr), nullptr);
}

// The limit lies between 500 and 501 marked pixels: 493 + 7 = 500 is dropped, 493 + 8 = 501 is
// kept.
TEST(MultiCrop, ComponentSizeLimits) {
  // extra pixels under a 17 x 29 block (493 pixels), kept
  const struct {
    int extra;
    bool kept;
  } cases[] = {{7, false}, {8, true}};
  for (const auto& c : cases) {
    Picture p(80, 80, 0);
    Fill(p, ImageRect{20, 10, 36, 38}, 200, 200, 200);
    Fill(p, ImageRect{20, 39, 20 + c.extra - 1, 39}, 200, 200, 200);
    RectListElement* head = nullptr;
    // A spread limit of 255 cannot be exceeded by byte values, which leaves the level, 200 against
    // 100, to mark the pixels.
    const std::int32_t n = pix::GetMultiCropRectColor(Of(p), &head, nullptr, 100, 255, 1.0f);
    const std::vector<ImageRect> boxes = Boxes(head);
    ASSERT_EQ(n, c.kept ? 1 : 0) << c.extra;
    if (c.kept) {
      EXPECT_TRUE(Same(boxes[0], ImageRect{20, 10, 36, 39}));
    }
  }
}

// A pixel is marked when its level or its spread is above the limit, not equal to it. With gamma
// 2, 64 becomes 255 * sqrt(64 / 255) = 127.7 and counts as 127: over 126 but not over 127. The
// spread of (150, 20, 20) is 150 - 20 = 130, over 129 but not over 130. Setting the other limit to
// 255 switches that criterion off.
TEST(MultiCrop, GammaLevelAndSpread) {
  // pixel, gamma, level limit, spread limit, marked
  const struct {
    std::uint8_t px[3];
    float gamma;
    int level, spread;
    bool found;
  } cases[] = {{{64, 64, 64}, 2.0f, 126, 255, true},  {{64, 64, 64}, 2.0f, 127, 255, false},
               {{64, 64, 64}, 1.0f, 63, 255, true},   {{64, 64, 64}, 1.0f, 64, 255, false},
               {{150, 20, 20}, 1.0f, 255, 129, true}, {{150, 20, 20}, 1.0f, 255, 130, false}};
  for (const auto& c : cases) {
    Picture p(60, 60, 0);
    Fill(p, ImageRect{10, 10, 39, 39}, c.px[0], c.px[1], c.px[2]);
    RectListElement* head = nullptr;
    const std::int32_t n = pix::GetMultiCropRectColor(Of(p), &head, nullptr, static_cast<std::uint8_t>(c.level),
                                                      static_cast<std::uint8_t>(c.spread), c.gamma);
    // The boxes themselves are not needed; the call releases the list before head goes out of
    // scope.
    Boxes(head);
    EXPECT_EQ(n, c.found ? 1 : 0) << int{c.px[0]} << " " << c.gamma << " " << c.level << " " << c.spread;
  }
}

TEST(MultiCrop, NestedBoxesKeepTheFirst) {
  Picture p(200, 200, 0);
  // The order of the fills matters, as each paints over the last: the black one hollows the first
  // into a ring four pixels wide, and the photo then goes into the hole without touching the ring.
  Fill(p, ImageRect{10, 10, 150, 150}, 220, 220, 220);  // a frame...
  Fill(p, ImageRect{14, 14, 146, 146}, 0, 0, 0);
  Fill(p, ImageRect{40, 40, 100, 100}, 220, 220, 220);  // ...with a photo inside
  Fill(p, ImageRect{160, 20, 190, 60}, 220, 220, 220);  // and one beside it
  RectListElement* head = nullptr;
  ASSERT_EQ(pix::GetMultiCropRectColor(Of(p), &head, nullptr, 100, 255, 1.0f), 2);
  const std::vector<ImageRect> boxes = Boxes(head);
  EXPECT_TRUE(Same(boxes[0], ImageRect{160, 20, 190, 60}));  // last found first
  EXPECT_TRUE(Same(boxes[1], ImageRect{10, 10, 150, 150}));
}

// The least search rectangle is 15 by 15, counted with both ends: 15 to 29 is enough, 16 to 29 is
// 14 and finds nothing in either direction. The last case has its corners swapped and must act
// like the first.
TEST(MultiCrop, SearchRectangleOfFifteen) {
  Picture p(60, 60, 0);
  Fill(p, ImageRect{20, 20, 29, 29}, 220, 220, 220);
  // rectangle, boxes found (the gradient variant at dpi 1 keeps small ones)
  const struct {
    ImageRect rect;
    std::int32_t found;
  } cases[] = {{{15, 15, 29, 29}, 1}, {{15, 16, 29, 29}, 0}, {{16, 15, 29, 29}, 0}, {{29, 29, 15, 15}, 1}};
  for (const auto& c : cases) {
    RectListElement* head = nullptr;
    EXPECT_EQ(pix::GetMultiCropRectColorEx(Of(p), &head, &c.rect, 60, 1), c.found) << c.rect.top << c.rect.left;
    EXPECT_EQ(head != nullptr, c.found == 1);
    Boxes(head);
    // This variant finds nothing even in the accepted rectangles, since 15 x 15 = 225 pixels
    // cannot pass its limit of 500. The result is 0, not the -1 of a refused argument.
    EXPECT_EQ(pix::GetMultiCropRectColor(Of(p), &head, &c.rect, 100, 255, 1.0f), 0);
    EXPECT_EQ(head, nullptr);
  }
}

TEST(MultiCropEx, DpiLimitsAndEdgesOnTheRectangle) {
  Picture p(400, 300, 0);
  Fill(p, ImageRect{0, 20, 259, 279}, 200, 180, 160);  // touches the left border
  RectListElement* head = nullptr;
  ASSERT_EQ(pix::GetMultiCropRectColorEx(Of(p), &head, nullptr, 100, 300), 1);
  std::vector<ImageRect> boxes = Boxes(head);
  // Edge pixels lie one outside the square's border; the left one stays 0.
  EXPECT_TRUE(Same(boxes[0], ImageRect{0, 19, 260, 280}));
  // The same square within a rectangle away from the corner.
  const ImageRect rect{0, 10, 399, 299};
  ASSERT_EQ(pix::GetMultiCropRectColorEx(Of(p), &head, &rect, 100, 300), 1);
  boxes = Boxes(head);
  EXPECT_TRUE(Same(boxes[0], ImageRect{0, 19, 260, 280}));
  // At 1200 dpi its sides (260) are not over a quarter inch (300): nothing.
  EXPECT_EQ(pix::GetMultiCropRectColorEx(Of(p), &head, nullptr, 100, 1200), 0);
  EXPECT_EQ(head, nullptr);
}

// A refusal returns -1, which keeps it apart from 0, a valid search that found nothing or ran out
// of memory.
TEST(MultiCrop, RefusedArguments) {
  Picture p(60, 60, 0);
  RectListElement* rects = nullptr;
  AutoCropRectListElement* autos = nullptr;
  pixrec::ImageView noImage = Of(p);
  noImage.data = nullptr;
  pixrec::ImageView shortLines = Of(p);
  // One byte short: 60 pixels of three bytes need 180 bytes a line, and this gives 179.
  shortLines.bytesPerLine = 3 * 60 - 1;
  for (const pixrec::ImageView& bad : {noImage, shortLines}) {
    EXPECT_EQ(pix::GetMultiCropRectColor(bad, &rects, nullptr, 100, 100, 1.0f), -1);
    EXPECT_EQ(pix::GetMultiCropRectColorEx(bad, &rects, nullptr, 100, 100), -1);
    EXPECT_EQ(pix::AutoMultiCropColor(bad, &autos, 1, nullptr, 30, 100), -1);
  }
  EXPECT_EQ(pix::GetMultiCropRectColor(Of(p), nullptr, nullptr, 100, 100, 1.0f), -1);
  // A list already in the head is left alone.
  RectListElement* held = pix::NewRectElement(ImageRect{1, 2, 3, 4});
  AutoCropRectListElement* heldAuto = pix::NewAutoCropElement();
  rects = held;
  autos = heldAuto;
  // The image and the limits are valid here, so the held list is the one reason for -1. Comparing
  // the pointers afterwards shows that the heads were not replaced, and the test still owns both
  // elements and releases them.
  EXPECT_EQ(pix::GetMultiCropRectColor(Of(p), &rects, nullptr, 100, 100, 1.0f), -1);
  EXPECT_EQ(pix::GetMultiCropRectColorEx(Of(p), &rects, nullptr, 100, 100), -1);
  EXPECT_EQ(pix::AutoMultiCropColor(Of(p), &autos, 1, nullptr, 30, 100), -1);
  EXPECT_EQ(rects, held);
  EXPECT_EQ(autos, heldAuto);
  pix::DelRectElement(held);
  pix::DelAutoCropElement(heldAuto);
  // AutoMultiCropColor refuses a rectangle reaching outside the picture.
  autos = nullptr;
  // The head has to be null again by now, because a held list also gives -1 and would hide the
  // rectangle check. The last valid index is 59, so each rectangle oversteps one side by a single
  // pixel.
  for (const ImageRect& r :
       {ImageRect{-1, 0, 59, 59}, ImageRect{0, 0, 60, 59}, ImageRect{0, -1, 59, 59}, ImageRect{0, 0, 59, 60}})
    EXPECT_EQ(pix::AutoMultiCropColor(Of(p), &autos, 1, &r, 30, 100), -1);
}

// Photographs on white at 100 dpi: at least 694 edge pixels and sides over 25.
constexpr int kDpi = 100;

TEST(AutoMultiCrop, SeveralPhotographsLastFoundFirst) {
  Picture p(500, 600, 255);
  const ImageRect photos[] = {{40, 30, 200, 150}, {260, 60, 440, 220}, {100, 300, 300, 520}};
  for (const ImageRect& r : photos) PaintPhoto(p, r, Content::kColour);
  AutoCropRectListElement* head = nullptr;
  ASSERT_EQ(pix::AutoMultiCropColor(Of(p), &head, pix::kMultiSeveral, nullptr, 30, kDpi), 3);
  const std::vector<Found> found = Photos(head);
  for (int i = 0; i < 3; ++i) {
    // The list runs backwards: entry 0 is photos[2], whose top line, 300, is the lowest on the
    // page.
    const ImageRect& want = photos[2 - i];
    EXPECT_NEAR(found[i].region.left, want.left, 1) << i;
    EXPECT_NEAR(found[i].region.top, want.top, 1) << i;
    EXPECT_NEAR(found[i].region.right, want.right, 1) << i;
    EXPECT_NEAR(found[i].region.bottom, want.bottom, 1) << i;
    // Without kMultiTilt the scan box repeats the region and the tilt stays 0.
    EXPECT_TRUE(Same(found[i].scan, found[i].region)) << i;
    EXPECT_EQ(found[i].tilt, 0.0f) << i;
  }
  // One photograph: all edges together.
  ASSERT_EQ(pix::AutoMultiCropColor(Of(p), &head, 0, nullptr, 30, kDpi), 1);
  const std::vector<Found> one = Photos(head);
  EXPECT_NEAR(one[0].region.left, 40, 1);
  EXPECT_NEAR(one[0].region.bottom, 520, 1);
  // A search rectangle under the least side (25 at 100 dpi) finds nothing.
  const ImageRect narrow{40, 30, 64, 150};
  EXPECT_EQ(pix::AutoMultiCropColor(Of(p), &head, pix::kMultiSeveral, &narrow, 30, kDpi), 0);
  EXPECT_EQ(head, nullptr);
}

// An L-shaped print with a small photograph in its empty corner: the small
// one, found later, lies inside the first one's region and is dropped.
TEST(AutoMultiCrop, LaterBoxInsideAnEarlierOneIsDropped) {
  Picture p(400, 400, 255);
  PaintPhoto(p, ImageRect{40, 40, 100, 300}, Content::kColour);
  PaintPhoto(p, ImageRect{40, 240, 300, 300}, Content::kColour);
  PaintPhoto(p, ImageRect{180, 80, 260, 180}, Content::kColour);
  AutoCropRectListElement* head = nullptr;
  ASSERT_EQ(pix::AutoMultiCropColor(Of(p), &head, pix::kMultiSeveral, nullptr, 30, kDpi), 1);
  const std::vector<Found> found = Photos(head);
  EXPECT_TRUE(Same(found[0].region, ImageRect{40, 40, 300, 300}));
  // Apart, the two are both listed.
  Picture apart(400, 400, 255);
  // Without the lower strip the first region ends near column 100, so the photograph starting at
  // column 180 is outside it and stays.
  PaintPhoto(apart, ImageRect{40, 40, 100, 300}, Content::kColour);
  PaintPhoto(apart, ImageRect{180, 80, 260, 180}, Content::kColour);
  EXPECT_EQ(pix::AutoMultiCropColor(Of(apart), &head, pix::kMultiSeveral, nullptr, 30, kDpi), 2);
  Photos(head);
}

TEST(AutoMultiCrop, PhotographOnTheBorderReachesIt) {
  Picture p(300, 300, 255);
  PaintPhoto(p, ImageRect{0, 0, 150, 200}, Content::kColour);
  AutoCropRectListElement* head = nullptr;
  ASSERT_EQ(pix::AutoMultiCropColor(Of(p), &head, pix::kMultiSeveral, nullptr, 30, kDpi), 1);
  const std::vector<Found> found = Photos(head);
  EXPECT_EQ(found[0].region.top, 0);
  EXPECT_EQ(found[0].region.left, 0);
  EXPECT_EQ(found[0].scan.top, 0);
}

// Turning 200 x 250 by 4 degrees widens the bounding box to about 200 * cos 4 + 250 * sin 4 = 217
// columns, hence the region's check for over 210. The scan box has to return to the unturned size
// around the same centre, (150 + 349) / 2 = 249.5 and (120 + 369) / 2 = 244.5, whatever the
// rectangle or the line order.
TEST(AutoMultiCrop, TiltedPhotographGetsItsOwnSize) {
  Picture p(500, 500, 255);
  PaintPhoto(p, ImageRect{150, 120, 349, 369}, Content::kColour, 4.0);  // 200 x 250, turned 4 degrees
  // The whole picture, and a rectangle away from the top-left corner.
  for (const ImageRect& rect : {ImageRect{0, 0, 499, 499}, ImageRect{60, 80, 480, 470}}) {
    for (const bool bottomUp : {false, true}) {
      const Picture q = bottomUp ? p.AsDib() : p;
      AutoCropRectListElement* head = nullptr;
      ASSERT_EQ(pix::AutoMultiCropColor(Of(q), &head, pix::kMultiSeveral | pix::kMultiTilt, &rect, 30, kDpi), 1)
          << rect.left << " " << bottomUp;
      const std::vector<Found> found = Photos(head);
      const Found& f = found[0];
      // The sign is left open; the check is that a tilt was measured at all.
      EXPECT_GT(std::fabs(f.tilt), 1.0f) << rect.left;
      // The region is the bounding box, the scan box the photo's own size.
      EXPECT_GT(f.region.right - f.region.left, 210) << rect.left;
      EXPECT_NEAR(f.scan.right - f.scan.left, 198, 4) << rect.left;
      EXPECT_NEAR(f.scan.bottom - f.scan.top, 248, 4) << rect.left;
      EXPECT_NEAR((f.scan.left + f.scan.right) / 2.0, 249.5, 2) << rect.left;
      EXPECT_NEAR((f.scan.top + f.scan.bottom) / 2.0, 244.5, 2) << rect.left;
    }
  }
}

TEST(AutoMultiCrop, RefusedMemoryLeavesNoList) {
  Picture p(200, 200, 255);
  PaintPhoto(p, ImageRect{30, 30, 150, 160}, Content::kColour, 3.0);
  // Each round refuses the nth heap allocation of one detector call. Once n exceeds the number a
  // call makes, nothing is refused and its result is not checked.
  for (int n = 1; n <= 8; ++n) {
    AutoCropRectListElement* head = nullptr;
    RectListElement* rects = nullptr;
    mem::FailNth(mem::Kind::kHeap, n);
    const std::int32_t a =
        pix::AutoMultiCropColor(Of(p), &head, pix::kMultiSeveral | pix::kMultiTilt, nullptr, 30, kDpi);
    // The count has to be read before FailNth is set up again for the second detector, whose own
    // count is then compared with n in the same way.
    const bool failed = mem::AllocCount(mem::Kind::kHeap) >= n;
    mem::FailNth(mem::Kind::kHeap, n);
    const std::int32_t b = pix::GetMultiCropRectColor(Of(p), &rects, nullptr, 100, 60, 1.0f);
    const bool failedB = mem::AllocCount(mem::Kind::kHeap) >= n;
    // Zero turns the refusals off before the checks and the clean-up run.
    mem::FailNth(mem::Kind::kHeap, 0);
    if (failed) {
      EXPECT_EQ(a, 0) << n;
      EXPECT_EQ(head, nullptr) << n;
    }
    if (failedB) {
      EXPECT_EQ(b, 0) << n;
      EXPECT_EQ(rects, nullptr) << n;
    }
    // Rounds in which no allocation was refused can leave filled lists, which are released here;
    // for a null head both calls do nothing.
    Photos(head);
    Boxes(rects);
  }
}

}  // namespace
