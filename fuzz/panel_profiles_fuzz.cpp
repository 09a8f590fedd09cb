// The panel's readers of profile files written outside the package: any
// bytes as ScanMode.dat (the 48-bit dialog's application list) and as
// splash.dat (Scanner Info's model name), and the numeric edit's text check
// on the same bytes as pasted text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "scanner/panel/core/numeric_text.h"
#include "scanner/panel/core/small_dialogs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const panel::IniText file(bytes);
  const std::string list = panel::ApplicationListText(&file, "No Application!");
  if (list.size() > panel::kScanModeMaxApplications * (panel::kScanModeNameChars + 2)) __builtin_trap();

  panel::DeviceBlock device;
  std::memset(&device, 0, sizeof(device));
  std::memcpy(&device, data, size < sizeof(device) ? size : sizeof(device));
  const auto texts = panel::ScannerInfo(device, &file, size ? data[0] * 8 : 0, "",
                                        [&](const std::string& s) { return size > 1 && data[1] & 1 ? bytes : s; });
  if (texts.model.size() > 30) __builtin_trap();

  for (std::int32_t type = panel::kNumInt32; type <= panel::kNumUInt8; ++type) {
    panel::EditText edit{bytes, 0, static_cast<int>(size)};
    panel::CheckEditText(&edit, type);
    // A well-formed text is a fixed point of the check.
    if (panel::NormaliseText(edit.text, type) != edit.text) __builtin_trap();
    panel::NumericValue v;
    panel::ParseValue(edit.text, type, panel::kNumFloat64, &v);
    if (size) panel::TypeCharacter(&edit, static_cast<char>(data[size - 1]), type, v, v);
  }
  return 0;
}
