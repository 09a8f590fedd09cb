// Luminance gamma, its middle-channel variant and white balance, measured on
// the film histogram after the film level and gamma tables.
#include "scanner/tonegrid/core/film_gamma.h"

#include <algorithm>
#include <cmath>

#include "scanner/tonegrid/core/chains.h"
#include "scanner/tonegrid/core/film_tables.h"
#include "scanner/tonegrid/core/power_curve.h"
#include "scanner/tonegrid/core/read_out.h"

namespace tonegrid {
namespace {

// Luminance weights of R, G, B and the band the white-balance search aims at.
constexpr double kWeight[3] = {0.3, 0.6, 0.1};
constexpr double kUpperTarget = 180, kLowerTarget = 100;
constexpr float kStep = 0.05f;

struct Mapped {
  Histogram64 h[3];
  double total;  // of R
};

// The film histogram passed through the film level and gamma tables (chain
// 3, read as bytes): each level's count moves to the level its table gives.
Mapped MapFilmHistograms(TableSet& set) {
  CombineOneTable(set, kChainFilmPlain);
  Mapped m;
  for (int c = 0; c < 3; ++c) {
    std::uint8_t table[256];
    TableToBytes(set, set.Table(kFilmCombined + c), table);
    for (int i = 0; i < 256; ++i) m.h[c].count[table[i]] += set.filmHistogram[c][i];
  }
  m.total = static_cast<double>(m.h[0].Total());
  return m;
}

double Luminance(const Mapped& m, const float gamma[3]) {
  double y = 0;
  for (int c = 0; c < 3; ++c) y += kWeight[c] * m.h[c].MeanUnderGamma(gamma[c], m.total);
  return y;
}

// One factor k for all three start gammas that brings the luminance into
// 100..180, each step measured with k alone as every channel's gamma.
FilmGammas LuminanceSearch(const Mapped& m, const float start[3]) {
  float k = 1;
  if (m.total > 0) {
    const double y0 = Luminance(m, start);
    auto y = [&](float g) {
      const float all[3] = {g, g, g};
      return Luminance(m, all);
    };
    if (y0 > kUpperTarget) {
      do k -= kStep;
      while (k > 0.3 && y(k) > kUpperTarget);
    } else if (y0 < kLowerTarget) {
      do k += kStep;
      while (k < 3 && y(k) < kLowerTarget);
    }
  }
  return {k * start[0], k * start[1], k * start[2]};
}

// Gammas for G and B that bring their means near R's, then the luminance
// search from them.
FilmGammas AutomaticBalance(TableSet& set) {
  const Mapped m = MapFilmHistograms(set);
  float start[3] = {1, 1, 1};
  if (m.total > 0) {
    const double r = m.h[0].Mean(m.total), g = m.h[1].Mean(m.total), b = m.h[2].Mean(m.total);
    if (std::fabs(r - g) < 172 && std::fabs(r - b) < 172 && std::fabs(g - b) < 172) {
      auto under = [&](int c, float t) { return m.h[c].MeanUnderGamma(t, m.total); };
      float t = 1;
      if (r - g > 15) {
        while (t < 3 && r - under(1, t) > 15) t += kStep;
      } else if (r - g <= 0 && g - r > 5) {
        while (t > 0.3 && under(1, t) - r > 5) t -= kStep;
      }
      float v = 1;
      if (r - b <= 0) {
        while (under(2, v) - r > 5 && v > 0.3) v -= kStep;
      } else if (r - b > 15) {
        while (v < 3 && r - under(2, v) > 15) v += kStep;
      }
      start[1] = t;
      start[2] = v;
    }
  }
  return LuminanceSearch(m, start);
}

FilmGammas Of(const float g[3]) { return {g[0], g[1], g[2]}; }

}  // namespace

FilmGammas TPOAWB(TableSet& set, std::uint8_t setIndex) {
  const FilmParameterSet p = ParameterSetOrNeutral(set, setIndex);
  switch (setIndex) {
    case 0:
    case 3: return LuminanceSearch(MapFilmHistograms(set), p.whiteGamma);
    case 1:
      if (set.autoLevels[5] - set.autoLevels[4] > 15) return Of(p.whiteGamma);
      return {1, 1, 1};
    case 2:
    case 4: return Of(p.whiteGamma);
    default: return AutomaticBalance(set);
  }
}

float TPOAutoLumiGamma(TableSet& set, float lowest, float highest) {
  if (set.negativeFilm == 0) return 1;
  Mapped m = MapFilmHistograms(set);
  double total[3];
  for (int c = 0; c < 3; ++c) {
    m.h[c].count[0] = 0;
    std::fill(m.h[c].count + 201, m.h[c].count + 256, 0);
    total[c] = static_cast<double>(m.h[c].Total());
    if (total[c] == 0) return 1;
  }
  enum class Move { kNone, kDown, kUp } last = Move::kNone;
  float g = 1, step = 0.1f;
  // The step halves at every turn, so the search ends; the bound only
  // guards against limits that are not numbers.
  for (int round = 0; round < 10000; ++round) {
    std::uint8_t curve[256];
    PowerCurve8(g, curve);
    const double t = (6 * m.h[1].MeanUnder(curve, total[1]) + 3 * m.h[0].MeanUnder(curve, total[0]) +
                      m.h[2].MeanUnder(curve, total[2]) + 5) *
                     0.1;
    if (g < lowest || g > highest || step < 0.01 || (t >= 80 && t <= 120)) break;
    if (t > 120) {
      if (last != Move::kDown) step /= 2;
      while (step >= g) step /= 2;
      g -= step;
      last = Move::kDown;
    } else {
      if (last != Move::kUp) step /= 2;
      g += step;
      last = Move::kUp;
    }
  }
  return g;
}

float TPOAutoLumiGammaEx(TableSet& set, bool skip) {
  if (skip) return 1;
  const Mapped m = MapFilmHistograms(set);
  struct Channel {
    double mean, total;
    int c;
  } ch[3];
  for (int c = 0; c < 3; ++c) {
    const double total = static_cast<double>(m.h[c].Total());
    if (total == 0) return 1;
    ch[c] = {m.h[c].Mean(total), total, c};
  }
  std::stable_sort(ch, ch + 3, [](const Channel& a, const Channel& b) { return a.mean < b.mean; });
  const Channel& mid = ch[1];
  const Histogram64& h = m.h[mid.c];
  std::uint64_t dark = 0, bright = 0;
  for (int i = 0; i <= 55; ++i) dark += h.count[i];
  for (int i = 200; i < 256; ++i) bright += h.count[i];
  const double mu = mid.mean;
  if (mu >= 55 && mu <= 200 && dark / mid.total < 0.25 && bright / mid.total < 0.25) {
    if (mu >= 150) {
      float t = 0.9f;
      if (mu > 150) {
        double mean;
        do {
          mean = h.MeanUnderGamma(t, mid.total);
          t -= 0.1f;
        } while (t > 0.7 && mean > 150);
      }
      return t + 0.1f;
    }
    float t = 1.1f;
    double mean;
    do {
      mean = h.MeanUnderGamma(t, mid.total);
      t += 0.1f;
    } while (t < 2.1 && mean < 150);
    return t - 0.1f;
  }
  return mu <= 55 ? 0.7f : 1.0f;
}

}  // namespace tonegrid
