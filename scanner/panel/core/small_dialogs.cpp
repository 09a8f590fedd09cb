// The small dialogs' texts, forms and flags.
#include "scanner/panel/core/small_dialogs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "scanner/panel/core/panel_menu_rules.h"
#include "scanner/panel/resource_ids.h"

namespace panel {

// Turns device, ini and engine option data into the texts and form values that small dialogs show,
// and turns form values and clicks back into data. The engine options make a round trip:
// EngineFormOf reads a block into a form, and ApplyEngineForm writes the edited form into a block.
// Both go through one table of field offsets and sizes, whose order has to match the control ids
// below. The functions keep no state between calls.
const std::uint16_t kEngineCheckIds[kEngineChecks] = {
    IDC_ENGINE_HOST_SHADING, IDC_ENGINE_BACKTRACK,     IDC_ENGINE_DEFAULT_SHARPEN, IDC_ENGINE_FILM_COLOR,
    IDC_ENGINE_FILM_GAIN,    IDC_ENGINE_FILM_HUE,      IDC_ENGINE_THREADS,         IDC_ENGINE_COMPRESS,
    IDC_ENGINE_STAGGER,      IDC_ENGINE_DEFAULT_CURVE, IDC_ENGINE_GRAY_BALANCE,    IDC_ENGINE_LUT};

namespace {

// Block field behind each check box, in kEngineCheckIds order: offset, size.
constexpr struct {
  // Fields are 1 or 4 bytes wide, so the size travels with the offset; too large a size would
  // overwrite the neighbouring field. Entry 7 has to stay the compress field, because
  // kEngineCompressCheck indexes it.
  std::size_t offset, size;
} kEngineFields[kEngineChecks] = {
    {offsetof(EngineOptionBlock, hostShading), 4},        {offsetof(EngineOptionBlock, backtrack), 4},
    {offsetof(EngineOptionBlock, defaultSharpen), 4},     {offsetof(EngineOptionBlock, filmColorProcessing), 4},
    {offsetof(EngineOptionBlock, negativeGainTable), 4},  {offsetof(EngineOptionBlock, filmHueSaturation), 4},
    {offsetof(EngineOptionBlock, multiThread), 1},        {offsetof(EngineOptionBlock, compress), 4},
    {offsetof(EngineOptionBlock, staggerFilter), 1},      {offsetof(EngineOptionBlock, defaultCurve), 1},
    {offsetof(EngineOptionBlock, grayBalanceTable), 1},   {offsetof(EngineOptionBlock, lutProcess), 1},
};
// The axis codes run on from here in radio order: 0x80 for X, 0x81 for Y and 0x82 for both.
constexpr std::uint32_t kAxisX = 0x80;

// Device block offsets of the Scanner Info texts.
constexpr std::size_t kIdFirst = 38, kIdSecond = 54, kFirmware = 75, kFirmwareChars = 14, kUsbSpeed = 175;
constexpr std::size_t kModelChars = 30;
constexpr char kLeftToRightMark = '\xFD';

// Whole millimetres, rounded; a bed size out of any sense (the host's
// record) gives 0 or the largest number rather than an undefined one.
int Millimetres(double inches) {
  // 8.5 inches give 215.9 + 0.5 = 216.4, which the cast cuts to 216.
  const double v = inches * 25.4 + 0.5;
  // Written as a negation so that a NaN, which fails the comparison, also gives 0.
  if (!(v > 0)) return 0;
  return v >= 2147483647.0 ? 2147483647 : static_cast<int>(v);
}

bool RightToLeft(int languageClass) { return languageClass == 1024 || languageClass == 2048; }

// The zero-ended text at `offset`, ending at the block's end at the latest.
std::string BlockText(const DeviceBlock& device, std::size_t offset, std::size_t most) {
  const auto* bytes = reinterpret_cast<const char*>(&device);
  // An unterminated text yields `room` characters. `offset` must not pass the block's size, or
  // this unsigned subtraction wraps.
  const std::size_t room = std::min(sizeof(DeviceBlock) - offset, most);
  const void* nul = std::memchr(bytes + offset, 0, room);
  return std::string(bytes + offset, nul ? static_cast<const char*>(nul) - (bytes + offset) : room);
}

// Folds A to Z in `s` alone, so `prefix` has to be given in lower case.
bool StartsWithIgnoringCase(const std::string& s, const char* prefix) {
  for (std::size_t i = 0; prefix[i]; ++i) {
    if (i >= s.size()) return false;
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

std::uint32_t Field(const EngineOptionBlock& block, int i) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&block) + kEngineFields[i].offset;
  // Cleared first because a 1-byte field fills just the lowest byte.
  std::uint32_t v = 0;
  std::memcpy(&v, bytes, kEngineFields[i].size);  // little-endian records
  return v;
}

void SetField(EngineOptionBlock* block, int i, std::uint32_t v) {
  std::memcpy(reinterpret_cast<std::uint8_t*>(block) + kEngineFields[i].offset, &v, kEngineFields[i].size);
}

// Negative sizes become 0 and large ones stop at 4194303 KB, whose 4294966272 bytes still fit in
// 32 bits. The limit comes before the multiplication, so the 64-bit product cannot overflow.
std::uint32_t KiloBytes(std::int64_t kb) { return static_cast<std::uint32_t>(std::min(std::max(kb, std::int64_t{0}), kEngineMostKB) * 1024); }

}  // namespace

std::string ApplicationListText(const IniText* scanMode, const std::string& noApplication) {
  if (!scanMode) return noApplication;
  const int count = scanMode->Int("ApplicationNumber", "Number", 0);
  if (count < 0 || count > kScanModeMaxApplications) return std::string();
  std::string list;
  for (int i = 0; i < count; ++i) {
    const std::string name = scanMode->String("ApplicationName", "TYPE" + std::to_string(i), "", kScanModeNameChars);
    // Entries without a name are skipped, so the list can have fewer lines than `count`.
    if (!name.empty()) list += name + "\r\n";
  }
  return list;
}

ScannerInfoTexts ScannerInfo(const DeviceBlock& device, const IniText* splash, int languageClass,
                             const std::string& driverVersion,
                             const std::function<std::string(const std::string&)>& translate) {
  ScannerInfoTexts t;
  const std::string name = BlockText(device, 0, sizeof(device.name));
  // The device's own name serves as both the key and the fallback, so a model that `splash`
  // doesn't rename keeps its name.
  t.model = splash ? splash->String("ModelName", name, name, kModelChars) : name;
  // Tests the name after renaming; a match leaves the identification empty.
  if (!StartsWithIgnoringCase(t.model, "pine") && !StartsWithIgnoringCase(t.model, "teak"))
    t.identification = std::string(RightToLeft(languageClass) ? 1 : 0, kLeftToRightMark) +
                       BlockText(device, kIdFirst, SIZE_MAX) + "," + BlockText(device, kIdSecond, SIZE_MAX);
  t.driver = driverVersion;
  t.firmware = BlockText(device, kFirmware, kFirmwareChars);
  t.usb = reinterpret_cast<const std::uint8_t*>(&device)[kUsbSpeed] == 2 ? "USB2.0" : "USB1.1";
  char text[160];
  // The block holds the resolution in units of 32 dpi: 75 gives 2400, and values from 600 up show
  // as 19200.
  const int dpi = std::min(device.opticalDpi * 32, 19200);
  std::snprintf(text, sizeof(text), CheckedFormat(translate(kMaxResolutionFormat), kMaxResolutionFormat).c_str(),
                dpi, dpi);
  t.resolution = text;
  std::string area = kScanAreaFormat;
  // The marks go on before translation, so the text looked up, and the format the translation is
  // checked against, both include them.
  if (RightToLeft(languageClass)) area = kLeftToRightMark + area + kLeftToRightMark;
  const double w = device.bedWidth, h = device.bedHeight;
  std::snprintf(text, sizeof(text), CheckedFormat(translate(area), area.c_str()).c_str(),
                Millimetres(w), Millimetres(h), w, h);
  t.area = text;
  return t;
}

EngineOptionForm EngineFormOf(const EngineOptionBlock& block) {
  EngineOptionForm form;
  for (int i = 0; i < kEngineChecks; ++i) form.checks[i] = Field(block, i) != 0;
  // Without Compress the axis stays -1, no radio. With it, an unknown axis code shows as X.
  if (form.checks[kEngineCompressCheck])
    form.axis = block.compressAxis == 0x81 ? 1 : (block.compressAxis == 0x82 ? 2 : 0);
  form.testMode = block.testMode;
  // Whole KB only: 1536 bytes show as 1.
  form.readKB = block.commandReadSize / 1024;
  form.spoolKB = block.spoolSize / 1024;
  return form;
}

// Overwrites the twelve check fields with 0 or 1, so another nonzero value in the block becomes 1.
void ApplyEngineForm(const EngineOptionForm& form, EngineOptionBlock* block) {
  for (int i = 0; i < kEngineChecks; ++i) SetField(block, i, form.checks[i] ? 1 : 0);
  block->testMode = static_cast<std::uint8_t>(form.testMode);
  block->commandReadSize = KiloBytes(form.readKB);
  block->spoolSize = KiloBytes(form.spoolKB);
  if (form.checks[kEngineCompressCheck] && form.axis >= 0 && form.axis <= 2)
    block->compressAxis = kAxisX + static_cast<std::uint32_t>(form.axis);
  // Has to follow both size assignments: a read size of 512 KB with a spool size of 256 KB ends as
  // 256 KB for both.
  if (block->commandReadSize > block->spoolSize) block->commandReadSize = block->spoolSize;
}

std::uint16_t AutoFlagsAfterClick(std::uint16_t flags, int control, bool checked) {
  switch (control) {
    // Unchecking crop also drops rotate but keeps the largest/each choice: 0x15 becomes 0x01.
    case IDC_AUTO_CROP: return checked ? (flags | kAutoCrop) : (flags & ~(kAutoCrop | kAutoRotate)) & 0xFFFF;
    // Largest and each exclude one another, so setting one clears the other: 0x05 becomes 0x06.
    case IDC_AUTO_CROP_LARGEST: return ((flags | kAutoCropLargest) & ~kAutoCropEach) & 0xFFFF;
    case IDC_AUTO_CROP_EACH: return ((flags | kAutoCropEach) & ~kAutoCropLargest) & 0xFFFF;
    // From here on the bit is toggled and `checked` is ignored, so the flags have to match the box
    // before the click.
    case IDC_AUTO_ROTATE: return flags ^ kAutoRotate;
    case IDC_AUTO_TYPE: return flags ^ kAutoType;
    case IDC_AUTO_OBJECT: return flags ^ kAutoObject;
    default: return flags;
  }
}

}  // namespace panel
