// A PATN record's place until the maintenance functions play patterns: the
// record is logged and taken.
#include "printer/langmon/shell/parse_entry.h"
#include "shared/debug_print.h"

namespace langmon {

int PlayPatternRecord(COneJob*, std::uint32_t pattern) {
  dbg::DebugPrint("ParseTag: pattern %lu not played\n", static_cast<unsigned long>(pattern));
  return 1;
}

}  // namespace langmon
