// Port names of the USB printing support.
#include "printer/devlib/core/usb_port.h"

namespace langmon {

// Matches the prefix letter by letter, then gathers decimal digits up to the first other
// character, so a trailing ":" is ignored.
bool UsbPortNumber(const dvrec::WideChar* port, std::uint32_t* number) {
  if (port == nullptr) return false;
  const char prefix[] = "USB";
  for (int i = 0; i < 3; ++i) {
    const dvrec::WideChar c = port[i];
    if (c != prefix[i] && c != prefix[i] + ('a' - 'A')) return false;
  }
  std::uint32_t n = 0;
  int digits = 0;
  for (const dvrec::WideChar* p = port + 3; *p >= '0' && *p <= '9'; ++p) {
    // Six digits keep n at 999999 or below, so it cannot overflow.
    if (++digits > 6) return false;
    n = n * 10 + static_cast<std::uint32_t>(*p - '0');
  }
  if (digits == 0) return false;
  *number = n;
  return true;
}

}  // namespace langmon
