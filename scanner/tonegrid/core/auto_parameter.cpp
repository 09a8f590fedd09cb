// GetAutoParameter over a converted copy of the image.
#include "scanner/tonegrid/core/auto_parameter.h"

#include <algorithm>
#include <cstring>

#include "scanner/tonegrid/core/histograms.h"
#include "scanner/tonegrid/core/lut3d.h"
#include "scanner/tonegrid/core/make_tone_grid.h"
#include "scanner/tonegrid/core/read_out.h"
#include "scanner/tonegrid/core/table_files.h"

namespace tonegrid {
namespace {

// Works out settings by converting a private copy of the image through the record's own tables and
// reading the resulting histograms. GetAutoParameter checks its input, saves the record and map
// histogram, runs one mode on a Job, and then puts back what was only changed for measuring. The
// Job refers to the caller's record, so a mode must neutralise fields before MeasureConverted and
// store its answers afterwards.
constexpr double kClipShare = 0.02;
// Input 0..255 onto output 0..255 with gamma 1, which changes nothing.
constexpr ToneLevelRecord kNeutralLevel = {0, 255, 0, 255, 1.0f};

struct Job {
  TableSet& set;
  ToneSettings& s;
  pixrec::ImageView copy;
  std::uint8_t* pixels;
  const ImageRect* rect;

  // The record's tables made from the copy, the copy converted through them
  // and its map histogram counted.
  void MeasureConverted() {
    // The tables are made while the copy still holds the original pixels; the conversion then
    // overwrites it in place, so this can run only once per copy.
    MakeToneGrid(set, copy, rect, s);
    copy.bottomUp = s.bottomUp == 1;
    ConvertImage8(set, pixels, copy.bytesPerLine, copy.width, copy.height, s.bottomUp == 1 ? 1 : 0);
    StatistMapHistogram(set, copy, rect, true);
  }
};

void SumColours(const TableSet& set, std::uint32_t out[256]) {
  for (int i = 0; i < 256; ++i) out[i] = set.mapHistogram[0][i] + set.mapHistogram[1][i] + set.mapHistogram[2][i];
}

double Limit100(double v) { return std::clamp(v, -100.0, 100.0); }

// Both values are zeroed first so that old settings do not affect the measurement. Clip points 40
// and 200 give brightness 128 - 120 = 8 and contrast (1 - 160/255) x 100, about 37.3.
void BrightContrast(Job& job, std::uint32_t* result) {
  job.s.brightness = 0;
  job.s.contrast = 0;
  job.MeasureConverted();
  std::uint32_t lum[256];
  SumColours(job.set, lum);
  if (result != nullptr) std::memcpy(result, lum, sizeof lum);
  const ClipPoints clip = HistogramClipPoints(lum, kClipShare);
  job.s.brightness = Limit100(128 - (clip.low + clip.high) / 2);
  job.s.contrast = Limit100((1 - (clip.high - clip.low) / 255.0) * 100);
}

// Integer mean level of entries first..last; false when they hold no counts.
bool MeanLevel(const std::uint32_t* h, int first, int last, int* mean) {
  std::uint64_t n = 0, sum = 0;
  for (int i = first; i <= last; ++i) {
    n += h[i];
    sum += static_cast<std::uint64_t>(h[i]) * static_cast<std::uint64_t>(i);
  }
  // Prevents a division by zero and tells the caller that this side is empty.
  if (n == 0) return false;
  *mean = static_cast<int>(sum / n);
  return true;
}

// The level between the clip points that the means of the two sides agree on.
int Threshold(const std::uint32_t* h) {
  ClipPoints clip = HistogramClipPoints(h, kClipShare);
  if (clip.low + clip.high < 2) return 0;
  // In a wide range the extreme levels are left out of the means; a range of 10 or less is kept
  // whole.
  if (clip.high - clip.low > 10) {
    clip.low = std::max(clip.low, 5);
    clip.high = std::min(clip.high, 250);
  }
  int t = (clip.low + clip.high) / 2;
  // Clip points 20 and 220 start at 120; side means of 50 and 170 move it to 110, and so on until
  // it settles. An empty side ends the search with the last level, and 100 rounds is the limit.
  for (int round = 0; round < 100; ++round) {
    int a, b;
    if (!MeanLevel(h, clip.low, t, &a) || !MeanLevel(h, t + 1, clip.high, &b)) break;
    const int next = (a + b) / 2;
    if (next == t) break;
    t = next;
  }
  return t;
}

void ThresholdMode(Job& job, std::uint32_t* result) {
  job.MeasureConverted();
  const std::uint32_t* green = job.set.mapHistogram[1];
  if (result != nullptr) std::memcpy(result, green, 256 * sizeof *green);
  job.s.threshold = static_cast<std::uint8_t>(Threshold(green));
}

// Tables of the user's colour chain (after the levels) read as bytes.
struct UserBytes {
  std::uint8_t curve[4][256], balance[3][256], adjust[3][256], bc[256];
};

UserBytes ReadUserBytes(const TableSet& set) {
  UserBytes u;
  for (int c = 0; c < 4; ++c) TableToBytes(set, set.Table(kCurve + c), u.curve[c]);
  for (int c = 0; c < 3; ++c) {
    TableToBytes(set, set.Table(kBalance + c), u.balance[c]);
    TableToBytes(set, set.Table(kAdjust + c), u.adjust[c]);
  }
  TableToBytes(set, set.Table(kBrightContrast), u.bc);
  return u;
}

// The zeroed curve already has (0, 0) as its first point, so adding (255, 255) makes a straight
// line.
void ClearAdjustments(ToneSettings& s) {
  for (ToneLevelRecord& l : s.levels) l = kNeutralLevel;
  for (ToneCurveRecord& c : s.curves) {
    std::memset(&c, 0, sizeof c);
    c.pointCount = 2;
    c.points[1] = {255, 255};
  }
  s.brightness = s.contrast = s.hue = s.saturation = 0;
  s.lightness = 0.5;
  std::memset(s.balance, 0, sizeof s.balance);
}

// The level record that maps the channel's measured range onto the range
// where the user's chain after the levels still changes.
ToneLevelRecord ChannelLevels(const UserBytes& u, int c, const std::uint32_t* histogram, float gamma) {
  std::uint8_t q[256];
  // Applies the chain in order: channel curve, master curve, balance, adjust, then brightness and
  // contrast.
  for (int j = 0; j < 256; ++j) q[j] = u.bc[u.adjust[c][u.balance[c][u.curve[kMaster][u.curve[c][j]]]]];
  ClipPoints in = HistogramClipPoints(histogram, kClipShare);
  // Widens a range that is nearly a single level: 100..100 becomes 98..102, while 0..0 can only
  // grow upwards, to 0..2.
  if (in.high - in.low < 2) {
    if (in.high < 253) in.high += 2;
    if (in.low >= 3) in.low -= 2;
  }
  // If q is flat up to 20 and again from 230, the output range is 20..230. A constant chain keeps
  // 0..255.
  int outLow = 0, outHigh = 255;
  for (int j = 0; j < 255; ++j)
    if (q[j] != q[j + 1]) {
      outLow = j;
      break;
    }
  for (int j = 255; j >= 1; --j)
    if (q[j] != q[j - 1]) {
      outHigh = j;
      break;
    }
  return {static_cast<std::uint16_t>(in.low), static_cast<std::uint16_t>(in.high), static_cast<std::uint16_t>(outLow),
          static_cast<std::uint16_t>(outHigh), gamma};
}

void LevelsMode(Job& job, const ToneSettings& saved, std::uint32_t* result) {
  // The user's chain must be read from tables made with the full record, before ClearAdjustments
  // removes it.
  MakeToneGrid(job.set, job.copy, job.rect, job.s);
  const UserBytes user = ReadUserBytes(job.set);
  ClearAdjustments(job.s);
  job.MeasureConverted();
  std::uint32_t histograms[4][256];
  std::memcpy(histograms, job.set.mapHistogram, 3 * sizeof histograms[0]);
  SumColours(job.set, histograms[3]);
  if (result != nullptr) std::memcpy(result, histograms, sizeof histograms);
  // Brings back everything that was cleared, so that only the levels differ; each channel keeps
  // its gamma and the master level becomes neutral.
  job.s = saved;
  for (int c = 0; c < 3; ++c) job.s.levels[c] = ChannelLevels(user, c, histograms[c], saved.levels[c].gamma);
  job.s.levels[kMaster] = kNeutralLevel;
}

}  // namespace

std::int32_t GetAutoParameter(TableSet& set, ToneSettings* settings, std::int32_t mode, const std::uint8_t* image,
                              std::int32_t bytesPerLine, std::int32_t width, std::int32_t height,
                              const ImageRect* rect, std::uint32_t* result) {
  if (image == nullptr || settings == nullptr || settings->channelMode != 2 || width <= 0 || height <= 0) return 0;
  // Width 5 needs (15 + 3) rounded down to 16 bytes. The 64-bit arithmetic keeps a large width
  // from overflowing.
  if (static_cast<std::int64_t>(bytesPerLine) != ((3 * static_cast<std::int64_t>(width) + 3) & ~std::int64_t{3}))
    return 0;
  if (mode < 0 || mode > 2) return 0;
  HeapBytes bytes;
  const std::size_t size = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(height);
  if (!bytes.Allocate(size)) return 0;
  std::memcpy(bytes.data(), image, size);
  std::uint32_t savedMap[4][256];
  std::memcpy(savedMap, set.mapHistogram, sizeof savedMap);
  ToneSettings& s = *settings;
  const ToneSettings saved = s;
  // Switched off for the measurement only; both are restored after the mode has run.
  s.deviceTables = 0;
  s.invert = 0;
  Job job{set, s, pixrec::ImageView{bytes.data(), bytesPerLine, width, height, s.bottomUp == 1}, bytes.data(), rect};
  if (mode == 1)
    BrightContrast(job, result);
  else if (mode == 2)
    ThresholdMode(job, result);
  else
    LevelsMode(job, saved, result);
  s.deviceTables = saved.deviceTables;
  s.invert = saved.invert;
  std::memcpy(set.mapHistogram, savedMap, sizeof savedMap);
  return 1;
}

}  // namespace tonegrid
