// The CIS curve, level tables and natural cubic spline curves.
#include "scanner/tonegrid/core/level_curve.h"

#include <algorithm>
#include <cmath>

namespace tonegrid {
namespace {

constexpr int kMaxCurvePoints = 256;

bool ChannelOk(std::int32_t channel) { return static_cast<std::uint32_t>(channel) <= 3; }

std::uint32_t Scale8(std::uint32_t v, std::uint32_t max) { return v * max / 255; }

// 8-bit points are held to 0..255 before scaling, so that the unsigned
// arithmetic never wraps.
std::uint32_t ScalePoint(std::int32_t v, std::uint32_t max) {
  return Scale8(static_cast<std::uint32_t>(std::clamp(v, 0, 255)), max);
}

// Slopes of the natural spline at the points (tridiagonal elimination).
void SplineSlopes(int n, const double* x, const double* y, double* m) {
  double c[kMaxCurvePoints], d[kMaxCurvePoints];
  const double h0 = x[1] - x[0];
  c[0] = 0.5;
  d[0] = 1.5 * (y[1] - y[0]) / h0;
  for (int i = 1; i < n; ++i) {
    double a, ci, di;
    if (i < n - 1) {
      const double hp = x[i] - x[i - 1], hn = x[i + 1] - x[i];
      const double lambda = hn / (hp + hn);
      a = lambda;
      ci = 1 - lambda;
      di = 3 * (lambda * (y[i] - y[i - 1]) / hp + (1 - lambda) * (y[i + 1] - y[i]) / hn);
    } else {
      a = 1;
      ci = 0;
      di = 3 * (y[i] - y[i - 1]) / (x[i] - x[i - 1]);
    }
    const double denom = 2 - a * c[i - 1];
    c[i] = ci / denom;
    d[i] = (di - a * d[i - 1]) / denom;
  }
  m[n - 1] = d[n - 1];
  for (int i = n - 2; i >= 0; --i) m[i] = d[i] - c[i] * m[i + 1];
}

void SplineTable(const TableSet& set, int n, const double* x, const double* y, std::uint16_t* table) {
  double m[kMaxCurvePoints];
  SplineSlopes(n, x, y, m);
  int k = 0;
  for (std::uint32_t j = 0; j <= set.max; ++j) {
    const double jj = j;
    if (jj < x[0]) {
      table[j] = ClampEntry(y[0], set.max);
      continue;
    }
    if (jj > x[n - 1]) {
      table[j] = ClampEntry(y[n - 1], set.max);
      continue;
    }
    while (k < n - 2 && jj > x[k + 1]) ++k;
    // On a point the curve is the point's y (the cubic reaches it only up
    // to rounding, which the truncation would turn into one level less).
    if (jj == x[k + 1]) {
      table[j] = ClampEntry(y[k + 1], set.max);
      continue;
    }
    const double t = jj - x[k], h = x[k + 1] - x[k];
    const double e = 2 * (y[k] - y[k + 1]) / (h * h * h) + (m[k] + m[k + 1]) / (h * h);
    const double f = 3 * (y[k + 1] - y[k]) / (h * h) - (2 * m[k] + m[k + 1]) / h;
    table[j] = ClampEntry(((e * t + f) * t + m[k]) * t + y[k], set.max);
  }
}

}  // namespace

void MakeCISTable(TableSet& set) {
  std::uint16_t* t = set.Table(kCis);
  const std::uint32_t max = set.max;
  const double mm = max;
  for (std::uint32_t i = 0; i <= max; ++i) {
    const float x = static_cast<float>(i / mm);
    double y;
    if (i / mm <= 0.04f)
      y = x * (15625.0f * x * x * x + 1.0f);
    else if (x <= 0.06f)
      y = std::pow(x - 0.04f, 2.0 / 3.0) + 0.08f;
    else
      y = std::pow(x, 2.0 / 3.0);
    t[i] = ClampEntry(mm * y, max);
  }
  t[0] = 0;
  t[max] = static_cast<std::uint16_t>(max);
  for (std::uint32_t j = 1; j < max; ++j) {
    const double b = t[j] / mm;
    const double y = b <= 0.3137255f ? (1.7254f * b + 0.4516f) * b : (2.5586f - 1.1959f * b) * b - 0.3627f;
    t[j] = ClampEntry(y * mm, max);
  }
}

bool MakeGroupLevel(TableSet& set, int group, const LevelArgs& args, std::int32_t channel, Units units) {
  std::uint32_t in0 = static_cast<std::uint16_t>(args.inputLow), in1 = static_cast<std::uint16_t>(args.inputHigh);
  std::uint32_t out0 = static_cast<std::uint16_t>(args.outputLow), out1 = static_cast<std::uint16_t>(args.outputHigh);
  if (!ChannelOk(channel) || !(args.gamma > 0)) return false;
  if (units == Units::kLevels8) {
    in0 = Scale8(in0, set.max);
    in1 = Scale8(in1, set.max);
    out0 = Scale8(out0, set.max);
    out1 = Scale8(out1, set.max);
  }
  if (in0 > in1) return false;
  std::uint16_t* t = set.Table(group + channel);
  const double inv = 1 / args.gamma;
  const double span = static_cast<double>(out1) - out0;
  for (std::uint32_t i = 0; i <= set.max; ++i) {
    double h = static_cast<double>(i) - in0;
    if (in0 != in1) h /= in1 - in0;
    const double m = h >= 0 ? std::pow(h, inv) : -std::pow(-h, inv);
    const double o = m * span + out0;
    t[i] = o <= 0 ? 0 : ClampEntry(o + 0.499, set.max);
  }
  return true;
}

bool CurveArgsAccepted(std::int32_t count, const ToneCurvePoint* points, std::int32_t channel) {
  const std::int16_t n = static_cast<std::int16_t>(count);
  return ChannelOk(channel) && points != nullptr && n >= 0 && n <= kMaxCurvePoints;
}

bool MakeGroupCurve(TableSet& set, int group, std::int32_t count, const ToneCurvePoint* points, std::int32_t channel,
                    Units units) {
  const std::int16_t n = static_cast<std::int16_t>(count);
  if (units == Units::kLevels8 && !CurveArgsAccepted(count, points, channel)) return false;
  if (!ChannelOk(channel) || n < 0 || n > kMaxCurvePoints) return false;
  if (n >= 2 && points == nullptr) return false;
  std::uint16_t* table = set.Table(group + channel);
  double x[kMaxCurvePoints], y[kMaxCurvePoints];
  bool rising = n >= 2;
  for (int i = 0; i < n; ++i) {
    if (units == Units::kLevels8) {
      x[i] = ScalePoint(points[i].x, set.max);
      y[i] = ScalePoint(points[i].y, set.max);
    } else {
      x[i] = points[i].x;
      y[i] = points[i].y;
    }
    if (i > 0 && !(x[i] > x[i - 1])) rising = false;
  }
  if (rising)
    SplineTable(set, n, x, y, table);
  else
    FillIdentity(table, set.entries);
  return true;
}

}  // namespace tonegrid
