// GetColorTable: the table offset per (type, media, vivid) and the pure-black
// override.
#include <atomic>

#include "printer/inkcolor/core/converter.h"
#include "printer/inkcolor/core/inkcolor_core.h"
#include "printer/inkcolor/core/lut_layout.h"

namespace inkcolor {
namespace {

// Plain paper at the second-best draft level prints pure black with black
// ink alone. The flag is process-wide, as callers set it before creating the
// converter; each converter keeps the value it saw (two queues of this
// printer in one spooler must not change each other's black).
std::atomic<bool> g_pureBlack{false};

constexpr int kPlainPaper = 0;
constexpr int kPureBlackQualityLevel = 1;

}  // namespace

bool PureBlackOverride() { return g_pureBlack.load(std::memory_order_relaxed); }

bool LookupColorTable(std::int32_t* offset, std::int32_t* size, int media, int type, int vivid, int /*bQuality*/,
                      int qualityLevel) {
  g_pureBlack.store(media == kPlainPaper && qualityLevel == kPureBlackQualityLevel, std::memory_order_relaxed);
  if (type < 0 || type >= kTypeCount || media < 0 || media >= kMediaCount) {
    *offset = kBadRequestOffset;
    *size = kBadRequestSize;
    return false;
  }
  const TypeTable& t = kTypeTables[type];
  if (vivid < 0 || vivid >= kVividCount || !t.ownVivid) vivid = 0;
  *offset = kTableOffsets[t.kind][media][vivid];
  *size = t.size;
  return true;
}

}  // namespace inkcolor
