// Device tables the swath engine uses to position swaths: top margin, rows
// fed before the first swath, carriage base positions and the pass flags'
// fine-shift values with the sub-positions they go with.
#include <iterator>

#include "tools/cmddecode/geometry.h"

namespace cmddec {
namespace {

bool Paper2829(int paper) { return paper == 28 || paper == 29; }

// Rows fed before the first swath, by media; columns by print-head code.
struct FirstFeedRow {
  int media;  // -1: any other media
  int code0;
  int code1;  // see FirstFeedTable for the resolution and paper variants
  int code5;
  int code347;
};

//  media code0 code1 code5 codes3,4,7   (0 = varies, see FirstFeedTable)
const FirstFeedRow kFirstFeed[] = {
    {0, 536, 0, 0, 0},
    {1, 0, 0, 0, 0},
    {2, 567, 0, 0, 367},
    {3, 477, 194, 194, 171},
    {4, 598, 249, 249, 292},
    {5, 548, 251, 251, 260},
    {-1, 545, 236, 236, 226},
};

// wPosBase by media; columns by configuration.
struct PosBaseRow {
  int media;  // -1: any other media
  int head0;
  int head1;  // 0 = varies, see PosBaseTable
  int head5;
  int head2;
};

//  media head0 head1 head5 head2
const PosBaseRow kPosBase[] = {
    {0, 3215, 1818, 2538, 2588},
    {1, 3227, 0, 2538, 2618},
    {2, 3276, 0, 2548, 2638},
    {4, 3252, 1792, 2520, 2600},
    {5, 3241, 1801, 2556, 2648},
    {-1, 3276, 1834, 2565, 2661},
};

// Pass-flag V bits per phase.
const int kVRes4Backward[] = {4, 0, 0, 4};
const int kVRes4[] = {0, 4, 4, 0};
const int kVRes6Photo[] = {6, 2, 0, 4, 4, 0, 2, 6};
const int kVRes6Bidi[] = {0, 4, 6, 6, 2, 2, 4, 7};
const int kVRes6[] = {0, 4, 6, 2, 2, 6, 4, 0};
const int kVRes8Photo[] = {7, 3, 1, 5, 6, 2, 0, 4, 5, 1, 3, 7, 4, 0, 2, 6};
const int kVRes8Bidi[] = {0, 4, 6, 6, 1, 3, 7, 5, 2, 2, 4, 7, 3, 1, 5, 7};
const int kVRes8[] = {0, 4, 6, 2, 1, 5, 7, 3, 2, 6, 4, 0, 3, 7, 5, 1};

// Sub-position h of the dots a pass takes, per phase.
const int kSubRes4[] = {0, 1, 1, 0};
const int kSubRes6[] = {0, 2, 3, 1, 1, 3, 2, 0};
const int kSubRes8[] = {0, 4, 6, 2, 1, 5, 7, 3, 2, 6, 4, 0, 3, 7, 5, 1};

static_assert(std::size(kVRes4) == 4 && std::size(kVRes6) == 8 && std::size(kVRes8) == 16);
static_assert(std::size(kSubRes4) == 4 && std::size(kSubRes6) == 8 && std::size(kSubRes8) == 16);

template <typename Row>
const Row& FindMedia(const Row* rows, std::size_t n, int media) {
  for (std::size_t i = 0; i + 1 < n; ++i)
    if (rows[i].media == media) return rows[i];
  return rows[n - 1];
}

}  // namespace

int TopMarginTable(int config, int resolution, int paper) {
  if (!Paper2829(paper)) return 600;
  if (config == 1) return 448;
  if (config == 0) return 300;
  return resolution != 0 ? 400 : 272;
}

int FirstFeedTable(int code, int media, int res, int paper) {
  const FirstFeedRow& row = FindMedia(kFirstFeed, std::size(kFirstFeed), media);
  bool hi = res == 4 || res == 6 || res == 8;
  if (code == 0) {
    if (media == 1) return res == 3 ? 549 : hi ? 534 : 544;
    return row.code0;
  }
  if (code == 1 || code == 5) {
    if (media == 0) return res == 3 ? 220 : hi ? 234 : 225;
    if (media == 1) return res == 6 ? 249 : res == 8 ? 242 : 243;
    if (media == 2) {
      if (Paper2829(paper)) return 149;
      if (paper == 8 || paper == 20) return 266;
      return code == 5 ? 167 : 217;
    }
    return code == 1 ? row.code1 : row.code5;
  }
  // codes 3, 4 and 7
  if (media == 0) return res == 3 ? 223 : (res == 4 || res == 6) ? 225 : 226;
  if (media == 1) return res == 3 ? 257 : hi ? 222 : 248;
  return row.code347;
}

int PosBaseTable(int config, int media, int res, int paper) {
  if (Paper2829(paper)) {
    switch (config) {
      case 0: return 2996;
      case 1: return 1549;
      case 5: return 2308;
      default: return 2364;
    }
  }
  const PosBaseRow& row = FindMedia(kPosBase, std::size(kPosBase), media);
  int base = 0;
  switch (config) {
    case 0: base = row.head0; break;
    case 5: base = row.head5; break;
    case 2: base = row.head2; break;
    default:
      if (media == 1) base = res == 4 ? 1800 : (res == 6 || res == 8) ? 1798 : 1785;
      else if (media == 2) base = 1818;
      else base = row.head1;
      break;
  }
  if (paper == 8 || paper == 20) {
    if (config == 1) base = 1795;
    if (config == 5) base += 15;
  }
  return base;
}

int PhasePeriod(int res) {
  switch (res) {
    case 4: return 4;
    case 6: return 8;
    case 8: return 16;
    default: return 1;
  }
}

int PassFlagV(int res, int code, bool bidi, int phase) {
  switch (res) {
    case 4: return (code == 3 || code == 7) ? kVRes4Backward[phase & 3] : kVRes4[phase & 3];
    case 6: return code == 7 ? kVRes6Photo[phase & 7] : bidi ? kVRes6Bidi[phase & 7] : kVRes6[phase & 7];
    case 8: return code == 7 ? kVRes8Photo[phase & 15] : bidi ? kVRes8Bidi[phase & 15] : kVRes8[phase & 15];
    default: return 0;
  }
}

int SubPosition(int res, int phase) {
  switch (res) {
    case 4: return kSubRes4[phase & 3];
    case 6: return kSubRes6[phase & 7];
    case 8: return kSubRes8[phase & 15];
    default: return 0;
  }
}

}  // namespace cmddec
