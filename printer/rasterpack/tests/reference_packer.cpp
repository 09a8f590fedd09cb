// Reference packer: staging, checkerboard, delays and column maps as the
// rules state them, one dot and one nozzle at a time.
#include "printer/rasterpack/tests/reference_packer.h"

#include "printer/rasterpack/core/swath_geometry.h"

namespace rptest {
namespace {

// Phase is the swath's place in the cycle of passes that interleave at this resolution code. The
// swath number must not be negative, because the result indexes the tables in SubPosition.
int Phase(int res, int swath) {
  switch (res) {
    case 3: return swath % 2;
    case 4: return swath % 4;
    case 6: return swath % 8;
    case 8: return swath % 16;
    default: return 0;
  }
}

// Bit offset h inside each dot's group of g bits. Together with the row parity f % 2 used in
// staging, the phases of a cycle visit every (row, bit) pair once: at code 4 they are (0,0),
// (1,1), (0,1), (1,0).
int SubPosition(int res, int f) {
  static const int r4[4] = {0, 1, 1, 0};
  static const int r6[8] = {0, 2, 3, 1, 1, 3, 2, 0};
  static const int r8[16] = {0, 4, 6, 2, 1, 5, 7, 3, 2, 6, 4, 0, 3, 7, 5, 1};
  if (res == 4) return r4[f];
  if (res == 6) return r6[f];
  if (res == 8) return r8[f];
  return 0;
}

int DotsPerByte(int res) { return res == 4 ? 4 : res == 6 ? 2 : res == 8 ? 1 : 8; }

}  // namespace

// Stages the pass's dots, then builds each column by looking up what every nozzle sees after its
// delay, and finally maps nozzles to bits. Reads are unchecked, so wSwathRight must not exceed
// wLineBytes.
RefResult ReferencePack(const SwathState& s, RefHead head) {
  RefResult out;
  const int res = s.bResolution;
  const int d = DotsPerByte(res);
  const int g = 8 / d;
  const int f = Phase(res, s.wCurSwath);
  const int h = SubPosition(res, f);
  const bool black = head == RefHead::kBlack;
  const int rows = black ? s.wKRows : s.wColorRows;
  const int m = black ? s.wKHeadShift : s.wColorHeadShift;
  const int offset = black ? s.bBlackNozzleOffset : head == RefHead::kColor ? s.bColorNozzleOffset
                                                                            : s.bPhotoNozzleOffset;
  const int nozzles = black ? 300 : 144;
  const int headRows = black ? 1 : 3;
  int planeOfRow[3];
  if (black) {
    planeOfRow[0] = 3;
  } else if (head == RefHead::kColor) {
    planeOfRow[0] = 2, planeOfRow[1] = 1, planeOfRow[2] = 0;
  } else {
    planeOfRow[0] = 3, planeOfRow[1] = 5, planeOfRow[2] = 4;
  }
  // The m zero dots on each side absorb delayed reads before the first dot and after the last, so
  // m must be at least the largest nozzle delay when the swath starts at 0.
  const int width = d * s.wLineBytes + 2 * m;
  const int passCount = black ? s.wBlackPassCount : s.wColorPassCount;

  // Staging: one byte per dot of this pass, M zero bytes each side.
  std::vector<std::vector<std::vector<std::uint8_t>>> stage(
      headRows, std::vector<std::vector<std::uint8_t>>(rows, std::vector<std::uint8_t>(width, 0)));
  for (int i = 0; i < headRows; ++i) {
    const std::uint8_t* buf = s.pDelayBuf[planeOfRow[i]];
    for (int st = 0; st < rows; ++st) {
      int delayRow = st;
      if (res == 3) delayRow = f + 2 * st;
      if (res == 4 || res == 6 || res == 8) delayRow = (f % 2) + 2 * st;
      const std::uint8_t* row = buf + rasterpack::DelayRowOffset(s, planeOfRow[i], delayRow);
      // At code 4 with h = 1, g is 2 and the shifts are 6, 4, 2, 0.
      for (int b = 0; b < s.wLineBytes; ++b)
        for (int t = 0; t < d; ++t) stage[i][st][m + b * d + t] = (row[b] >> (7 - h - g * t)) & 1;
      // The checkerboard counts j from the padded start, so m shifts the pattern too; consecutive
      // pass counts keep complementary dots.
      if (res == 2)
        for (int j = 0; j < width; ++j)
          if ((st + j + passCount) % 2 != 0) stage[i][st][j] = 0;
    }
  }

  const int left = s.wSwathLeft, right = s.wSwathRight;
  // The extra m columns let the most delayed nozzles finish: 10 bytes of 8 dots with m = 118 give
  // 198.
  const int data = m + d * (right - left);
  // These columns keep the zeros from assign, as the loop below stops at data.
  const int tail = black && res >= 2 ? 2 : 0;
  out.wColumns = data + tail;
  out.columnBytes = black ? 38 : 54;
  out.columns.assign(static_cast<std::size_t>(out.wColumns) * out.columnBytes, 0);

  for (int c = 0; c < data; ++c) {
    int value[3][303] = {};
    for (int i = 0; i < headRows; ++i) {
      for (int r = 0; r < rows; ++r) {
        int n = offset + 1 + r;
        if (n < 1 || n > nozzles) continue;
        int delay;
        if (black) {
          delay = (n % 2 == 0) ? 0 : s.wKHeadShift;
        } else {
          static const int even[3] = {0, 54, 108}, odd[3] = {10, 64, 118};
          delay = (n % 2 == 0) ? even[i] : odd[i];
          if (res == 0) delay /= 2;
        }
        // A larger delay reads a dot further left, so that nozzle prints the same dot in a later
        // column.
        int j = d * left + m + c - delay;
        int v = stage[i][r][j];
        value[i][n] = v;
        if (!black && v) out.planeDots[2 - i] += 1;
      }
    }
    std::uint8_t col[54] = {};
    if (black) {
      for (int k = 0; k < 19; ++k) {
        int a = (1 + 4 * k) % 19, e = (14 + 4 * k) % 19;
        for (int half = 0; half < 2; ++half)
          for (int j = 0; j < 4; ++j) {
            // The formulas also yield -1, 0, 301 and 302, which are no nozzles; their four bits
            // stay 0.
            int odd = 38 * j + 2 * a - 1 + 152 * half, even = 38 * j + 2 * e + 152 * half;
            if (odd >= 1 && odd <= 300 && value[0][odd]) col[2 * k + half] |= 1 << (7 - 2 * j);
            if (even >= 1 && even <= 300 && value[0][even]) col[2 * k + half] |= 1 << (6 - 2 * j);
          }
      }
    } else {
      for (int k = 0; k < 18; ++k) {
        // Steps of 4 modulo 18 reach only even values, so k / 9 moves the second half to the odd
        // ones.
        int a = (4 * k + k / 9) % 18, b = (a + 11) % 18;
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 4; ++j) {
            if (value[i][36 * j + 2 * a + 1]) col[3 * k + i] |= 1 << (7 - 2 * j);
            if (value[i][36 * j + 2 * b + 2]) col[3 * k + i] |= 1 << (6 - 2 * j);
          }
      }
    }
    const int groupBytes = black ? 2 : 3;
    const int groups = out.columnBytes / groupBytes;
    for (int k = 0; k < groups; ++k)
      for (int i = 0; i < groupBytes; ++i) {
        // Backward reverses the groups within a column, but neither the bytes of a group nor the
        // columns.
        int to = s.bForward == 1 ? k : groups - 1 - k;
        out.columns[static_cast<std::size_t>(c) * out.columnBytes + to * groupBytes + i] = col[k * groupBytes + i];
      }
  }
  return out;
}

}  // namespace rptest
