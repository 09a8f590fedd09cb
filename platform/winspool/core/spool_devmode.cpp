// DEVMODE images as the stand-in spooler keeps and merges them: the printer's
// default record and DocumentProperties' merge of a caller's record over it.
#include <algorithm>
#include <cstring>

#include "platform/winspool/core/spool_model.h"
#include "platform/winspool/core/spool_tables.h"

namespace qspool {
namespace {

// Checks, creates and merges DEVMODE records held as plain byte arrays. Numbers are read and
// written byte by byte in little-endian order, so a record needs no alignment. Merging first
// measures both records with DevmodeExtent, and the later offsets rely on that check.
std::uint16_t Get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }
std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void Put16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// This is the value to store; dm::kSpecVersion is the offset it is stored at.
constexpr std::uint16_t kSpecVersion = 0x401;

}  // namespace

bool DevmodeExtent(const std::uint8_t* data, std::size_t size, std::size_t* total) {
  if (!data || size < dm::kMinSize) return false;
  const std::size_t dm_size = Get16(data + dm::kSize);
  const std::size_t extra = Get16(data + dm::kDriverExtra);
  // Both sizes come from the record itself, so they are checked against the buffer before use.
  // Bytes after the total are allowed and not counted.
  if (dm_size < dm::kMinSize || dm_size > dm::kFullSize || dm_size + extra > size) return false;
  *total = dm_size + extra;
  return true;
}

Bytes DefaultDevmode(std::u16string_view printer_name) {
  Bytes out(dm::kFullSize, 0);
  // Cut to 31 characters so that the 32-character name field keeps a terminating zero.
  const std::size_t chars = std::min<std::size_t>(printer_name.size(), 31);
  for (std::size_t i = 0; i < chars; ++i) Put16(&out[dm::kDeviceName + 2 * i], printer_name[i]);
  Put16(&out[dm::kSpecVersion], kSpecVersion);
  Put16(&out[dm::kSize], static_cast<std::uint16_t>(dm::kFullSize));
  return out;
}

Bytes MergeDevmode(const Bytes& base, const Bytes& input) {
  std::size_t base_total = 0;
  std::size_t input_total = 0;
  // A base that fails the check is returned unchanged; an unusable input likewise leaves the base
  // as it was.
  if (!DevmodeExtent(base.data(), base.size(), &base_total)) return base;
  if (!DevmodeExtent(input.data(), input.size(), &input_total)) return base;
  Bytes out(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(base_total));
  const std::size_t base_size = Get16(&out[dm::kSize]);
  const std::size_t input_size = Get16(&input[dm::kSize]);
  const std::uint32_t asked = Get32(&input[dm::kFields]);
  std::uint32_t fields = Get32(&out[dm::kFields]);
  for (const DevmodeField& f : kDevmodeFields) {
    if (!(asked & f.bit)) continue;
    const std::size_t end = static_cast<std::size_t>(f.offset) + f.length;
    // A field must lie inside both public parts, as either record may be a shorter one. A skipped
    // field does not get its bit set.
    if (end > base_size || end > input_size) continue;
    std::memcpy(&out[f.offset], &input[f.offset], f.length);
    fields |= f.bit;
  }
  Put32(&out[dm::kFields], fields);
  // The driver's private part is the driver's to interpret: it is taken
  // only when it comes from the same driver version and has the same size.
  const std::size_t extra = base_total - base_size;
  // The private parts start after each record's own public part, so their offsets may differ
  // though their lengths match.
  if (extra > 0 && input_total - input_size == extra &&
      Get16(&input[dm::kDriverVersion]) == Get16(&out[dm::kDriverVersion])) {
    std::memcpy(&out[base_size], &input[input_size], extra);
  }
  return out;
}

}  // namespace qspool
