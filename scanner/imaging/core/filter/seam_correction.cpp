// Seam correction: joint windows from the image's place on the sensor, the
// six-line classifier of each joint and the blending of its class.
#include "scanner/imaging/core/filter/seam_correction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "scanner/imaging/core/filter/filter_internal.h"
#include "shared/image_process_info.h"

namespace pix {
namespace {

constexpr std::int64_t kFirstJoint = 223;
constexpr std::int64_t kJointPitch = 234;
constexpr std::int64_t kLastJoint = kFirstJoint + kJointPitch * (kSensorJoints - 1);  // 2329

// Differences beyond these are edges of the picture, not seams.
constexpr int kFlat = 20;
constexpr int kSmooth = 10;
constexpr int kSteep = 30;
constexpr int kStep = 80;

// The window of one joint on the lines around memory line r: w(dy, i) is
// window column i of line r + dy, channel `channel`.
struct Window {
  std::uint8_t* at;  // window column 0 of line r, channel 0
  std::int64_t stride;
  int channels;

  std::uint8_t& operator()(int dy, int i, int channel = 0) const { return at[dy * stride + i * channels + channel]; }
  int v(int dy, int i) const { return (*this)(dy, i); }
};

SeamClass Classify(const Window& w) {
  if (std::abs(w.v(0, 1) - w.v(0, 2)) + std::abs(w.v(0, 2) - w.v(0, 3)) < kFlat) {
    const int step = (w.v(0, 4) + w.v(0, 5) - w.v(0, 2) - w.v(0, 3)) / 2;
    return std::abs(step) <= kStep ? SEAM_ACROSS : SEAM_NONE;
  }
  if ((std::abs(w.v(0, 4) - w.v(1, 4)) + std::abs(w.v(1, 4) - w.v(2, 4))) / 2 < kSmooth) return SEAM_NONE;
  const int d1 = (std::abs(w.v(-3, 6) - w.v(-2, 5)) + std::abs(w.v(-2, 5) - w.v(-1, 4))) / 2;
  const int d2 = (std::abs(w.v(0, 4) - w.v(1, 5)) + std::abs(w.v(1, 5) - w.v(2, 6))) / 2;
  if (d2 > d1) {
    if (d1 > kSteep) return SEAM_NONE;
    const int v = (w.v(-1, 4) + w.v(-2, 5) - w.v(0, 3) - w.v(1, 2)) / 2;
    return std::abs(v) <= kStep ? SEAM_RISING : SEAM_NONE;
  }
  if (d2 > kSteep) return SEAM_NONE;
  return std::abs(w.v(0, 4) - w.v(-1, 3)) <= kStep ? SEAM_FALLING : SEAM_NONE;
}

// One pair of a class: window cells (line, column) of p and q and the divisor.
struct Pair {
  int pLine, pColumn, qLine, qColumn, divisor;
};

// Pairs by class, the first pair giving the difference d = q - p; then the
// pairs added at 100 and at 200 dpi.
constexpr Pair kAcross[4] = {{0, 3, 0, 4, 3}, {0, 2, 0, 5, 4}, {0, 1, 0, 6, 5}, {0, 0, 0, 7, 6}};
constexpr Pair kRising[3] = {{0, 3, -1, 4, 3}, {1, 2, -2, 5, 4}, {2, 1, -3, 6, 5}};
constexpr Pair kFalling[3] = {{-1, 3, 0, 4, 3}, {-2, 2, 1, 5, 4}, {-3, 1, 2, 6, 5}};

void Blend(const Window& w, const Pair* pairs, int count) {
  for (int ch = 0; ch < w.channels; ++ch) {
    const int d = w(pairs[0].qLine, pairs[0].qColumn, ch) - w(pairs[0].pLine, pairs[0].pColumn, ch);
    for (int i = 0; i < count; ++i) {
      const Pair& pr = pairs[i];
      const int t = d / pr.divisor;
      std::uint8_t& p = w(pr.pLine, pr.pColumn, ch);
      std::uint8_t& q = w(pr.qLine, pr.qColumn, ch);
      p = static_cast<std::uint8_t>(std::clamp(p + t, 0, 255));
      q = static_cast<std::uint8_t>(std::clamp(q - t, 0, 255));
    }
  }
}

void Correct(const Window& w, SeamClass cls, std::uint16_t resolution) {
  const int more = resolution >= 200 ? 2 : resolution >= 100 ? 1 : 0;
  switch (cls) {
    case SEAM_ACROSS:
      Blend(w, kAcross, 2 + more);
      break;
    case SEAM_RISING:
      Blend(w, kRising, 1 + more);
      break;
    case SEAM_FALLING:
      Blend(w, kFalling, 1 + more);
      break;
    default:
      break;
  }
}

}  // namespace

int FindSensorSeams(std::int64_t first, std::int64_t last, std::uint16_t resolution,
                    std::int64_t windows[kSensorJoints]) {
  if (resolution == 0 || first < 0 || last < first) return 0;
  const std::int64_t res = resolution;
  const std::int64_t sA = first * res / 300, sB = last * res / 300;
  if (sB <= 3 || sA + 3 >= sB - 3) return 0;
  const auto p1 = static_cast<std::int64_t>(std::ceil(static_cast<double>(sA + 3) * 300 / res));
  const auto p2 = static_cast<std::int64_t>(std::ceil(static_cast<double>(sB - 3) * 300 / res));
  const std::int64_t firstJoint = p1 <= kFirstJoint ? kFirstJoint : kJointPitch * ((p1 + 10) / kJointPitch) + kFirstJoint;
  if (firstJoint > p2) return 0;
  std::int64_t lastJoint = kLastJoint;
  while (lastJoint > p2 && lastJoint > 0) lastJoint = lastJoint >= kFirstJoint + kJointPitch ? lastJoint - kJointPitch : 0;
  if (lastJoint < p1) return 0;
  const int count = static_cast<int>((lastJoint - firstJoint) / kJointPitch + 1);
  for (int i = 0; i < count; ++i) windows[i] = (firstJoint + kJointPitch * i) * res / 300 - sA - 3;
  return count;
}

std::uint8_t EraseImageShift(const std::uint8_t* src, std::uint8_t* dst, std::uint32_t bytesPerLine,
                             std::uint32_t width, std::uint32_t lines, std::uint32_t startX, std::uint32_t spanX,
                             std::uint16_t resolution, int channels) {
  if (src == nullptr || dst == nullptr) return pixrec::IPR_NULL_POINTER;
  const std::uint64_t bytes = std::uint64_t{bytesPerLine} * lines;
  if (bytes > SIZE_MAX) return pixrec::IPR_BAD_SIZE;
  if (src != dst) std::memmove(dst, src, static_cast<std::size_t>(bytes));
  if (!(bytesPerLine > 24 && lines > 6 && width > 8) || spanX == 0) return pixrec::IPR_OK;
  std::int64_t windows[kSensorJoints];
  const int found = FindSensorSeams(startX, std::int64_t{startX} + spanX - 1, resolution, windows);
  // Only windows wholly inside the line's pixels are corrected.
  const std::int64_t columns = std::min<std::int64_t>(width, bytesPerLine / channels);
  int count = 0;
  for (int i = 0; i < found; ++i) {
    if (windows[i] >= 0 && windows[i] + 7 < columns) windows[count++] = windows[i];
  }
  for (std::uint32_t r = 3; r + 4 <= lines; ++r) {
    std::uint8_t* line = dst + std::size_t{r} * bytesPerLine;
    for (int i = 0; i < count; ++i) {
      const Window w{line + windows[i] * channels, bytesPerLine, channels};
      Correct(w, Classify(w), resolution);
    }
  }
  return pixrec::IPR_OK;
}

}  // namespace pix
