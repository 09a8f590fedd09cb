// Lead bytes of the process's ANSI code page, from the platform.
#include "translation/common/code_page_win.h"

#include <windows.h>

namespace trtext {

LeadBytes SystemLeadBytes() {
  CPINFO info;
  if (!GetCPInfo(CP_ACP, &info)) return LeadBytes();
  return LeadBytesFromRanges(info.LeadByte, MAX_LEADBYTES / 2);
}

}  // namespace trtext
