// Windows: debug lines go to OutputDebugStringW, as the printer side expects.
#include <windows.h>

#include "shared/debug_print.h"

namespace dbg::detail {

void EmitPlatform(const char* line) {
  WCHAR wide[kLineMax];
  int n = MultiByteToWideChar(CP_UTF8, 0, line, -1, wide, static_cast<int>(kLineMax));
  if (n <= 0) {
    OutputDebugStringA(line);
    return;
  }
  wide[kLineMax - 1] = L'\0';
  OutputDebugStringW(wide);
}

}  // namespace dbg::detail
