// The literal model of the cores (see reference_core.h).
#include "printer/halftone/tests/reference_core.h"

#include <cstring>

#include "printer/halftone/core/table_file.h"

namespace halftone_test {

using halftone::HalftoneEngine;

// Halftones one line at a time: Line decides whether the state left by the previous line still
// applies, clears the output and hands the window to one of two error diffusion methods or to
// ordered dither. Full and Simple carry errors between lines in rows_; Full also compares pixel
// averages through prev_ and cur_, and Simple adds a running error. Lines must therefore arrive in
// the same order as at the engine under comparison. The engine is held by reference and has to
// outlive the model.
ReferenceCore::ReferenceCore(const HalftoneEngine& engine)
    : en_(engine),
      core_(engine.core),
      planes_(engine.planeCount),
      F_(engine.dotsPerPixel),
      W_(engine.swathWidth) {
  for (int j = 0; j < planes_; ++j) {
    // Cell adds 1 to the position, so the spare entries cover position -1 and the one just past
    // the last dot, both of which Full writes.
    rows_[j].assign(2, std::vector<std::int32_t>(static_cast<std::size_t>(F_ * W_ + 8), 0));
    prev_[j].assign(static_cast<std::size_t>(W_ + 8), 0);
    cur_[j].assign(static_cast<std::size_t>(W_ + 8), 0);
  }
}

// The highest bit is the leftmost dot: position 10 sets 0x20 in byte 1.
void ReferenceCore::SetDot(std::uint8_t* out, int plane, int position) const {
  std::uint8_t* base = out + plane * F_ * W_ / 8;
  base[position >> 3] |= static_cast<std::uint8_t>(1 << (7 - (position & 7)));
}

// The current line stands in as its own predecessor for the edge rule. running_ is not cleared, so
// the carry of Simple survives a reset.
void ReferenceCore::Reset(const std::uint8_t* planes) {
  for (int j = 0; j < planes_; ++j) {
    for (auto& row : rows_[j]) std::fill(row.begin(), row.end(), 0);
    for (int x = 0; x < W_; ++x) prev_[j][x] = planes[j * W_ + x];
  }
  resetRequest_ = false;
}

void ReferenceCore::Line(const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line, int start, int count) {
  if (core_ < 0 || core_ > 3) return;
  bool keep;
  if (core_ == 3) keep = true;
  else if (lastLine_ < 0) keep = false;
  else if (line == lastLine_ || line == lastLine_ + 1) keep = true;
  else keep = core_ == 1 && line == lastLine_ - 1;
  if (core_ != 3 && (resetRequest_ || !keep)) Reset(planes);
  lastLine_ = line;
  // The methods only OR dots in, so old bits would stay without this; an empty window gives a
  // blank line.
  std::memset(out, 0, static_cast<std::size_t>(planes_ * F_ * W_ / 8));
  switch (en_.method) {
    case 0: Full(planes, out, line, start, count); break;
    case 1: Simple(planes, out, line, start, count); break;
    case 2: Ordered(en_.tableFile + halftone::file::kMatrix1, planes, out, line, start, count); break;
    case 3: Ordered(en_.tableFile + halftone::file::kMatrix2, planes, out, line, start, count); break;
    default: break;
  }
}

void ReferenceCore::Full(const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line, int start, int count) {
  const int end = start + count;
  const bool ltr = (line % 2) == 1;
  // The rows go by parity: with consecutive line numbers each line reads the row that the one
  // before wrote.
  const int readRow = ltr ? 0 : 1, writeRow = ltr ? 1 : 0;
  const std::uint8_t* p = en_.tableFile + halftone::file::kPattern;
  const std::int16_t* T = en_.thresholds;
  const std::uint8_t* W = en_.weights;

  for (int j = 0; j < planes_; ++j) {
    const std::uint8_t* v = planes + j * W_;
    std::vector<std::uint8_t>& avg = cur_[j];
    if (count >= 4) {
      // The last three pixels lack four values ahead and repeat the last full average: a window of
      // 0 to 5 computes 0, 1 and 2, then copies 2 into 3, 4 and 5.
      for (int i = start; i < end - 3; ++i) avg[i] = static_cast<std::uint8_t>((v[i] + v[i + 1] + v[i + 2] + v[i + 3]) / 4);
      avg[end - 3] = avg[end - 4];
      avg[end - 2] = avg[end - 4];
      avg[end - 1] = avg[end - 4];
    } else if (count > 0) {
      int sum = 0;
      for (int i = start; i < end; ++i) sum += v[i];
      for (int i = start; i < end; ++i) avg[i] = static_cast<std::uint8_t>(sum / count);
    }
  }
  if (count > 0) {
    int g = (core_ == 1 ? 8 : 1) * p[line & 2047];
    int wp = (core_ == 1 ? 8 : 4) * p[(line + 100) & 1023];
    std::int32_t e[halftone::kMaxPlanes] = {};
    // The first dot adds to the cell behind it and to its own, so what an older line left there
    // must go first.
    for (int j = 0; j < planes_; ++j) {
      if (ltr) {
        Cell(j, writeRow, start * F_ - 1) = 0;
        Cell(j, writeRow, start * F_) = 0;
        Cell(j, writeRow, start * F_ + 1) = 0;
      } else {
        Cell(j, writeRow, end * F_ - 2) = 0;
        Cell(j, writeRow, end * F_ - 1) = 0;
        Cell(j, writeRow, end * F_) = 0;
      }
    }
    for (int n = 0; n < count; ++n) {
      const int k = ltr ? start + n : end - 1 - n;
      // All planes of a pixel index from the old g: with F_ 2, plane 1 dot 1 reads gOld + 3.
      const int gOld = g;
      g = g + planes_ * F_;
      if (g > 1984) g = 0;
      for (int j = 0; j < planes_; ++j) {
        const halftone::Plane& pl = en_.planes[j];
        const int v = planes[j * W_ + k];
        const std::int32_t a = pl.amount[v];
        const int row = 2048 * pl.thresholdClass[v];
        std::uint8_t sets[8][4];
        // Only class 0 consumes weights from the shared stream, so the planes must be visited in
        // order for wp to stay in step.
        if (pl.weightClass[v] == 0) {
          for (int d = 0; d < F_; ++d)
            for (int i = 0; i < 4; ++i) sets[d][i] = W[wp + 4 * d + i];
          wp += 4 * F_;
        } else {
          for (int d = 0; d < F_; ++d)
            for (int i = 0; i < 4; ++i) sets[d][i] = pl.fixedWeights[pl.weightClass[v] - 1][i];
        }
        // A sharp drop to a light value discards the error from the line above, not the carry
        // along the line. With a current average of 10, a previous 26 counts as an edge and 25
        // does not.
        const bool edge = prev_[j][k] >= cur_[j][k] + 16 && cur_[j][k] <= 13;
        for (int d = 0; d < F_; ++d) {
          const int q = ltr ? k * F_ + d : k * F_ + F_ - 1 - d;
          e[j] += a;
          if (!edge) e[j] += Cell(j, readRow, q);
          if (e[j] > T[row + gOld + j * F_ + d]) {
            SetDot(out, j, q);
            e[j] -= 65280;
          }
          const int behind = ltr ? q - 1 : q + 1;
          const int ahead = ltr ? q + 1 : q - 1;
          // Weights are in 128ths: weight 32 of an error of 1000 passes on 250. The cell ahead is
          // assigned, not added to, which wipes its old content; e[j] is scaled last because the
          // three cells need the full error.
          Cell(j, writeRow, behind) += (sets[d][0] * e[j]) >> 7;
          Cell(j, writeRow, q) += (sets[d][1] * e[j]) >> 7;
          Cell(j, writeRow, ahead) = (sets[d][2] * e[j]) >> 7;
          e[j] = (sets[d][3] * e[j]) >> 7;
        }
      }
      if (wp > 14000) wp = 0;
    }
  }
  // This covers the whole swath, so pixels outside the window take the average cur_ last held for
  // them.
  for (int j = 0; j < planes_; ++j)
    for (int x = 0; x < W_; ++x) prev_[j][x] = cur_[j][x];
}

void ReferenceCore::Simple(const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line, int start, int count) {
  const int end = start + count;
  const bool ltr = (line % 2) == 1;
  for (int n = 0; n < count; ++n) {
    const int k = ltr ? start + n : end - 1 - n;
    int raw[6];
    std::int32_t a[6];
    for (int j = 0; j < planes_; ++j) {
      raw[j] = planes[j * W_ + k];
      a[j] = en_.planes[j].amount[raw[j]];
    }
    for (int d = 0; d < F_; ++d) {
      const int q = ltr ? k * F_ + d : k * F_ + F_ - 1 - d;
      // The carry is a member, so it runs on from the end of one line into the next.
      std::int32_t* e = running_;
      for (int j = 0; j < planes_; ++j) e[j] = e[j] + a[j] + Cell(j, 0, q);
      bool dot[6] = {};
      if (core_ == 0) {
        dot[0] = e[0] > 4096;
      } else if (core_ == 1 || core_ == 2) {
        // Core 1 compares with the amounts, core 2 with the raw bytes.
        const std::int32_t xc = core_ == 1 ? a[0] : raw[0];
        const std::int32_t xm = core_ == 1 ? a[1] : raw[1];
        const std::int32_t xy = core_ == 1 ? a[2] : raw[2];
        // Where planes 0 and 1 are both light, at most one of them gets a dot; on a tie only plane
        // 1 is tested.
        if (raw[0] < 64 && raw[1] < 64) {
          if (e[0] + e[1] > 0) {
            if (e[0] > e[1] && e[0] > xc) dot[0] = true;
            else if (e[1] > xm) dot[1] = true;
          }
        } else {
          dot[0] = e[0] > xc;
          dot[1] = e[1] > xm;
        }
        dot[2] = e[2] > xy;
        if (core_ == 2) dot[3] = e[3] > raw[3];
      } else {
        // Planes 4 and 5 get a dot only where planes 0 and 1 respectively did not, so a pair never
        // prints twice at one position.
        if (e[0] > raw[0]) dot[0] = true;
        else if (e[4] > raw[4]) dot[4] = true;
        if (e[1] > raw[1]) dot[1] = true;
        else if (e[5] > raw[5]) dot[5] = true;
        dot[2] = e[2] > raw[2];
        dot[3] = e[3] > raw[3];
      }
      for (int j = 0; j < planes_; ++j) {
        if (dot[j]) {
          SetDot(out, j, q);
          e[j] -= 65280;
        }
        // One half goes to the next dot and the other waits in row 0 for the same position on the
        // next line, so one row is enough.
        e[j] = e[j] >> 1;
        Cell(j, 0, q) = e[j];
      }
    }
  }
}

void ReferenceCore::Ordered(const std::uint8_t* matrix, const std::uint8_t* planes, std::uint8_t* out,
                            std::uint16_t line, int start, int count) {
  for (int j = 0; j < planes_; ++j) {
    int column = start & 15;
    for (int k = start; k < start + count; ++k) {
      if (matrix[(line & 15) * 16 + column] < planes[j * W_ + k])
        out[j * (W_ / 8) + k / 8] |= static_cast<std::uint8_t>(0x80 >> (k % 8));
      column = column == 15 ? 0 : column + 1;
    }
  }
}

}  // namespace halftone_test
