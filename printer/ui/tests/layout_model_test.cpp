// The layout page's window-free model: fill, the exclusion with borderless
// printing, icons, the watermark list over a fake store, apply.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "printer/ui/core/layout_page_model.h"
#include "shared/watermark_record.h"

namespace driverui::core {
namespace {

const std::u16string kNone = u"(none)";

QUINCEDEVMODE Record() {
  QUINCEDEVMODE r = {};
  r.dmPublic.dmSize = 220;
  r.dmPublic.dmDriverExtra = 172;
  r.dmPublic.dmOrientation = 1;
  return r;
}

// The store in memory, with switches for its failures.
class FakeStore : public WatermarkStore {
 public:
  struct Entry {
    std::u16string name;
    std::uint16_t number;
    std::vector<std::uint8_t> record;
  };
  std::vector<Entry> entries;
  bool opens = true, sets = true, deletes = true;
  int openCount = 0, closeCount = 0;

  void Add(const std::u16string& text, std::uint16_t number) {
    std::vector<std::uint8_t> bytes(watermark::kRecordSize);
    watermark::Encode(watermark::NewRecord(text.c_str()), bytes.data());
    entries.push_back({text, number, bytes});
  }
  bool Open() override {
    ++openCount;
    next_ = 0;
    return opens;
  }
  bool Next(std::uint8_t* record, std::uint16_t* number) override {
    if (next_ >= entries.size()) return false;
    std::memcpy(record, entries[next_].record.data(), watermark::kRecordSize);
    *number = entries[next_++].number;
    return true;
  }
  void EndFind() override {}
  bool Set(const std::u16string& name, const std::uint8_t* record) override {
    if (!sets) return false;
    entries.push_back({name, static_cast<std::uint16_t>(entries.size() + 1),
                       std::vector<std::uint8_t>(record, record + watermark::kRecordSize)});
    return true;
  }
  bool IndexOf(const std::u16string& name, std::uint16_t* number) override {
    for (const Entry& e : entries) {
      if (e.name == name) return *number = e.number, true;
    }
    return false;
  }
  bool Delete(const std::u16string& name) override {
    if (!deletes) return false;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
      if (it->name == name) return entries.erase(it), true;
    }
    return false;
  }
  void Close() override { ++closeCount; }

 private:
  std::size_t next_ = 0;
};

std::vector<std::u16string> Texts(const LayoutControls& c) {
  std::vector<std::u16string> t;
  for (const WatermarkEntry& e : c.watermarks) t.push_back(e.text);
  return t;
}

TEST(LayoutPageModel, PagesPerSheetAndPosterFromTheRecord) {
  // mask, dmNup, dmPoster -> 1092, button, 1104, button
  const struct { std::uint32_t mask; std::int32_t nup, poster; bool nupOn; int nupButton; bool posterOn; int posterButton; }
      cases[] = {
          {0x20, 2, 0, true, 0, false, 0},  {0x20, 16, 0, true, 0, false, 0}, {0x20, 4, 0, true, 1, false, 0},
          {0x20, 6, 0, true, 2, false, 0},  {0x40, 0, 3, false, 0, true, 1},  {0x40, 0, 4, false, 0, true, 2},
          {0x40, 0, 9, false, 0, true, 0},  {0x00, 6, 4, false, 0, false, 0},
      };
  for (const auto& k : cases) {
    QUINCEDEVMODE r = Record();
    r.dmPrivate.dmPrivateFields = k.mask;
    r.dmPrivate.dmNup = k.nup;
    r.dmPrivate.dmPoster = k.poster;
    const LayoutControls c = FillLayoutPage(r, false, false);
    SCOPED_TRACE(k.mask * 1000 + static_cast<std::uint32_t>(k.nup));
    EXPECT_EQ(c.nup, k.nupOn);
    EXPECT_EQ(c.nupButton, k.nupButton);
    EXPECT_EQ(c.poster, k.posterOn);
    EXPECT_EQ(c.posterButton, k.posterButton);
    // The checked box's group usable, the other box not.
    EXPECT_EQ(c.nupGroupEnabled, k.nupOn);
    EXPECT_EQ(c.posterGroupEnabled, k.posterOn);
    EXPECT_EQ(c.posterEnabled, !k.nupOn);
    EXPECT_EQ(c.nupEnabled, !k.posterOn);
  }
}

TEST(LayoutPageModel, BorderRotateAndMirrorNeedTheirBitAndValue) {
  QUINCEDEVMODE r = Record();
  r.dmPrivate.dmPageBorder = 1;
  r.dmPrivate.dmRotate = 2;
  r.dmPrivate.dmMirror = 2;
  LayoutControls c = FillLayoutPage(r, false, false);
  EXPECT_FALSE(c.border || c.rotate || c.mirror);
  r.dmPrivate.dmPrivateFields = 0x80 | 0x40000 | 0x200;
  c = FillLayoutPage(r, false, false);
  EXPECT_TRUE(c.border && c.rotate && c.mirror);
  r.dmPrivate.dmRotate = 1;  // the colour pipeline's own value is not the page's
  r.dmPrivate.dmMirror = 1;
  c = FillLayoutPage(r, false, false);
  EXPECT_FALSE(c.rotate || c.mirror);
}

TEST(LayoutPageModel, BorderlessExcludesPagesPerSheetAndPoster) {
  QUINCEDEVMODE r = Record();
  r.dmPrivate.dmPrivateFields = 0x20 | 0x40;
  LayoutControls c = FillLayoutPage(r, true, false);
  EXPECT_FALSE(c.nup || c.poster);
  EXPECT_FALSE(c.nupEnabled || c.posterEnabled || c.nupGroupEnabled || c.posterGroupEnabled);

  // From the record's own bits when there is no main page.
  r.dmPrivate.dmPrivateFields = 0x80000;
  r.dmPrivate.dmBorderless = 1;
  EXPECT_TRUE(RecordBorderless(r));
  r.dmPrivate.dmBorderless = 0;
  EXPECT_FALSE(RecordBorderless(r));

  // Pages per sheet checked: the main page's box is to be clicked off, the
  // poster box disabled; unchecked again frees it.
  c = FillLayoutPage(Record(), false, false);
  EXPECT_TRUE(SetNup(&c, true));
  EXPECT_TRUE(c.nupGroupEnabled);
  EXPECT_FALSE(c.posterEnabled || c.posterGroupEnabled);
  EXPECT_FALSE(SetNup(&c, false));
  EXPECT_TRUE(c.posterEnabled);
  EXPECT_FALSE(c.nupGroupEnabled);
  EXPECT_TRUE(SetPoster(&c, true));
  EXPECT_FALSE(c.nupEnabled || c.nupGroupEnabled);

  // The main page turns borderless on and off.
  SetBorderlessFromMain(&c, true);
  EXPECT_FALSE(c.poster || c.nupEnabled || c.posterEnabled || c.posterGroupEnabled);
  SetBorderlessFromMain(&c, false);
  EXPECT_TRUE(c.nupEnabled && c.posterEnabled);
  EXPECT_FALSE(c.nup || c.poster);

  // A network printer disables every control.
  EXPECT_TRUE(FillLayoutPage(Record(), false, true).allDisabled);
}

TEST(LayoutPageModel, PreviewIconsForEverySelection) {
  // button, border, portrait -> 1103's icon; button, portrait -> 1105's
  const struct { int button; bool border, portrait; std::uint16_t nup, poster; } cases[] = {
      {0, true, true, 204, 217},   {0, true, false, 212, 220},  {1, true, true, 206, 218},
      {1, true, false, 214, 221},  {2, true, true, 208, 219},   {2, true, false, 216, 222},
      {0, false, true, 209, 217},  {0, false, false, 211, 220}, {1, false, true, 205, 218},
      {1, false, false, 213, 221}, {2, false, true, 207, 219},  {2, false, false, 215, 222},
      {-1, false, true, 0, 0},
  };
  for (const auto& k : cases) {
    LayoutControls c;
    c.nupButton = c.posterButton = k.button;
    c.border = k.border;
    c.portrait = k.portrait;
    EXPECT_EQ(NupIcon(c), k.nup) << k.button << k.border << k.portrait;
    EXPECT_EQ(PosterIcon(c), k.poster) << k.button << k.portrait;
  }
  // Landscape 4 up without border, from a record.
  QUINCEDEVMODE r = Record();
  r.dmPublic.dmOrientation = 2;
  r.dmPrivate.dmPrivateFields = 0x20;
  r.dmPrivate.dmNup = 4;
  EXPECT_EQ(NupIcon(FillLayoutPage(r, false, false)), 213);
}

TEST(LayoutPageModel, WatermarkListAndItsSelection) {
  FakeStore store;
  store.Add(u"Draft", 3);
  store.Add(u"Copy", 7);
  QUINCEDEVMODE r = Record();
  r.dmPrivate.dmWaterMarkIndex = 7;
  LayoutControls c = FillLayoutPage(r, false, false);
  // Without the bit the no-watermark entry is chosen and delete is off.
  ASSERT_TRUE(FillWatermarks(&c, r, kNone, &store));
  EXPECT_EQ(Texts(c), (std::vector<std::u16string>{kNone, u"Draft", u"Copy"}));
  EXPECT_EQ(c.watermarks[0].number, -1);
  EXPECT_EQ(c.watermarkSelected, 0);
  EXPECT_FALSE(c.deleteEnabled);
  EXPECT_EQ(store.closeCount, 1);

  r.dmPrivate.dmPrivateFields = 0x1000;
  r.dmPrivate.dmWaterMark = 2;
  FillWatermarks(&c, r, kNone, &store);
  EXPECT_EQ(c.watermarkSelected, 2);
  EXPECT_TRUE(c.deleteEnabled);
  r.dmPrivate.dmWaterMarkIndex = 99;  // gone from the store: the first entry
  FillWatermarks(&c, r, kNone, &store);
  EXPECT_EQ(c.watermarkSelected, 0);

  // No store: only the first entry.
  store.opens = false;
  EXPECT_FALSE(FillWatermarks(&c, r, kNone, &store));
  EXPECT_EQ(Texts(c), std::vector<std::u16string>{kNone});
}

TEST(LayoutPageModel, AddAndDeleteThroughTheStore) {
  FakeStore store;
  LayoutControls c = FillLayoutPage(Record(), false, false);
  FillWatermarks(&c, Record(), kNone, &store);

  // The no-watermark entry's text is in the list already.
  EXPECT_EQ(AddWatermark(&c, kNone, &store), StoreResult::kNothing);
  EXPECT_TRUE(store.entries.empty());

  ASSERT_EQ(AddWatermark(&c, u"Draft", &store), StoreResult::kDone);
  ASSERT_EQ(store.entries.size(), 1u);
  watermark::WatermarkRecord stored;
  watermark::Decode(store.entries[0].record.data(), &stored);
  EXPECT_EQ(stored.mode, 3);
  EXPECT_EQ(std::u16string(stored.font.faceName), u"Arial");
  EXPECT_EQ(Texts(c).back(), u"Draft");
  EXPECT_EQ(c.watermarkSelected, 1);
  EXPECT_TRUE(c.deleteEnabled);
  EXPECT_EQ(AddWatermark(&c, u"Draft", &store), StoreResult::kNothing);  // exact match only
  EXPECT_EQ(AddWatermark(&c, u"draft", &store), StoreResult::kDone);

  // A text longer than the record holds is cut to 31 characters.
  const std::u16string longText(40, u'x');
  ASSERT_EQ(AddWatermark(&c, longText, &store), StoreResult::kDone);
  EXPECT_EQ(store.entries.back().name, std::u16string(31, u'x'));
  EXPECT_EQ(Texts(c).back(), std::u16string(31, u'x'));

  // Store failures change nothing.
  const std::vector<std::u16string> before = Texts(c);
  store.sets = false;
  EXPECT_EQ(AddWatermark(&c, u"Secret", &store), StoreResult::kStoreFailed);
  store.sets = true;
  store.deletes = false;
  EXPECT_EQ(DeleteWatermark(&c, &store), StoreResult::kStoreFailed);
  store.deletes = true;
  store.opens = false;
  EXPECT_EQ(AddWatermark(&c, u"Secret", &store), StoreResult::kStoreFailed);
  EXPECT_EQ(DeleteWatermark(&c, &store), StoreResult::kStoreFailed);
  store.opens = true;
  EXPECT_EQ(Texts(c), before);
  EXPECT_EQ(store.openCount, store.closeCount + 2);  // every opened stream closed

  // Delete the selected one: the first entry selected, delete off.
  EXPECT_EQ(DeleteWatermark(&c, &store), StoreResult::kDone);
  EXPECT_EQ(store.entries.size(), 2u);
  EXPECT_EQ(c.watermarkSelected, 0);
  EXPECT_FALSE(c.deleteEnabled);
  EXPECT_EQ(DeleteWatermark(&c, &store), StoreResult::kNothing);  // never the no-watermark entry
}

TEST(LayoutPageModel, ApplyWritesEveryControl) {
  LayoutControls c;
  c.nup = true;
  c.nupButton = 2;
  c.border = true;
  c.posterButton = 1;
  c.rotate = c.mirror = true;
  c.watermarks = {{kNone, -1}, {u"Draft", 5}};
  c.watermarkSelected = 1;
  QUINCEDEVMODE r = Record();
  r.dmPrivate.dmPrivateFields = 0x40;
  WatermarkProfile profile = ApplyLayoutPage(c, &r);
  EXPECT_TRUE(profile.on);
  EXPECT_EQ(profile.index, 5);
  EXPECT_EQ(r.dmPrivate.dmPrivateFields, 0x20u | 0x80 | 0x40000 | 0x200 | 0x1000);
  EXPECT_EQ(r.dmPrivate.dmNup, 6);
  EXPECT_EQ(r.dmPrivate.dmPoster, 3);
  EXPECT_EQ(r.dmPrivate.dmPageBorder, 1);
  EXPECT_EQ(r.dmPrivate.dmRotate, 2);
  EXPECT_EQ(r.dmPrivate.dmMirror, 2);
  EXPECT_EQ(r.dmPrivate.dmWaterMark, 2);
  EXPECT_EQ(r.dmPrivate.dmWaterMarkIndex, 5);

  // Everything off; the no-watermark entry clears the bit and keeps the values.
  LayoutControls off;
  off.nupButton = off.posterButton = -1;
  off.watermarks = {{kNone, -1}};
  profile = ApplyLayoutPage(off, &r);
  EXPECT_FALSE(profile.on);
  EXPECT_EQ(r.dmPrivate.dmPrivateFields, 0u);
  EXPECT_EQ(r.dmPrivate.dmNup, 6);
  EXPECT_EQ(r.dmPrivate.dmWaterMark, 2);
  EXPECT_EQ(r.dmPrivate.dmWaterMarkIndex, 5);
  EXPECT_EQ(r.dmPrivate.dmPageBorder, 0);
  EXPECT_EQ(r.dmPrivate.dmRotate, 0);
  // No selection at all counts as no watermark.
  c.watermarkSelected = -1;
  EXPECT_FALSE(ApplyLayoutPage(c, &r).on);
}

TEST(LayoutPageModel, ApplyTurnsOnPagesPerSheetAndPostersWithAnOrderInRange) {
  // order held before, pages per sheet on, poster on -> orders written
  struct Case {
    std::int32_t before;
    bool nup, poster;
    std::int32_t nupOrder, posterOrder;
  } cases[] = {
      {0, true, false, 1, 0},     // a new record: the first order
      {0, false, true, 0, 1},
      {0x4, true, false, 0x4, 0x4},  // an order in range is kept
      {0x3, false, true, 0x3, 1},    // two bits: out of range
      {0x100, true, false, 1, 0x100},
  };
  for (const Case& k : cases) {
    LayoutControls c;
    c.nup = k.nup;
    c.poster = k.poster;
    c.nupButton = c.posterButton = 1;
    c.watermarks = {{kNone, -1}};
    QUINCEDEVMODE r = Record();
    r.dmPrivate.dmNupOrder = r.dmPrivate.dmPosterOrder = k.before;
    ApplyLayoutPage(c, &r);
    EXPECT_EQ(r.dmPrivate.dmNupOrder, k.nupOrder) << k.before;
    EXPECT_EQ(r.dmPrivate.dmPosterOrder, k.posterOrder) << k.before;
    EXPECT_TRUE(devmode::ValidatePrivate(&r)) << k.before;
  }
}

}  // namespace
}  // namespace driverui::core
