// Colour enhancement: hue, saturation and lightness; the saturation table
// and its generator's test tables; the denoising of one line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "scanner/imaging/core/tone/colour_enhance.h"
#include "scanner/imaging/core/tone/tone_internal.h"
#include "shared/image_process_info.h"
#include "shared/memory.h"
#include "tools/satgen/satgen.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using pixrec::IPR_BAD_PARAM;
using pixrec::IPR_BAD_SIZE;
using pixrec::IPR_NULL_POINTER;
using pixrec::IPR_OK;

// Runs a single pixel in place, with source and destination the same buffer. The pixel is passed
// by value, so the caller's case data stays intact for the failure message.
Bytes Shifted(Bytes pixel, float hue, float saturation, float lightness, std::uint8_t order = 0) {
  EXPECT_EQ(pix::HueSaturation(pixel.data(), pixel.data(), 3, 1, 1, hue, saturation, lightness, order), IPR_OK);
  return pixel;
}

// Hue 0.5 on red 200, 0, 0 adds 3 sextants: in sector 3 red takes lo and green and blue reach 200.
// Gray 100 turns red only at full saturation, because there delta is set to the sum, 200, with hue
// 0; at 0.9 delta is 0 x 128 / 13 and stays 0. Saturation 3 equals 1 through the clamp.
TEST(HueSaturation, TurnsHueAndScalesSaturationAndLightness) {
  // pixel, hue, saturation, lightness, expected
  const struct {
    Bytes in;
    float hue, saturation, lightness;
    Bytes out;
  } cases[] = {
      {{200, 0, 0}, 0.5f, 0, 0, {0, 200, 200}},
      {{200, 0, 0}, 1.0f / 3, 0, 0, {0, 200, 0}},
      {{200, 0, 0}, -0.5f, 0, 0, {0, 200, 200}},
      {{200, 0, 0}, 2.5f, 0, 0, {0, 200, 200}},
      {{200, 0, 0}, 0, -1, 0, {100, 100, 100}},
      {{150, 100, 100}, 0, 1, 0, {250, 0, 0}},
      {{150, 100, 100}, 0, 3, 0, {250, 0, 0}},
      {{100, 100, 100}, 0, 1, 0, {200, 0, 0}},
      {{100, 100, 100}, 0.3f, 0.9f, 0, {100, 100, 100}},
      {{12, 200, 77}, 0, 0, 1, {255, 255, 255}},
      {{12, 200, 77}, 0.2f, 0.5f, -1, {0, 0, 0}},
      // IEEE double hue arithmetic: (23/133 + 4 - 4) x 133 falls just below 23.
      {{200, 100, 50}, 0, 0, 0, {200, 100, 50}},
      {{80, 57, 190}, 0, 0, 0, {79, 57, 190}},
      {{240, 126, 194}, 0, 0, 0, {240, 126, 195}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Shifted(c.in, c.hue, c.saturation, c.lightness), c.out)
        << int(c.in[0]) << "," << int(c.in[1]) << "," << int(c.in[2]) << " hue " << c.hue << " sat " << c.saturation
        << " light " << c.lightness;
  }
  // Order 1: blue, green, red bytes; 0, 0, 200 is the red pixel.
  EXPECT_EQ(Shifted({0, 0, 200}, 0.5f, 0, 0, 1), (Bytes{200, 200, 0}));
}

// All refusals run on the same buffer of sevens, so a write before any of the returns would show
// in the final comparison. The closing check uses a float too large to have a fractional part, so
// 1e30 folds to hue 0 and leaves red as it was.
TEST(HueSaturation, RefusesBeforeWritingAnything) {
  Bytes img(12, 7);
  EXPECT_EQ(pix::HueSaturation(img.data(), nullptr, 6, 2, 2, 0, 0, 0, 0), IPR_NULL_POINTER);
  EXPECT_EQ(pix::HueSaturation(img.data(), img.data(), 0, 2, 2, 0, 0, 0, 0), IPR_BAD_SIZE);
  EXPECT_EQ(pix::HueSaturation(img.data(), img.data(), 6, 0, 2, 0, 0, 0, 0), IPR_BAD_SIZE);
  for (float bad : {NAN, INFINITY, -INFINITY}) {
    EXPECT_EQ(pix::HueSaturation(img.data(), img.data(), 6, 2, 2, bad, 0, 0, 0), IPR_BAD_PARAM);
    EXPECT_EQ(pix::HueSaturation(img.data(), img.data(), 6, 2, 2, 0, bad, 0, 0), IPR_BAD_PARAM);
    EXPECT_EQ(pix::HueSaturation(img.data(), img.data(), 6, 2, 2, 0, 0, bad, 0), IPR_BAD_PARAM);
  }
  EXPECT_EQ(pix::HueSaturation(img.data(), img.data(), 5, 2, 2, 0.5f, 0, 0, 0), IPR_BAD_PARAM);  // 2 pixels need 6
  EXPECT_EQ(img, Bytes(12, 7));
  // Huge hues fold in one step.
  EXPECT_EQ(Shifted({200, 0, 0}, 1e30f, 0, 0), (Bytes{200, 0, 0}));
}

TEST(SaturationLookup, InterpolatesAlongTheDiagonalPerByte) {
  // Everything but four entries is zero, so plane 2 must give 0 and a lookup at a wrong grid point
  // shows up at once.
  Bytes table(pix::kSatTableBytes, 0);
  // Grid point (12, 12, 12) and the one beyond it, plane 0: 100 -> 120; plane 1: 120 -> 100.
  const std::uint32_t at = 12 * 1089 + 12 * 33 + 12;
  table[at] = 100;
  table[at + pix::kSatDiagonalStep] = 120;
  table[pix::kSatPlaneBytes + at] = 120;
  table[pix::kSatPlaneBytes + at + pix::kSatDiagonalStep] = 100;
  // 12 x 8 + 7 = 103 lies in cell 12 with fraction 7. The third byte has the same cell but
  // fraction 0.
  std::uint8_t pixel[3] = {12 * 8 + 7, 12 * 8 + 7, 12 * 8};
  pix::SaturationLookup(table.data(), pixel);
  // 20 x 7 / 8 is 17.5, cut to 17, hence 117.
  EXPECT_EQ(pixel[0], 117);
  // The falling plane gives -140 / 8, which integer division cuts toward zero to -17, hence 103;
  // rounding down would give 102.
  EXPECT_EQ(pixel[1], 103);
  EXPECT_EQ(pixel[2], 0);
}

// The rotated case tells the axes apart: plane 0 returns input channel 2, plane 1 channel 0 and
// plane 2 channel 1. Its inputs are multiples of 8, so no interpolation blurs the result. White
// comes back from the identity table as 254 because fraction 7 never quite reaches the last grid
// point: from 248 toward 255 it adds 49 / 8 = 6.
TEST(SaturationLookup, GeneratedTestTablesShowPlaneAndAxisOrder) {
  const Bytes identity = satgen::BuildTable(satgen::Mode::kAxisIdentity);
  const Bytes constant = satgen::BuildTable(satgen::Mode::kConstantPlanes);
  const Bytes rotated = satgen::BuildTable(satgen::Mode::kAsymmetric);
  // table, pixel in, pixel out
  const struct {
    const Bytes* table;
    Bytes in, out;
  } cases[] = {
      {&identity, {100, 150, 200}, {100, 150, 200}}, {&identity, {255, 255, 255}, {254, 254, 254}},
      {&identity, {0, 7, 8}, {0, 7, 8}},             {&constant, {9, 99, 199}, {0, 128, 255}},
      {&rotated, {8, 64, 248}, {248, 8, 64}},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(c.table->size(), pix::kSatTableBytes);
    Bytes image = c.in;
    // The filler bytes reveal a write past the single pixel; `image[3]` is the first one after it.
    image.resize(8, 0x5A);  // one pixel, padding to 8 bytes
    pix::EnhanceSaturation(c.table->data(), image.data(), 8, 1, 1);
    EXPECT_EQ(Bytes(image.begin(), image.begin() + 3), c.out) << int(c.in[0]) << "," << int(c.in[1]);
    EXPECT_EQ(image[3], 0x5A);
  }
  // The plausible table boosts saturation mildly and keeps grays.
  const Bytes plausible = satgen::BuildTable(satgen::Mode::kPlausible);
  std::uint8_t gray[3] = {128, 128, 128}, tint[3] = {160, 128, 96};
  pix::SaturationLookup(plausible.data(), gray);
  pix::SaturationLookup(plausible.data(), tint);
  EXPECT_EQ(Bytes(gray, gray + 3), (Bytes{128, 128, 128}));
  // Red must rise and blue must fall, each by less than 10, which pins the direction and the
  // mildness without fixing exact bytes.
  EXPECT_TRUE(tint[0] > 160 && tint[0] < 170 && tint[2] < 96 && tint[2] > 86) << int(tint[0]) << " " << int(tint[2]);
  // The reading test below depends on this table being exactly one byte short.
  EXPECT_EQ(satgen::BuildTable(satgen::Mode::kShort).size(), pix::kSatTableBytes - 1);
}

// A file's bytes handed out a few at a time.
class Chunks final : public pix::TableSource {
 public:
  // Keeps a reference to the bytes, so the vector must outlive this object.
  Chunks(const Bytes& bytes, std::size_t chunk) : bytes_(bytes), chunk_(chunk) {}
  std::size_t Read(std::uint8_t* out, std::size_t size) override {
    // Once all bytes are handed out the remainder is 0 and so is n, which ReadSaturationTable
    // takes as the end of the data. n never exceeds the remainder, so the subtraction cannot wrap.
    const std::size_t n = std::min({size, chunk_, bytes_.size() - at_});
    std::memcpy(out, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }

 private:
  const Bytes& bytes_;
  std::size_t chunk_, at_ = 0;
};

TEST(ReadSaturationTable, WholeOnlyWhenEveryByteArrived) {
  const Bytes whole = satgen::BuildTable(satgen::Mode::kPlausible);
  const Bytes shortFile = satgen::BuildTable(satgen::Mode::kShort);
  Bytes table(pix::kSatTableBytes);
  // Pieces of 4096 are smaller than the table, so success requires joining several reads at the
  // right offsets.
  Chunks inPieces(whole, 4096);
  EXPECT_TRUE(pix::ReadSaturationTable(inPieces, table.data()));
  EXPECT_EQ(table, whole);
  // The last read returns 0 with one byte still wanted, so the result must be false although
  // nearly all of the table arrived.
  Chunks truncated(shortFile, 50000);
  EXPECT_FALSE(pix::ReadSaturationTable(truncated, table.data()));
}

// DenoiseRow takes its length in pixels, so the byte count is divided by 3 for kind 2, the
// interleaved colour line, and used as it is otherwise.
Bytes Denoised(Bytes line, std::uint8_t kind) {
  EXPECT_TRUE(pix::DenoiseRow(line.data(), static_cast<std::uint32_t>(line.size() / (kind == 2 ? 3 : 1)), kind));
  return line;
}

Bytes Repeat(const Bytes& part, int times) {
  Bytes out;
  for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
  return out;
}

// The expected lines fit work in whole groups of 8 pixels: 16 change throughout, 12 only in the
// first 8, and 7 not at all. The ripple 10, 12, 11, 13 flattens to 11, 11, 12, 12, while the step
// from 0 to 255 stays in place with no value moving by more than 2.
TEST(DenoiseRow, ClearsSmallDetailAndKeepsEdges) {
  // line, kind, expected
  const struct {
    Bytes in;
    Bytes out;
  } gray[] = {
      {Bytes(16, 100), Bytes(16, 100)},
      {Repeat({10, 12, 11, 13}, 4), Repeat({11, 11, 12, 12}, 4)},
      {Repeat({0, 0, 0, 0, 255, 255, 255, 255}, 2), Repeat({0, 2, 2, 0, 255, 253, 253, 255}, 2)},
      {{3, 90, 200, 17, 250, 1, 99}, {3, 90, 200, 17, 250, 1, 99}},  // 7 pixels
  };
  for (const auto& c : gray) EXPECT_EQ(Denoised(c.in, 1), c.out) << c.in.size();

  // 12 pixels: only the first 8 are touched.
  Bytes twelve = {10, 12, 11, 13, 10, 12, 11, 13, 10, 12, 11, 13};
  const Bytes after = Denoised(twelve, 1);
  EXPECT_EQ(Bytes(after.begin() + 8, after.end()), Bytes(twelve.begin() + 8, twelve.end()));
  // Without this check a function that did nothing would also pass the comparison of the last four
  // pixels.
  EXPECT_NE(Bytes(after.begin(), after.begin() + 8), Bytes(twelve.begin(), twelve.begin() + 8));

  // Colour: each channel alone, so three different gray lines interleaved
  // come back as their gray results.
  const Bytes a = Repeat({10, 12, 11, 13}, 4), b = Repeat({0, 0, 0, 0, 255, 255, 255, 255}, 2), c = Bytes(16, 100);
  Bytes mixed;
  for (int i = 0; i < 16; ++i) mixed.insert(mixed.end(), {a[i], b[i], c[i]});
  const Bytes out = Denoised(mixed, 2);
  const Bytes da = Denoised(a, 1), db = Denoised(b, 1);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(out[3 * i], da[i]) << i;
    EXPECT_EQ(out[3 * i + 1], db[i]) << i;
    // The constant channel sits beside a ripple and a hard step, so any mixing between channels
    // would move it off 100.
    EXPECT_EQ(out[3 * i + 2], 100) << i;
  }
  // Other kinds leave the line alone; no memory leaves it alone too.
  EXPECT_EQ(Denoised(a, 3), a);
  Bytes kept = a;
  // `kept` is copied before the failure is set, and the count returns to 0 right after the call,
  // so only DenoiseRow runs under it. The line must come back unchanged along with the false
  // result.
  mem::FailNth(mem::Kind::kHeap, 1);
  EXPECT_FALSE(pix::DenoiseRow(kept.data(), 16, 1));
  mem::FailNth(mem::Kind::kHeap, 0);
  EXPECT_EQ(kept, a);
}

}  // namespace
