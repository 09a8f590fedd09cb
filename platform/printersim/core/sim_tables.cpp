// The simulator's device facts: how each scripted condition shows in the
// status reply, whether it raises an alert and what ends it.
#include <iterator>

#include "platform/printersim/core/sim_model.h"

namespace psim {
namespace {

// condition, script name, status byte, bit, alert, not ready, ended by
const CondInfo kConds[] = {
    {Cond::kPaperOut, "paper-out", 8, 0x04, true, true, ClearBy::kResume},
    {Cond::kJam, "jam", 8, 0x08, true, true, ClearBy::kResume},
    {Cond::kCoverOpen, "cover-open", 8, 0x02, true, true, ClearBy::kControl},
    {Cond::kWrongSize, "wrong-size", 8, 0x40, true, true, ClearBy::kResume},
    {Cond::kErrorCode, "error-code", 8, 0x10, true, true, ClearBy::kControl},
    {Cond::kError2, "error-2", 8, 0x20, true, true, ClearBy::kControl},
    {Cond::kSwathError, "swath-error", 8, 0x80, true, true, ClearBy::kControl},
    {Cond::kLeftFault, "left-fault", 9, 0x04, true, true, ClearBy::kControl},
    {Cond::kRightFault, "right-fault", 9, 0x08, true, true, ClearBy::kControl},
    {Cond::kError4, "error-4", 9, 0x10, true, true, ClearBy::kControl},
    {Cond::kError8, "error-8", 9, 0x20, true, true, ClearBy::kControl},
    {Cond::kUnsupported, "unsupported", 9, 0x40, false, false, ClearBy::kControl},
    {Cond::kLeftLow, "left-low", 12, 0x04, false, false, ClearBy::kControl},
    {Cond::kLeftOut, "left-out", 12, 0x08, false, false, ClearBy::kControl},
    {Cond::kRightLow, "right-low", 12, 0x10, false, false, ClearBy::kControl},
    {Cond::kRightOut, "right-out", 12, 0x20, false, false, ClearBy::kControl},
    {Cond::kLeftNew, "left-new", 12, 0x01, false, false, ClearBy::kAlignment},
    {Cond::kRightNew, "right-new", 12, 0x02, false, false, ClearBy::kAlignment},
    {Cond::kLeftRemoved, "left-removed", -1, 0, true, false, ClearBy::kControl},
    {Cond::kRightRemoved, "right-removed", -1, 0, true, false, ClearBy::kControl},
    {Cond::kBusy, "busy", -1, 0, false, true, ClearBy::kControl},
    {Cond::kChart, "chart", 13, 0x04, false, false, ClearBy::kScanStart},
};
// InfoOf indexes this table by enum value, so each row must stand at the position of its
// enumerator. The check catches a missing or surplus row at compile time but not two rows swapped,
// so a new condition needs its row at the matching place.
static_assert(std::size(kConds) == kCondCount);

}  // namespace

// There is no range check: cond has to be a real condition below kCondCount. The reference points
// into the static table, so it stays valid for the whole run.
const CondInfo& InfoOf(Cond cond) { return kConds[static_cast<int>(cond)]; }

// Searches the script names one by one for an exact, case-sensitive match: "jam" gives Cond::kJam,
// while "Jam" returns false. On false, *cond keeps the value the caller had put there.
bool CondByName(const std::string& name, Cond* cond) {
  for (const CondInfo& info : kConds) {
    if (name == info.name) {
      *cond = info.cond;
      return true;
    }
  }
  return false;
}

const char* QueryName(std::uint8_t kind) {
  static const char* const kNames[] = {"unknown", "info", "status", "dots", "align"};
  // Any byte may be passed, because the bound is tested before the index is used: 2 gives
  // "status", while 0 and everything from 5 up give "unknown". The strings are static and must not
  // be freed.
  return kind < std::size(kNames) ? kNames[kind] : kNames[0];
}

}  // namespace psim
