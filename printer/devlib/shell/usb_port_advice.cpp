// ShowUsbPortAdvice: the box that names the USB port the device is on.
#include <cstdio>

#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/devlib_options.h"
#include "printer/devlib/shell/mlg.h"
#include "printer/devlib/shell/setup_message_box.h"
#include "printer/devlib/shell/usb_path.h"

namespace langmon {

// Looks for the first interface of this device that is linked and has a readable port number, and
// names that port in a box telling the user to set the printer to it. FALSE means that there was
// none and no box was shown.
BOOL ShowUsbPortAdvice() {
  DWORD number = 0;
  const bool found = ForEachOwnInterface([&](const std::wstring& subkey) {
    DWORD linked = 0;
    return GetValue(HKEY_LOCAL_MACHINE, InterfaceKey(subkey, usbreg::kControl).c_str(), usbreg::kLinked, &linked,
                    sizeof linked) &&
           linked == 1 &&
           GetValue(HKEY_LOCAL_MACHINE, InterfaceKey(subkey, usbreg::kParameters).c_str(), usbreg::kPortNumber,
                    &number, sizeof number);
  });
  if (!found) return FALSE;
  char digits[16];
  // Padded to three digits as in Windows port names: 3 becomes "003", so the text reads USB003.
  // Sixteen characters hold the longest 32-bit number, ten digits and a terminator.
  std::snprintf(digits, sizeof digits, "%03lu", static_cast<unsigned long>(number));
  // Only the words go through GetLocalString; the digits are put between the two looked-up parts.
  const options::Text text = GetLocalString(options::FromBytes("Set the printer port to USB").c_str()) +
                             options::FromBytes(digits) +
                             GetLocalString(options::FromBytes(" and try to print again.").c_str());
  const options::Text title = GetLocalString(options::FromBytes("Incorrect printer port").c_str());
  SetupMessageBox(nullptr, text.c_str(), title.c_str(), MB_OK | MB_ICONERROR | MB_SYSTEMMODAL | MB_TOPMOST);
  return TRUE;
}

}  // namespace langmon
