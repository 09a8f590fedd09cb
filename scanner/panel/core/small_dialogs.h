// The small dialogs' window-free rules: the 48-bit dialog's application
// list (ScanMode.dat), the Scanner Info texts, the engine options form and
// the Auto function flags.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "scanner/panel/core/ini_text.h"
#include "scanner/panel/core/records.h"

namespace panel {

// The 48-bit dialog's list: one line per named application, "\r\n" after
// each; `noApplication` when there is no file. A count outside 0..256 marks
// a malformed file: the list stays empty.
constexpr int kScanModeMaxApplications = 256;
constexpr std::size_t kScanModeNameChars = 126;
std::string ApplicationListText(const IniText* scanMode, const std::string& noApplication);

// Scanner Info's value fields.
struct ScannerInfoTexts {
  std::string model, identification, driver, firmware, usb, resolution, area;
};
constexpr const char* kMaxResolutionFormat = "%d X %d dpi";
constexpr const char* kScanAreaFormat = "%dmm X %dmm (%3.1f\" X %4.1f\")";
// `splash` (may be null) renames the model; `translate` gives a text's
// translation (formats are used only when their conversions match).
ScannerInfoTexts ScannerInfo(const DeviceBlock& device, const IniText* splash, int languageClass,
                             const std::string& driverVersion,
                             const std::function<std::string(const std::string&)>& translate);

// The engine options form: the twelve check boxes (in the order of controls
// 9224-9232, 9236, 9240, 9241), the axis radio (0 X, 1 Y, 2 XY; -1 none)
// and the three numbers in KB (test mode as is).
constexpr int kEngineChecks = 12;
extern const std::uint16_t kEngineCheckIds[kEngineChecks];
struct EngineOptionForm {
  bool checks[kEngineChecks] = {};
  int axis = -1;
  std::int64_t testMode = 0, readKB = 0, spoolKB = 0;
};
constexpr int kEngineCompressCheck = 7;
// The three numbers' ranges: the test mode is one byte; the sizes, in KB,
// as many as 32 bits of bytes hold.
constexpr std::int64_t kEngineTestModeMost = 255;
constexpr std::int64_t kEngineMostKB = 0xFFFFFFFFu / 1024;
EngineOptionForm EngineFormOf(const EngineOptionBlock& block);
// OK: the form into the block; a read size above the spool size is lowered
// to it; with Compress on and no radio the axis stays.
void ApplyEngineForm(const EngineOptionForm& form, EngineOptionBlock* block);

// Auto function flag bits and what a click does to them.
enum AutoFlag : std::uint16_t {
  kAutoCropEach = 0x1, kAutoCropLargest = 0x2, kAutoCrop = 0x4, kAutoType = 0x8, kAutoRotate = 0x10,
  kAutoObject = 0x20,
};
// A click on one of controls 9247-9252 (`checked`: the box's state after it).
std::uint16_t AutoFlagsAfterClick(std::uint16_t flags, int control, bool checked);

}  // namespace panel
