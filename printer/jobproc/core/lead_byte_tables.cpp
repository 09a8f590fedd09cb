// Lead-byte ranges of the double-byte ANSI code pages.
#include "printer/jobproc/core/text_format.h"

namespace jobproc {
namespace {

struct LeadRange {
  std::uint32_t code_page;
  std::uint8_t first;
  std::uint8_t last;
};

// code page  first  last
const LeadRange kLeadRanges[] = {
    {932, 0x81, 0x9F},  // Japanese (Shift-JIS)
    {932, 0xE0, 0xFC},
    {936, 0x81, 0xFE},  // Simplified Chinese (GBK)
    {949, 0x81, 0xFE},  // Korean (Unified Hangul)
    {950, 0x81, 0xFE},  // Traditional Chinese (Big5)
};

}  // namespace

LeadBytes LeadBytesForCodePage(std::uint32_t code_page) {
  LeadBytes lead;
  for (const LeadRange& r : kLeadRanges) {
    if (r.code_page != code_page) continue;
    for (unsigned b = r.first; b <= r.last; ++b) lead.lead[b] = true;
  }
  return lead;
}

}  // namespace jobproc
