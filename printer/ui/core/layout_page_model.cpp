// The layout page's model: fill, commands, watermark list and apply.
#include "printer/ui/core/layout_page_model.h"

#include <algorithm>
#include <array>

#include "shared/watermark_record.h"

namespace driverui::core {
namespace {

// Indexed by radio button: filling looks a value up with ButtonFor, applying reads it back by
// index, so the order must match the buttons.
constexpr std::int32_t kNupValues[3] = {2, 4, 6};
constexpr std::int32_t kPosterValues[3] = {2, 3, 4};
constexpr std::int32_t kOn = 2;  // rotate, mirror and the watermark under the page
// More entries than the store can number: an enumeration that never ends
// stops here.
constexpr int kMaxStoredEntries = 10000;

// The search starts at 1 because the first button is also the answer for a value that is not in
// the table: 6 pages per sheet give button 2, while 2 or 5 give button 0.
int ButtonFor(std::int32_t value, const std::int32_t (&values)[3]) {
  for (int i = 1; i < 3; ++i) {
    if (values[i] == value) return i;
  }
  return 0;
}

void SetBit(QUINCEDEVMODE* r, std::uint32_t bit, bool on) {
  if (on) {
    r->dmPrivate.dmPrivateFields |= bit;
  } else {
    r->dmPrivate.dmPrivateFields &= ~bit;
  }
}

bool HasBit(const QUINCEDEVMODE& r, std::uint32_t bit) { return (r.dmPrivate.dmPrivateFields & bit) != 0; }

std::u16string RecordText(const std::uint8_t* bytes) {
  watermark::WatermarkRecord record;
  watermark::Decode(bytes, &record);
  return std::u16string(record.text, watermark::TextLength(record));
}

bool Listed(const LayoutControls& c, const std::u16string& text) {
  return std::any_of(c.watermarks.begin(), c.watermarks.end(),
                     [&](const WatermarkEntry& e) { return e.text == text; });
}

// The range is tested before the entry is read, since SelectWatermark takes an index unchecked.
// The no-watermark entry has no stored record, so there is nothing to delete for it.
void UpdateDelete(LayoutControls* c) {
  const int at = c->watermarkSelected;
  c->deleteEnabled = at >= 0 && at < static_cast<int>(c->watermarks.size()) &&
                     c->watermarks[static_cast<std::size_t>(at)].number != kNoWatermark;
}

}  // namespace

bool UsableRecord(const QUINCEDEVMODE& record) {
  return record.dmPublic.dmSize == devmode::kPublicSize && record.dmPublic.dmDriverExtra == devmode::kPrivateSize;
}

bool RecordBorderless(const QUINCEDEVMODE& record) {
  return HasBit(record, devmode::kBitBorderless) && record.dmPrivate.dmBorderless == 1;
}

LayoutControls FillLayoutPage(const QUINCEDEVMODE& record, bool borderless, bool networkPrinter) {
  LayoutControls c;
  const PRIDEVMODE& p = record.dmPrivate;
  c.portrait = record.dmPublic.dmOrientation == 1;
  const bool nup = HasBit(record, devmode::kBitNup);
  const bool poster = HasBit(record, devmode::kBitPoster);
  // The button is taken from the record even when borderless printing clears the box below, so the
  // choice survives; without its bit the value does not count and the first button is chosen.
  c.nupButton = nup ? ButtonFor(p.dmNup, kNupValues) : 0;
  c.posterButton = poster ? ButtonFor(p.dmPoster, kPosterValues) : 0;
  // Borderless printing excludes both: they are clicked off and stay disabled.
  c.nup = nup && !borderless;
  c.poster = poster && !borderless;
  c.nupGroupEnabled = nup && !borderless;
  c.posterGroupEnabled = poster && !borderless;
  c.posterEnabled = !nup && !borderless;
  c.nupEnabled = !poster && !borderless;
  c.border = HasBit(record, devmode::kBitPageBorder) && p.dmPageBorder == 1;
  c.rotate = HasBit(record, devmode::kBitRotate) && p.dmRotate == kOn;
  c.mirror = HasBit(record, devmode::kBitMirror) && p.dmMirror == kOn;
  c.allDisabled = networkPrinter;
  return c;
}

bool FillWatermarks(LayoutControls* c, const QUINCEDEVMODE& record, const std::u16string& noWatermarkText,
                    WatermarkStore* store) {
  // Set up before the store is opened, so the page has a valid list and selection even when
  // opening fails.
  c->watermarks.assign(1, WatermarkEntry{noWatermarkText, kNoWatermark});
  c->watermarkSelected = 0;
  c->deleteEnabled = false;
  if (store == nullptr || !store->Open()) return false;
  std::array<std::uint8_t, watermark::kRecordSize> bytes{};
  std::uint16_t number = 0;
  int remembered = -1;
  for (int n = 0; n < kMaxStoredEntries && store->Next(bytes.data(), &number); ++n) {
    if (static_cast<std::int32_t>(number) == record.dmPrivate.dmWaterMarkIndex) {
      // The entry is not in the list yet, so the current size is the index it is about to get; the
      // first stored record becomes entry 1.
      remembered = static_cast<int>(c->watermarks.size());
    }
    c->watermarks.push_back({RecordText(bytes.data()), number});
  }
  store->EndFind();
  // A number whose record is gone from the store falls back to the no-watermark entry.
  if (HasBit(record, devmode::kBitWaterMark) && record.dmPrivate.dmWaterMark != 0) {
    c->watermarkSelected = remembered >= 0 ? remembered : 0;
  }
  UpdateDelete(c);
  store->Close();
  return true;
}

// Number-up and poster lock each other out: checking one box disables the other, clearing it
// enables the other again. SetPoster mirrors this, so a change here belongs there too.
bool SetNup(LayoutControls* c, bool on) {
  c->nup = on;
  c->nupGroupEnabled = on;
  c->posterEnabled = !on;
  if (on) c->posterGroupEnabled = false;
  return on;
}

bool SetPoster(LayoutControls* c, bool on) {
  c->poster = on;
  c->posterGroupEnabled = on;
  c->nupEnabled = !on;
  if (on) c->nupGroupEnabled = false;
  return on;
}

bool SelectNupButton(LayoutControls* c, int index) {
  if (index < 0 || index > 2 || c->nupButton == index) return false;
  c->nupButton = index;
  return true;
}

bool SelectPosterButton(LayoutControls* c, int index) {
  if (index < 0 || index > 2 || c->posterButton == index) return false;
  c->posterButton = index;
  return true;
}

void SetBorderlessFromMain(LayoutControls* c, bool on) {
  if (on) {
    if (c->nup) SetNup(c, false);
    if (c->poster) SetPoster(c, false);
    // These come last because SetNup and SetPoster with false enable the opposite box again.
    c->nupEnabled = c->posterEnabled = false;
    c->nupGroupEnabled = c->posterGroupEnabled = false;
  } else {
    // Each box is free again unless the other one is checked.
    c->nupEnabled = !c->poster;
    c->posterEnabled = !c->nup;
  }
}

void SelectWatermark(LayoutControls* c, int entry) {
  c->watermarkSelected = entry;
  UpdateDelete(c);
}

StoreResult AddWatermark(LayoutControls* c, const std::u16string& typed, WatermarkStore* store) {
  // The stored text is the record's: 31 characters at most.
  const watermark::WatermarkRecord record = watermark::NewRecord(typed.c_str());
  const std::u16string text(record.text, watermark::TextLength(record));
  // The comparison uses the cut text, so two long inputs that share their first 31 characters
  // count as the same watermark. The no-watermark entry's own text is in the list too and is
  // refused likewise.
  if (Listed(*c, text)) return StoreResult::kNothing;
  if (store == nullptr || !store->Open()) return StoreResult::kStoreFailed;
  std::array<std::uint8_t, watermark::kRecordSize> bytes{};
  watermark::Encode(record, bytes.data());
  std::uint16_t number = 0;
  // The store gives out the number, so it is asked for after the record is in; ApplyLayoutPage
  // later writes that number as the watermark index.
  const bool stored = store->Set(text, bytes.data()) && store->IndexOf(text, &number);
  // Closed before the result is looked at, so that success and failure both end the operation that
  // Open began.
  store->Close();
  if (!stored) return StoreResult::kStoreFailed;
  c->watermarks.push_back({text, number});
  SelectWatermark(c, static_cast<int>(c->watermarks.size()) - 1);
  return StoreResult::kDone;
}

StoreResult DeleteWatermark(LayoutControls* c, WatermarkStore* store) {
  const int at = c->watermarkSelected;
  if (at < 0 || at >= static_cast<int>(c->watermarks.size()) ||
      c->watermarks[static_cast<std::size_t>(at)].number == kNoWatermark) {
    return StoreResult::kNothing;
  }
  if (store == nullptr || !store->Open()) return StoreResult::kStoreFailed;
  const bool deleted = store->Delete(c->watermarks[static_cast<std::size_t>(at)].text);
  store->Close();
  if (!deleted) return StoreResult::kStoreFailed;
  // The list changes only once the store has deleted the record. The erased entry was the selected
  // one, so the selection returns to the no-watermark entry, which also disables the delete
  // button.
  c->watermarks.erase(c->watermarks.begin() + at);
  SelectWatermark(c, 0);
  return StoreResult::kDone;
}

WatermarkProfile ApplyLayoutPage(const LayoutControls& c, QUINCEDEVMODE* record) {
  PRIDEVMODE& p = record->dmPrivate;
  SetBit(record, devmode::kBitNup, c.nup);
  p.dmPageBorder = c.border ? 1 : 0;
  SetBit(record, devmode::kBitPageBorder, c.border);
  // An index of -1, no button checked, leaves the record's value as it was. The value is written
  // even when the box is clear, since FillLayoutPage goes by the bit first.
  if (c.nupButton >= 0 && c.nupButton < 3) p.dmNup = kNupValues[c.nupButton];
  SetBit(record, devmode::kBitPoster, c.poster);
  if (c.posterButton >= 0 && c.posterButton < 3) p.dmPoster = kPosterValues[c.posterButton];
  // A record turned on here must pass its own checks: its order in range.
  if (c.nup && !devmode::IsPageOrder(p.dmNupOrder)) p.dmNupOrder = devmode::kFirstOrder;
  if (c.poster && !devmode::IsPageOrder(p.dmPosterOrder)) p.dmPosterOrder = devmode::kFirstOrder;
  p.dmRotate = c.rotate ? kOn : 0;
  SetBit(record, devmode::kBitRotate, c.rotate);
  p.dmMirror = c.mirror ? kOn : 0;
  SetBit(record, devmode::kBitMirror, c.mirror);
  const int at = c.watermarkSelected;
  const std::int32_t number = at >= 0 && at < static_cast<int>(c.watermarks.size())
                                  ? c.watermarks[static_cast<std::size_t>(at)].number
                                  : kNoWatermark;
  if (number == kNoWatermark) {
    // Clearing the bit is enough: FillWatermarks tests it before the stored mode and number, which
    // keep their old values.
    SetBit(record, devmode::kBitWaterMark, false);
    return {};
  }
  p.dmWaterMark = kOn;
  p.dmWaterMarkIndex = number;
  SetBit(record, devmode::kBitWaterMark, true);
  return {true, number};
}

std::uint16_t NupIcon(const LayoutControls& c) {
  // [border][button][landscape]
  static constexpr std::uint16_t kIcons[2][3][2] = {{{209, 211}, {205, 213}, {207, 215}},
                                                    {{204, 212}, {206, 214}, {208, 216}}};
  if (c.nupButton < 0 || c.nupButton > 2) return 0;
  // With a border, the second button and landscape this picks [1][1][1], icon 214; the same button
  // without border in portrait gives 205.
  return kIcons[c.border ? 1 : 0][c.nupButton][c.portrait ? 0 : 1];
}

std::uint16_t PosterIcon(const LayoutControls& c) {
  static constexpr std::uint16_t kIcons[3][2] = {{217, 220}, {218, 221}, {219, 222}};
  if (c.posterButton < 0 || c.posterButton > 2) return 0;
  // The third button in landscape gives 222.
  return kIcons[c.posterButton][c.portrait ? 0 : 1];
}

}  // namespace driverui::core
