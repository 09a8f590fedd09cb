// The region detection on made-up previews: argument and flag checks,
// halving, merging, order, tilted photographs, film strips and slides.
#include "scanner/imaging/core/region/region_detect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scanner/imaging/core/region/region_internal.h"
#include "scanner/imaging/tests/region_testkit.h"
#include "shared/memory.h"

namespace {

using region_test::Content;
using region_test::Mm;
using region_test::Picture;

struct Found {
  std::int32_t result;
  std::vector<AutoDetectInfoRectListElement> regions;
};

Found Detect(const Picture& p, std::uint8_t flags, const ImageRect* rect = nullptr, std::int32_t dpi = 100) {
  AutoDetectInfoRectListElement* head = nullptr;
  Found f{pix::AutoDetectInfoColor(p.data.data(), p.bytesPerLine, p.width, p.lines, &head, p.bottomUp ? 1 : 0, flags,
                                   rect, 30, dpi),
          {}};
  for (auto* e = head; e != nullptr; e = pix::DelRegionElement(e)) f.regions.push_back(*e);
  return f;
}

ImageRect Region(const AutoDetectInfoRectListElement& e) { return pix::RegionBox(e); }

TEST(RegionElement, NewAndRelease) {
  AutoDetectInfoRectListElement* e = pix::NewRegionElement();
  ASSERT_NE(e, nullptr);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(e);
  EXPECT_EQ(bytes[0], pixrec::ADK_COLOR);
  for (std::size_t i = 1; i < sizeof *e; ++i) EXPECT_EQ(bytes[i], 0) << i;
  AutoDetectInfoRectListElement* second = pix::NewRegionElement();
  e->next = second;
  EXPECT_EQ(pix::DelRegionElement(e), second);
  EXPECT_EQ(pix::DelRegionElement(nullptr), nullptr);
  pix::DelRegionList(second);
  pix::DelRegionList(nullptr);
}

TEST(EdgeThresholds, FromTheEdgeBase) {
  std::uint32_t thr[256];
  pix::EdgeThresholds(30, false, false, thr);
  EXPECT_EQ(thr[0], 1152u);
  EXPECT_EQ(thr[64], 2119u);
  EXPECT_EQ(thr[127], 1431u);
  for (int k = 128; k < 256; ++k) EXPECT_EQ(thr[k], 0u) << k;
  pix::EdgeThresholds(30, true, false, thr);
  EXPECT_EQ(thr[0], 540u);
  pix::EdgeThresholds(30, true, true, thr);
  EXPECT_EQ(thr[0], 108u);
}

TEST(AutoDetectInfoColor, ArgumentsAndFlags) {
  Picture p(200, 150);
  AutoDetectInfoRectListElement* head = pix::NewRegionElement();
  AutoDetectInfoRectListElement* const old = head;
  EXPECT_EQ(pix::AutoDetectInfoColor(p.data.data(), p.bytesPerLine, 200, 150, &head, 0, 3, nullptr, 30, 100), -1);
  EXPECT_EQ(head, old);
  pix::DelRegionList(head);
  const ImageRect beyond{0, 0, 200, 100};
  EXPECT_EQ(Detect(p, 3, &beyond).result, -1);
  // A left beyond the picture with a negative right passes the check and is
  // swapped and held inside: the blank page's whole width comes back.
  const ImageRect reversed{500, 10, -3, 20};
  const Found r = Detect(p, 3, &reversed);
  ASSERT_EQ(r.result, 1);
  EXPECT_EQ(Region(r.regions[0]).left, 0);
  EXPECT_EQ(Region(r.regions[0]).right, 199);
  EXPECT_EQ(pix::AutoDetectInfoColor(nullptr, 600, 200, 150, &head, 0, 3, nullptr, 30, 100), -1);
  EXPECT_EQ(pix::AutoDetectInfoColor(p.data.data(), 599, 200, 150, &head, 0, 3, nullptr, 30, 100), -1);
  for (std::uint8_t flags : {0x04, 0x30, 0x01, 0x80, 0x32}) {
    const Found f = Detect(p, flags);
    EXPECT_EQ(f.result, 0) << int(flags);
    EXPECT_TRUE(f.regions.empty()) << int(flags);
  }
}

TEST(AutoDetectInfoColor, BlankPageAndClassificationOnly) {
  const Picture page(400, 300);
  const ImageRect rect{20, 10, 379, 289};
  for (std::uint8_t flags : {0x02, 0x03, 0x07}) {
    const Found f = Detect(page, flags, &rect);
    ASSERT_EQ(f.result, 1) << int(flags);
    EXPECT_EQ(f.regions[0].kind, pixrec::ADK_COLOR);
    EXPECT_EQ(+f.regions[0].tilt, 0.0f);
    EXPECT_EQ(Region(f.regions[0]).left, 20);
    EXPECT_EQ(Region(f.regions[0]).bottom, 289);
    EXPECT_EQ(pix::ScanBox(f.regions[0]).right, 379);
  }
  EXPECT_EQ(Detect(page, 0x82).result, 0);

  Picture gray(400, 300);
  region_test::PaintPhoto(gray, ImageRect{0, 0, 399, 299}, Content::kGray);
  Found f = Detect(gray.AsDib(), 0x08, &rect);
  ASSERT_EQ(f.result, 1);
  EXPECT_EQ(f.regions[0].kind, pixrec::ADK_GRAY);
  const ImageRect r = Region(f.regions[0]);
  EXPECT_EQ(r.left, 21);
  EXPECT_EQ(r.top, 11);
  EXPECT_EQ(r.right, 378);
  EXPECT_EQ(r.bottom, 288);
  // The whole preview as a negative never passes the frame size test.
  f = Detect(gray, 0x18, &rect);
  ASSERT_EQ(f.result, 1);
  EXPECT_EQ(f.regions[0].kind, pixrec::ADK_COLOR);
  EXPECT_EQ(Region(f.regions[0]).left, 20);
  EXPECT_EQ(Region(f.regions[0]).right, 379);
}

// Three photographs at 100 dpi, found in the order 2, 0, 1 of their keys.
Picture ThreePhotos(ImageRect photos[3]) {
  Picture p(700, 560);
  photos[0] = ImageRect{60, 40, 259, 189};    // top left
  photos[1] = ImageRect{400, 60, 619, 219};   // top right
  photos[2] = ImageRect{120, 320, 339, 479};  // bottom
  region_test::PaintPhoto(p, photos[0], Content::kColour);
  region_test::PaintPhoto(p, photos[1], Content::kGray);
  region_test::PaintPhoto(p, photos[2], Content::kColour);
  return p;
}

TEST(AutoDetectInfoColor, SeveralPhotosInKeyOrder) {
  ImageRect photos[3];
  const Picture p = ThreePhotos(photos);
  for (bool dib : {false, true}) {
    const Found f = Detect(dib ? p.AsDib() : p, 0x0B);
    ASSERT_EQ(f.result, 3) << dib;
    for (int i = 0; i < 3; ++i) {
      const ImageRect r = Region(f.regions[static_cast<std::size_t>(i)]);
      EXPECT_NEAR(r.left, photos[i].left, 2) << i;
      EXPECT_NEAR(r.top, photos[i].top, 2) << i;
      EXPECT_NEAR(r.right, photos[i].right, 2) << i;
      EXPECT_NEAR(r.bottom, photos[i].bottom, 2) << i;
      EXPECT_EQ(+f.regions[static_cast<std::size_t>(i)].tilt, 0.0f);
    }
    EXPECT_EQ(f.regions[0].kind, pixrec::ADK_COLOR);
    EXPECT_EQ(f.regions[1].kind, pixrec::ADK_GRAY);
  }
  // Column first: left column (0, then 2), then the right one.
  const Found c = Detect(p, 0x43);
  ASSERT_EQ(c.result, 3);
  EXPECT_NEAR(Region(c.regions[0]).left, photos[0].left, 2);
  EXPECT_NEAR(Region(c.regions[1]).left, photos[2].left, 2);
  EXPECT_NEAR(Region(c.regions[2]).left, photos[1].left, 2);
  EXPECT_EQ(c.regions[1].kind, pixrec::ADK_COLOR);  // without classification
}

TEST(AutoDetectInfoColor, WithoutSeveralOneRegionSpansThem) {
  Picture p(700, 400);
  region_test::PaintPhoto(p, ImageRect{60, 40, 259, 189}, Content::kColour);
  region_test::PaintPhoto(p, ImageRect{400, 160, 619, 339}, Content::kColour);
  const Found f = Detect(p, 0x02);
  ASSERT_EQ(f.result, 1);
  const ImageRect r = Region(f.regions[0]);
  EXPECT_NEAR(r.left, 61, 2);
  EXPECT_NEAR(r.top, 41, 2);
  EXPECT_NEAR(r.right, 618, 2);
  EXPECT_NEAR(r.bottom, 338, 2);
}

TEST(AutoDetectInfoColor, TiltedPhotoWithDeskew) {
  Picture p(600, 480);
  const ImageRect photo{150, 120, 449, 329};
  region_test::PaintPhoto(p, photo, Content::kColour, 6.0);
  Found f = Detect(p, 0x07);
  ASSERT_EQ(f.result, 1);
  EXPECT_NEAR(+f.regions[0].tilt, 6.0, 0.7);
  const ImageRect s = pix::ScanBox(f.regions[0]), r = Region(f.regions[0]);
  EXPECT_NEAR(s.right - s.left + 1, 300, 4);
  EXPECT_NEAR(s.bottom - s.top + 1, 210, 4);
  EXPECT_GT(r.right - r.left, s.right - s.left + 10);  // the bounding box of the turned photo
  f = Detect(p, 0x03);
  ASSERT_EQ(f.result, 1);
  EXPECT_EQ(+f.regions[0].tilt, 0.0f);
  EXPECT_EQ(Region(f.regions[0]).left, pix::ScanBox(f.regions[0]).left);
}

TEST(AutoDetectInfoColor, LargePreviewsAreHalved) {
  // 800 x 700 (1,680,000 bytes) is halved: every coordinate even; 800 x 666 is not.
  for (std::uint32_t lines : {700u, 666u}) {
    Picture p(800, lines);
    region_test::PaintPhoto(p, ImageRect{101, 81, 500, 400}, Content::kColour);
    const Found f = Detect(p.AsDib(), 0x03, nullptr, 150);
    ASSERT_EQ(f.result, 1) << lines;
    const ImageRect r = Region(f.regions[0]);
    const bool even = r.left % 2 == 0 && r.top % 2 == 0 && r.right % 2 == 0 && r.bottom % 2 == 0;
    EXPECT_EQ(even, lines == 700) << r.left << " " << r.top << " " << r.right << " " << r.bottom;
    EXPECT_NEAR(r.left, 102, 3);
    EXPECT_NEAR(r.right, 499, 3);
  }
}

TEST(AutoDetectInfoColor, NegativeStripIntoFrames) {
  const int dpi = 100;
  for (bool horizontal : {false, true}) {
    ImageRect strip{};
    const Picture p = horizontal ? region_test::NegativeStrip(1000, 300, dpi, 6, 3, true, &strip)
                                 : region_test::NegativeStrip(300, 1000, dpi, 6, 3, false, &strip);
    Found f = Detect(p.AsDib(), 0x13, nullptr, dpi);
    ASSERT_EQ(f.result, 5) << horizontal;
    // Frames along the strip (the list's key order may differ by a line).
    std::sort(f.regions.begin(), f.regions.end(), [&](const auto& a, const auto& b) {
      return horizontal ? Region(a).left < Region(b).left : Region(a).top < Region(b).top;
    });
    for (std::size_t i = 0; i < f.regions.size(); ++i) {
      const ImageRect r = Region(f.regions[i]);
      const int across = horizontal ? r.bottom - r.top + 1 : r.right - r.left + 1;
      const int along = horizontal ? r.right - r.left + 1 : r.bottom - r.top + 1;
      EXPECT_NEAR(across, 24 * dpi / 25.4, 2) << i;
      EXPECT_NEAR(along, 35.5 * dpi / 25.4, 2) << i;
      if (i + 1 < f.regions.size() && i != 2) {
        const ImageRect n = Region(f.regions[i + 1]);
        EXPECT_NEAR(horizontal ? n.left - r.left : n.top - r.top, 37.85 * dpi / 25.4, 2) << i;
      }
    }
  }
}

// Film data for the negative strip cutter at 50 dpi (frames 47 x 70 at a
// pitch of 75, gaps of 4): a 70 x 260 mask, 0 around a strip of base 40 over
// columns 10..62 and rows 10..249; an exposure fills columns 13..59 of its
// rows with alternating columns of 200 and 100 (220 and 120 on a brighter
// row, 20 and 30 on a darker one). Behind each exposure the working image is
// red or flat gray, for the classifier.
struct Exposure {
  int top, bottom;
  int brighter, darker[2];  // a row and a range of rows, -1 for none
  bool red;
};

void StripData(const std::vector<Exposure>& exposures, pix::WorkingData* wd) {
  constexpr int kW = 70, kH = 260;
  wd->cw = kW, wd->ch = kH;
  wd->negative = true;
  wd->dpi = 50;
  wd->ppmm = pix::PixelsPerMm(50);
  ASSERT_TRUE(wd->mask.Allocate(kW * kH) && wd->image.Allocate(3 * kW * kH));
  ASSERT_TRUE(wd->first.Allocate(kH) && wd->last.Allocate(kH));
  for (int y = 0; y < kH; ++y) wd->first[y] = kW, wd->last[y] = -1;  // no row extents yet
  for (int y = 10; y <= 249; ++y)
    for (int x = 10; x <= 62; ++x) wd->mask[y * kW + x] = 40;
  for (const Exposure& e : exposures)
    for (int y = e.top; y <= e.bottom; ++y)
      for (int x = 13; x <= 59; ++x) {
        const bool even = (x - 13) % 2 == 0;
        const bool darker = y >= e.darker[0] && y <= e.darker[1];
        wd->mask[y * kW + x] = y == e.brighter ? (even ? 220 : 120) : darker ? (even ? 20 : 30) : (even ? 200 : 100);
        std::uint8_t* px = &wd->image[3 * (y * kW + x)];
        px[0] = e.red ? 200 : 128, px[1] = px[2] = e.red ? 40 : 128;
      }
}

// The strip is cut along its length from the darkest gaps when its trimmed
// length holds a pitch and two gaps, else from its brightest frame-length
// window; each frame is placed by the stronger of its refined edges, and
// classified with ADF_CLASSIFY over its own columns.
TEST(CutNegativeFrames, StripPhaseEdgesAndKinds) {
  using K = std::vector<std::uint8_t>;
  // exposures, classify, frames as the list holds them (the last cut
  // first), their kinds
  const struct {
    const char* what;
    std::vector<Exposure> exposures;
    bool classify;
    std::vector<ImageRect> frames;
    K kinds;
  } cases[] = {
      // Base after rows 99 (five rows) and 176 (three): the darkest four
      // rows are 101..104 from the top end (N, 91 rows from it) and
      // 100..103 from the bottom end (O, 146 rows from it), later windows
      // winning ties, so the phase is O - 4 - 70 = 29. The second frame's
      // brighter top row places it from the top; the darker rows 240..242
      // near the strip's end are no gap (three lines are no window of four).
      {"gaps",
       {{30, 99, -1, {-1, -1}, true}, {105, 176, 105, {-1, -1}, false}, {180, 249, -1, {240, 242}, true}},
       true,
       {{13, 180, 59, 249}, {13, 105, 59, 174}, {13, 30, 59, 99}},
       K{pixrec::ADK_COLOR, pixrec::ADK_LINEART, pixrec::ADK_COLOR}},
      {"gaps, unclassified",
       {{30, 99, -1, {-1, -1}, true}, {105, 176, 105, {-1, -1}, false}, {180, 249, -1, {240, 242}, true}},
       false,
       {{13, 180, 59, 249}, {13, 105, 59, 174}, {13, 30, 59, 99}},
       K{pixrec::ADK_COLOR, pixrec::ADK_COLOR, pixrec::ADK_COLOR}},
      // One exposure of 72 rows: the strip trimmed to it is too short for
      // the gaps, its brightest 70-row window starts at 61 (later windows
      // win ties), and the brighter bottom row places the frame from the
      // bottom; a brighter top row from the top.
      {"trimmed, bottom", {{60, 131, 131, {-1, -1}, false}}, true, {{13, 62, 59, 131}}, K{pixrec::ADK_LINEART}},
      {"trimmed, top", {{60, 131, 60, {-1, -1}, true}}, true, {{13, 60, 59, 129}}, K{pixrec::ADK_COLOR}},
  };
  for (const auto& c : cases) {
    pix::WorkingData wd;
    StripData(c.exposures, &wd);
    pix::RegionList candidates, frames;
    ASSERT_TRUE(candidates.Push(ImageRect{10, 10, 62, 249}, ImageRect{10, 10, 62, 249}, 0.0f, pixrec::ADK_COLOR));
    const std::uint8_t flags = pixrec::ADF_NEGATIVE | pixrec::ADF_FIND | (c.classify ? pixrec::ADF_CLASSIFY : 0);
    ASSERT_TRUE(pix::CutNegativeFrames(wd, candidates, flags, &frames)) << c.what;
    std::vector<ImageRect> got;
    K kinds;
    for (const auto* e = frames.head(); e != nullptr; e = e->next) got.push_back(Region(*e)), kinds.push_back(e->kind);
    ASSERT_EQ(got.size(), c.frames.size()) << c.what;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].left, c.frames[i].left) << c.what << " frame " << i;
      EXPECT_EQ(got[i].top, c.frames[i].top) << c.what << " frame " << i;
      EXPECT_EQ(got[i].right, c.frames[i].right) << c.what << " frame " << i;
      EXPECT_EQ(got[i].bottom, c.frames[i].bottom) << c.what << " frame " << i;
    }
    EXPECT_EQ(kinds, c.kinds) << c.what;
  }
}

TEST(AutoDetectInfoColor, MountedSlide) {
  const int dpi = 150;
  ImageRect picture{};
  const Picture p = region_test::MountedSlide(500, 500, dpi, &picture);
  const Found f = Detect(p.AsDib(), 0x23, nullptr, dpi);
  ASSERT_EQ(f.result, 1);
  const ImageRect r = Region(f.regions[0]);
  EXPECT_NEAR(r.right - r.left + 1, Mm(23.5, dpi), 2);
  EXPECT_NEAR(r.bottom - r.top + 1, Mm(35.4, dpi), 2);
  EXPECT_NEAR(r.left, picture.left, 2);
  EXPECT_NEAR(r.top, picture.top, 2);
}

TEST(AutoDetectInfoColor, NoMemoryFreesEverythingAndAnswersZero) {
  Picture p(320, 200);
  region_test::PaintPhoto(p, ImageRect{20, 20, 139, 119}, Content::kColour);
  region_test::PaintPhoto(p, ImageRect{180, 60, 299, 179}, Content::kGray);
  int failed = 0;
  bool succeeded = false;
  for (int n = 1; n < 100 && !succeeded; ++n) {
    mem::FailNth(mem::Kind::kHeap, n);
    const Found f = Detect(p.AsDib(), 0x0F);
    mem::FailNth(mem::Kind::kHeap, 0);
    succeeded = f.result == 2;
    if (succeeded) break;
    ++failed;
    EXPECT_EQ(f.result, 0) << n;
    EXPECT_TRUE(f.regions.empty()) << n;
  }
  EXPECT_TRUE(succeeded);
  EXPECT_GT(failed, 8);  // every allocation of the call was refused once
}

}  // namespace
