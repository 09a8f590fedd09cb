// The DVMD record's settings: the wide record as it is, the ANSI form
// converted, and what the record asks of the shared job record.
#include <cstring>

#include "printer/langmon/core/stream_parser.h"
#include "shared/quince_devmode.h"

namespace parse {
namespace {

// The ANSI DEVMODE's layout (character names of 32 bytes).
constexpr std::uint32_t kAnsiSpecVersion = 32;
// Offsets count from the record's start: 32 bytes of device name, then two-byte spec version,
// driver version, size and extra.
constexpr std::uint32_t kAnsiSize = 36;
constexpr std::uint32_t kAnsiExtra = 38;
constexpr std::uint32_t kAnsiFields = 40;
constexpr std::uint32_t kAnsiOrientation = 44;  // ten members to dmDuplex
constexpr std::uint32_t kAnsiYResolution = 64;  // with dmTTOption, dmCollate
constexpr std::uint32_t kAnsiLogPixels = 102;
constexpr std::uint32_t kAnsiBitsPerPel = 104;  // to dmPanningHeight
constexpr std::uint32_t kAnsiPublic = 156;

// Joins the bytes low first, so the record needs no alignment.
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool ConvertDevmode(std::uint8_t* settings, const std::uint8_t* record, std::uint32_t length) {
  // The exact wide size decides alone, before any field is looked at; every other length is read
  // as the ANSI form.
  if (length == devmode::kRecordSize) {
    std::memcpy(settings, record, devmode::kRecordSize);
    return true;
  }
  if (length < kAnsiPublic) return false;
  const std::uint32_t size = U16(record + kAnsiSize);
  const std::uint32_t extra = U16(record + kAnsiExtra);
  // Public and private parts must both lie within the record: size 156 with extra 100 needs a
  // length of at least 256.
  if (size < kAnsiPublic || std::uint64_t{size} + extra > length) return false;
  // Whatever isn't copied below stays zero, such as the names and the end of a short private part.
  std::memset(settings, 0, devmode::kRecordSize);
  QUINCEPUBLIC pub{};
  pub.dmSpecVersion = devmode::kSpecVersion;
  std::memcpy(&pub.dmDriverVersion, record + kAnsiSpecVersion + 2, 2);
  pub.dmSize = devmode::kPublicSize;
  // A longer private part is cut to the size this record has room for, and dmDriverExtra reports
  // the bytes really copied.
  const std::uint32_t kept = extra < devmode::kPrivateSize ? extra : devmode::kPrivateSize;
  pub.dmDriverExtra = static_cast<std::uint16_t>(kept);
  std::memcpy(&pub.dmFields, record + kAnsiFields, 4);
  std::memcpy(&pub.dmOrientation, record + kAnsiOrientation, 20);
  // Three two-byte members, bytes 64 to 69. The ANSI form name that follows, up to 102, is skipped
  // and stays empty.
  std::memcpy(&pub.dmYResolution, record + kAnsiYResolution, 6);
  std::memcpy(&pub.dmLogPixels, record + kAnsiLogPixels, 2);
  std::memcpy(&pub.dmBitsPerPel, record + kAnsiBitsPerPel, kAnsiPublic - kAnsiBitsPerPel);
  std::memcpy(settings, &pub, sizeof pub);
  // The private part starts at the record's own size, which may be more than 156, not at the end
  // of the known members.
  std::memcpy(settings + devmode::kPublicSize, record + size, kept);
  return true;
}

SettingsEffects EffectsOf(const std::uint8_t* settings, bool usbTest) {
  QUINCEDEVMODE dm;
  std::memcpy(&dm, settings, sizeof dm);
  SettingsEffects e{};
  // Negative copies become 0; a plain cast would turn -1 into over four billion. The USB test
  // ignores the setting.
  e.copies = usbTest ? 10000 : static_cast<std::uint32_t>(dm.dmPublic.dmCopies < 0 ? 0 : dm.dmPublic.dmCopies);
  e.collated = dm.dmPublic.dmCollate == 1;
  e.nupValid = (dm.dmPrivate.dmPrivateFields & devmode::kBitNup) != 0;
  e.nupSkip = dm.dmPrivate.dmNupSkip < 0 ? 0 : static_cast<std::uint32_t>(dm.dmPrivate.dmNupSkip);
  return e;
}

}  // namespace parse
