// The CIS curve, level tables and natural cubic spline curves.
#include "scanner/tonegrid/core/level_curve.h"

#include <algorithm>
#include <cmath>

namespace tonegrid {
namespace {

constexpr int kMaxCurvePoints = SplineCurve::kMaxPoints;

// The unsigned cast turns negative channels into huge values, so one comparison rejects both ends.
bool ChannelOk(std::int32_t channel) { return static_cast<std::uint32_t>(channel) <= 3; }

// Truncates: 128 with max 4095 gives 524160 / 255 = 2055. Even 65535 x 65535 fits in 32 bits, so
// unsigned 16-bit level arguments do not wrap for a max up to 65535.
std::uint32_t Scale8(std::uint32_t v, std::uint32_t max) { return v * max / 255; }

// 8-bit points are held to 0..255 before scaling, so that the unsigned
// arithmetic never wraps.
std::uint32_t ScalePoint(std::int32_t v, std::uint32_t max) {
  return Scale8(static_cast<std::uint32_t>(std::clamp(v, 0, 255)), max);
}

// Slopes of the natural spline at the points (tridiagonal elimination).
void SplineSlopes(int n, const double* x, const double* y, double* m) {
  // Forward elimination reduces each row to m[i] + c[i] x m[i + 1] = d[i]; the loop at the end
  // substitutes backwards from the last point. It needs two or more points and strictly rising x,
  // because the x differences are divisors.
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
    // c stays below 1 and a is at most 1, so this divisor stays above 1.
    const double denom = 2 - a * c[i - 1];
    c[i] = ci / denom;
    d[i] = (di - a * d[i - 1]) / denom;
  }
  m[n - 1] = d[n - 1];
  for (int i = n - 2; i >= 0; --i) m[i] = d[i] - c[i] * m[i + 1];
}

// Value of segment k (points k and k + 1) at j, or the point's y on a point.
double SegmentAt(const SplineCurve& c, int k, double j) {
  // On a point the curve is the point's y (the cubic reaches it only up to
  // rounding, which the truncation would turn into one level less).
  if (j == c.x[k + 1]) return c.y[k + 1];
  // A cubic in the distance t from point k, matching y and slope at both ends. For the two points
  // (0, 0) and (10, 100) both slopes are 10, e and f vanish, and t = 3 gives 30.
  const double t = j - c.x[k], h = c.x[k + 1] - c.x[k];
  const double e = 2 * (c.y[k] - c.y[k + 1]) / (h * h * h) + (c.slope[k] + c.slope[k + 1]) / (h * h);
  const double f = 3 * (c.y[k + 1] - c.y[k]) / (h * h) - (2 * c.slope[k] + c.slope[k + 1]) / h;
  return ((e * t + f) * t + c.slope[k]) * t + c.y[k];
}

}  // namespace

void MakeCISTable(TableSet& set) {
  std::uint16_t* t = set.Table(kCis);
  const std::uint32_t max = set.max;
  const double mm = max;
  for (std::uint32_t i = 0; i <= max; ++i) {
    const float x = static_cast<float>(i / mm);
    double y;
    // At 0.04 this piece gives 0.04 x (15625 x 0.000064 + 1) = 0.08, where the next one starts.
    // Quotients above the limit cannot round to a float below it, so the next pow never gets a
    // negative base.
    if (i / mm <= 0.04f)
      y = x * (15625.0f * x * x * x + 1.0f);
    else if (x <= 0.06f)
      y = std::pow(x - 0.04f, 2.0 / 3.0) + 0.08f;
    else
      y = std::pow(x, 2.0 / 3.0);
    t[i] = ClampEntry(mm * y, max);
  }
  // Both ends are pinned, and the second pass below leaves them out.
  t[0] = 0;
  t[max] = static_cast<std::uint16_t>(max);
  // The second pass reshapes the first pass's result in place, which works because each entry
  // depends only on its own old value.
  for (std::uint32_t j = 1; j < max; ++j) {
    const double b = t[j] / mm;
    const double y = b <= 0.3137255f ? (1.7254f * b + 0.4516f) * b : (2.5586f - 1.1959f * b) * b - 0.3627f;
    t[j] = ClampEntry(y * mm, max);
  }
}

std::uint16_t LevelLine::At(std::uint32_t i) const {
  // With equal input ends h stays the plain distance, avoiding a division by zero: entry in0 gives
  // out0 and the next entry out1. Below in0, h is negative and the power is mirrored, as pow of a
  // negative base with a fractional exponent is not a number.
  double h = static_cast<double>(i) - in0;
  if (in0 != in1) h /= in1 - in0;
  // pow(h, 1) is h exactly: the common gamma of 1.0 skips the call.
  const double m = inverseGamma == 1.0 ? h : (h >= 0 ? std::pow(h, inverseGamma) : -std::pow(-h, inverseGamma));
  const double o = m * span + out0;
  return o <= 0 ? 0 : ClampEntry(o + 0.499, max);
}

bool PrepareLevel(const TableSet& set, const LevelArgs& args, Units units, LevelLine* out) {
  std::uint32_t in0 = static_cast<std::uint16_t>(args.inputLow), in1 = static_cast<std::uint16_t>(args.inputHigh);
  std::uint32_t out0 = static_cast<std::uint16_t>(args.outputLow), out1 = static_cast<std::uint16_t>(args.outputHigh);
  // Written as a negated test so that a gamma that is not a number is refused too.
  if (!(args.gamma > 0)) return false;
  if (units == Units::kLevels8) {
    in0 = Scale8(in0, set.max);
    in1 = Scale8(in1, set.max);
    out0 = Scale8(out0, set.max);
    out1 = Scale8(out1, set.max);
  }
  // Only the inputs must be in order. An output low above the output high gives a falling line,
  // and its negative span is taken in double because unsigned subtraction would wrap.
  if (in0 > in1) return false;
  *out = {in0, in1, set.max, static_cast<double>(out0), static_cast<double>(out1) - out0, 1 / args.gamma};
  return true;
}

bool MakeGroupLevel(TableSet& set, int group, const LevelArgs& args, std::int32_t channel, Units units) {
  LevelLine line;
  if (!ChannelOk(channel) || !PrepareLevel(set, args, units, &line)) return false;
  std::uint16_t* t = set.Table(group + channel);
  for (std::uint32_t i = 0; i <= set.max; ++i) t[i] = line.At(i);
  return true;
}

bool CurveArgsAccepted(std::int32_t count, const ToneCurvePoint* points, std::int32_t channel) {
  // Only the low 16 bits count, as in PrepareCurve: 65538 is taken as 2 points.
  const std::int16_t n = static_cast<std::int16_t>(count);
  return ChannelOk(channel) && points != nullptr && n >= 0 && n <= kMaxCurvePoints;
}

std::uint16_t SplineCurve::At(std::uint32_t j) const {
  if (identity) return static_cast<std::uint16_t>(j);
  const double jj = j;
  if (jj < x[0]) return ClampEntry(y[0], max);
  if (jj > x[n - 1]) return ClampEntry(y[n - 1], max);
  // The segment is the one ending at or after jj, so an inner point is hit as a right end and
  // returns its exact y. With x = 0, 100, 200, both 50 and 100 use segment 0, and 150 uses segment
  // 1; x[0] itself is lifted from -1 to 0.
  const int k = std::max(0, static_cast<int>(std::lower_bound(x, x + n, jj) - x) - 1);
  return ClampEntry(SegmentAt(*this, std::min(k, n - 2), jj), max);
}

void SplineCurve::Fill(std::uint16_t* table) const {
  if (identity) {
    FillIdentity(table, max + 1);
    return;
  }
  // Gives the same entries as At without a search: j only rises, so k only moves forward. The
  // strict comparison in the loop keeps a point in the segment to its left, as At does.
  int k = 0;
  for (std::uint32_t j = 0; j <= max; ++j) {
    const double jj = j;
    if (jj < x[0]) {
      table[j] = ClampEntry(y[0], max);
    } else if (jj > x[n - 1]) {
      table[j] = ClampEntry(y[n - 1], max);
    } else {
      while (k < n - 2 && jj > x[k + 1]) ++k;
      table[j] = ClampEntry(SegmentAt(*this, k, jj), max);
    }
  }
}

bool PrepareCurve(const TableSet& set, std::int32_t count, const ToneCurvePoint* points, Units units,
                  SplineCurve* out) {
  const std::int16_t n = static_cast<std::int16_t>(count);
  if (n < 0 || n > SplineCurve::kMaxPoints || (n >= 2 && points == nullptr)) return false;
  out->n = n;
  out->max = set.max;
  bool rising = n >= 2;
  for (int i = 0; i < n; ++i) {
    if (units == Units::kLevels8) {
      out->x[i] = ScalePoint(points[i].x, set.max);
      out->y[i] = ScalePoint(points[i].y, set.max);
    } else {
      out->x[i] = points[i].x;
      out->y[i] = points[i].y;
    }
    // Tested after scaling, so holding points to 0..255 can matter: x values 255 and 300 both
    // become max, and the whole curve turns into the identity.
    if (i > 0 && !(out->x[i] > out->x[i - 1])) rising = false;
  }
  // Slopes are left unset for an identity curve, so At and Fill must test this flag before reading
  // them.
  out->identity = !rising;
  if (rising) SplineSlopes(n, out->x, out->y, out->slope);
  return true;
}

bool MakeGroupCurve(TableSet& set, int group, std::int32_t count, const ToneCurvePoint* points, std::int32_t channel,
                    Units units) {
  // Only 8-bit calls insist on a point list; in table units a null list with fewer than two points
  // passes and gives the identity.
  if (units == Units::kLevels8 && !CurveArgsAccepted(count, points, channel)) return false;
  if (!ChannelOk(channel)) return false;
  SplineCurve curve;
  if (!PrepareCurve(set, count, points, units, &curve)) return false;
  curve.Fill(set.Table(group + channel));
  return true;
}

}  // namespace tonegrid
