// The packers' choice of the spit interval: run and idle counters per head
// and plane, and the three triggers (dot total, idle head, idle plane).
#include "printer/rasterpack/core/packers.h"
#include "printer/rasterpack/core/swath_geometry.h"

namespace rasterpack {
namespace {

constexpr std::uint32_t kIdleDots = 10000;      // fewer dots in a swath: the plane was idle
constexpr std::uint16_t kIdleKeep = 12;         // an idle counter above this is not cleared by dots
constexpr std::uint16_t kIdleSpit = 24;         // idle swaths of a plane that call for a spit
constexpr std::uint16_t kRunSpit = 18;          // swaths of one head while another waits
constexpr std::int32_t kDotTotalSpit = 20000000;
constexpr std::uint32_t kSpitColorDots = 72000;   // a coming spit, per colour plane
constexpr std::uint32_t kSpitBlackDots = 150000;  // the same for the black plane

void ClearRuns(SwathState* s, PackerKind kind) {
  switch (kind) {
    case PackerKind::kBlack:
      s->wBlackRun = s->wColorRun = 0;
      break;
    case PackerKind::kColor:
      s->wBlackRun = s->wColorRun = s->wPhotoRun = 0;
      break;
    case PackerKind::kPhoto:
      s->wColorRun = s->wPhotoRun = 0;
      break;
  }
}

void RaiseColor(SwathState* s, int from, int to) {
  for (int p = from; p <= to; ++p) s->dwDocDots[p] += kSpitColorDots;
}

}  // namespace

void UpdateSpitInterval(SwathState* s, PackerKind kind, const std::uint32_t counts[3]) {
  if (kind != PackerKind::kBlack) {
    std::uint16_t* idle = kind == PackerKind::kColor ? s->awColorIdle : s->awPhotoIdle;
    for (int i = 0; i < 3; ++i) {
      if (counts[i] < kIdleDots)
        ++idle[i];
      else if (idle[i] <= kIdleKeep)
        idle[i] = 0;
    }
  }
  ++s->wSwathCounter;
  switch (kind) {
    case PackerKind::kBlack: ++s->wBlackRun; break;
    case PackerKind::kColor: ++s->wColorRun; break;
    case PackerKind::kPhoto: ++s->wPhotoRun; break;
  }

  if (s->wSpitInterval == swath::kNoSpitInterval && s->wSwathCounter > 2) {
    const int lastPlane = kind == PackerKind::kBlack ? 3 : 5;
    std::uint32_t total = 0;
    for (int p = 0; p <= lastPlane; ++p) total += s->dwDocDots[p];
    bool chosen = false;
    if (static_cast<std::int32_t>(total) > kDotTotalSpit) {
      for (int p = 0; p <= lastPlane; ++p) s->dwDocDots[p] = 0;
      ClearRuns(s, kind);
      chosen = true;
    }
    if (!chosen) {
      bool idleHead = false;
      switch (kind) {
        case PackerKind::kBlack: idleHead = s->bPrintHead > 1 && s->wColorRun > kRunSpit; break;
        case PackerKind::kColor:
          idleHead = s->bPrintHead > 1 && (s->wBlackRun > kRunSpit || s->wPhotoRun > kRunSpit);
          break;
        case PackerKind::kPhoto: idleHead = s->wColorRun > kRunSpit; break;
      }
      if (idleHead) {
        s->bSpitDue = 1;
        ClearRuns(s, kind);
        switch (kind) {
          case PackerKind::kBlack:
            RaiseColor(s, 0, 2);
            s->dwDocDots[3] += kSpitBlackDots;
            break;
          case PackerKind::kColor:
            RaiseColor(s, 0, 2);
            // Kept as the device expects it: inside the colour packer the
            // colour-and-black head shows its part's code 3, never 2, so the
            // black plane is not raised here.
            if (s->bPrintHead == kHeadColorBlack)
              s->dwDocDots[3] += kSpitBlackDots;
            else if (s->bPrintHead == kHeadPhoto)
              RaiseColor(s, 3, 5);
            break;
          case PackerKind::kPhoto:
            RaiseColor(s, 0, 5);
            break;
        }
        chosen = true;
      }
    }
    if (!chosen && (kind == PackerKind::kPhoto || (kind == PackerKind::kColor && s->bPrintHead >= 1))) {
      std::uint16_t* idle = kind == PackerKind::kColor ? s->awColorIdle : s->awPhotoIdle;
      bool idlePlane = false;
      for (int i = 0; i < 3; ++i)
        if (idle[i] > kIdleSpit && counts[i] != 0) idlePlane = true;
      if (idlePlane) {
        s->bSpitDue = 1;
        idle[0] = idle[1] = idle[2] = 0;
        RaiseColor(s, 0, 2);
        if (kind == PackerKind::kPhoto) {
          RaiseColor(s, 3, 5);
        } else if (s->bPrintHead == kHeadColorBlack) {  // never true here: see the idle head
          s->dwDocDots[3] += kSpitBlackDots;
        } else if (s->bPrintHead == kHeadColor || s->bPrintHead == kHeadPhoto) {
          RaiseColor(s, 3, 5);
        }
        chosen = true;
      }
    }
    if (chosen) s->wSpitInterval = s->wSwathCounter;
  }

  switch (kind) {
    case PackerKind::kBlack: s->wColorRun = 0; break;
    case PackerKind::kColor: s->wBlackRun = s->wPhotoRun = 0; break;
    case PackerKind::kPhoto: s->wColorRun = 0; break;
  }
}

}  // namespace rasterpack
