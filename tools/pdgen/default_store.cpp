// Composes the default store's Config record and list streams from the tables.
#include "tools/pdgen/default_store.h"

#include <cstring>

#include "tools/pdgen/pdgen_tables.h"

namespace pdgen {
namespace {

// Turns the static tables into the bytes of the store. Rows with a name are first copied into a
// zeroed record of fixed size, resolution rows already have their stored layout, and Append adds
// each record's raw memory to the end of the stream. DefaultConfig takes its counts from the same
// tables that ListBytes walks, so a count times its record size matches the stream's length.
template <class Record>
void Append(std::vector<std::uint8_t>& out, const Record& record) {
  const auto* p = reinterpret_cast<const std::uint8_t*>(&record);
  out.insert(out.end(), p, p + sizeof record);
}

// Copies a name into a field, leaving room for the terminator.
template <std::size_t N>
void SetName(char16_t (&field)[N], const char16_t* name) {
  // The first loop stops at N - 1 characters, so a longer name is cut: a bin's 24-character field
  // takes 23 at most. The second loop then has at least one place left, which gives the terminator
  // and clears the rest.
  std::size_t i = 0;
  for (; i + 1 < N && name[i] != 0; ++i) field[i] = name[i];
  for (; i < N; ++i) field[i] = 0;
}

profstore::FormRecord Form(const FormRow& row) {
  profstore::FormRecord f{};
  SetName(f.name, row.name);
  f.paperSize = row.paperSize;
  f.unit = row.unit;
  f.width = row.width;
  f.length = row.length;
  f.marginLeft = row.marginLeft;
  f.marginTop = row.marginTop;
  f.marginRight = row.marginRight;
  f.marginBottom = row.marginBottom;
  return f;
}

}  // namespace

profstore::ConfigRecord DefaultConfig() {
  profstore::ConfigRecord config{};
  const FormRow& paper = kForms[0];
  // Positional: paper, length, width, media, with length before width. Letter's 1100 and 850
  // hundredths of an inch become 2794 and 2159 tenths of a millimetre.
  devmode::StoreDefaults first = {static_cast<std::int16_t>(paper.paperSize),
                                  static_cast<std::int16_t>(profstore::FormToTenthMm(paper.length, paper.unit)),
                                  static_cast<std::int16_t>(profstore::FormToTenthMm(paper.width, paper.unit)), kMedia[0].mediaType};
  devmode::InitDefaults(&config.defaults, first);
  config.binCount = static_cast<std::uint32_t>(kBinCount);
  config.resCount = static_cast<std::uint32_t>(kResolutionCount);
  config.mediaCount = static_cast<std::uint32_t>(kMediaCount);
  config.srcFormCount = static_cast<std::uint32_t>(kFormCount);
  // Source and destination forms share one count because ListBytes gives both lists the same rows.
  config.dstFormCount = static_cast<std::uint32_t>(kFormCount);
  return config;
}

std::vector<std::uint8_t> ListBytes(profstore::ListKind kind) {
  std::vector<std::uint8_t> out;
  switch (kind) {
    case profstore::ListKind::kBin:
      for (std::size_t i = 0; i < kBinCount; ++i) {
        BinRecord b{};
        b.bin = kBins[i].bin;
        SetName(b.name, kBins[i].name);
        Append(out, b);
      }
      break;
    case profstore::ListKind::kRes:
      for (std::size_t i = 0; i < kResolutionCount; ++i) Append(out, kResolutions[i]);
      break;
    case profstore::ListKind::kMedia:
      for (std::size_t i = 0; i < kMediaCount; ++i) {
        profstore::MediaRecord m{};
        m.mediaType = kMedia[i].mediaType;
        SetName(m.name, kMedia[i].name);
        Append(out, m);
      }
      break;
    case profstore::ListKind::kSrcForm:
    case profstore::ListKind::kDstForm:
      for (std::size_t i = 0; i < kFormCount; ++i) Append(out, Form(kForms[i]));
      break;
    // Names no list here, so the result stays empty.
    case profstore::ListKind::kCount:
      break;
  }
  return out;
}

}  // namespace pdgen
