// Watermark and background entries over a memory storage: numbering, lookups,
// enumeration, failed writes and damaged name streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "printer/settings/core/entry_store.h"
#include "printer/settings/store_records.h"
#include "printer/settings/tests/memory_storage.h"

namespace {

using profstore::StoreKind;
using profstore_test::MemoryState;
using profstore_test::NameBytes;
using profstore_test::Pattern;

constexpr StoreKind kWM = StoreKind::kWaterMark;
constexpr StoreKind kBG = StoreKind::kBackground;

class EntryStore : public ::testing::Test {
 protected:
  std::shared_ptr<MemoryState> state = std::make_shared<MemoryState>();
  std::unique_ptr<profstore::StoreHandle> handle = profstore_test::MakeHandle(state);

  // Takes the record size from the kind, so the size check passes and a failure comes from the
  // name or the storage. The seed makes the content recognisable later.
  int Set(const std::u16string& name, std::uint8_t seed, StoreKind kind = kWM) {
    std::vector<std::uint8_t> rec = Pattern(profstore::StoreOf(kind).entrySize, seed);
    return profstore::SetEntry(handle.get(), kind, name.c_str(), rec.data(), static_cast<std::uint32_t>(rec.size()));
  }
  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failed
  // lookup the result is normally 0, which no entry in these tests has as its number.
  std::uint16_t Number(const std::u16string& name) {
    std::uint16_t n = 0;
    EXPECT_EQ(profstore::IndexFromName(handle.get(), name.c_str(), &n), 1) << std::string(name.begin(), name.end());
    return n;
  }
  // Puts entry `number` into the file directly, as another build wrote it.
  void Put(std::uint32_t number, const std::u16string& name, std::uint8_t seed) {
    // Goes round SetEntry, so "LastIndex" stays as it was. That lets a test build files in which
    // it is missing or out of date.
    state->Put(u"Index" + Num(number), NameBytes(name));
    state->Put(u"Content" + Num(number), Pattern(profstore::kWaterMarkSize, seed));
  }
  void PutLastIndex(std::uint16_t value) {
    // Low byte first: 9998 is 0x270E and is stored as 0E 27.
    state->Put(u"LastIndex", {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)});
  }
  std::uint16_t LastIndex() {
    std::vector<std::uint8_t>* b = state->Find(u"LastIndex");
    // A missing or too short stream gives 0xFFFF, which lies outside the numbers handed out, 1 to
    // 9999.
    return b && b->size() >= 2 ? static_cast<std::uint16_t>((*b)[0] | (*b)[1] << 8) : 0xFFFF;
  }
  static std::u16string Num(std::uint32_t n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
  }
};

TEST_F(EntryStore, NumbersAreNotReusedAfterADelete) {
  ASSERT_EQ(Set(u"one", 1), 1);
  ASSERT_EQ(Set(u"two", 2), 1);
  ASSERT_EQ(Set(u"three", 3), 1);
  EXPECT_EQ(Number(u"two"), 2);
  ASSERT_EQ(profstore::DelEntry(handle.get(), u"two"), 1);
  EXPECT_FALSE(state->Has(u"Index2"));
  EXPECT_FALSE(state->Has(u"Content2"));
  // Deleting entry 2 leaves the last number at 3, which is why the next new entry gets 4 although
  // 2 is free.
  EXPECT_EQ(LastIndex(), 3);

  ASSERT_EQ(Set(u"four", 4), 1);
  EXPECT_EQ(Number(u"four"), 4);
  EXPECT_FALSE(state->Has(u"Index2"));
  EXPECT_EQ(LastIndex(), 4);

  // An existing name keeps its number; only its content changes.
  std::size_t streams = state->streams.size();
  ASSERT_EQ(Set(u"one", 9), 1);
  EXPECT_EQ(state->streams.size(), streams);
  EXPECT_EQ(*state->Find(u"Content1"), Pattern(profstore::kWaterMarkSize, 9));
  EXPECT_EQ(LastIndex(), 4);
}

TEST_F(EntryStore, NewNumberSkipsNumbersInUseAndStaysBelow10000) {
  struct Case {
    // 0 is a stored value with a case of its own, so the missing stream needs a value outside the
    // 16-bit range.
    int lastIndex;  // -1: no "LastIndex" stream
    std::vector<std::uint32_t> existing;
    std::uint32_t expected;
  };
  // LastIndex  entries already in the file  number handed out
  const Case cases[] = {
      {-1, {}, 1},
      {0, {}, 1},
      {3, {}, 4},
      {-1, {1, 2}, 3},      // "LastIndex" lost: existing entries are not overwritten
      {1, {2, 3}, 4},       // stale "LastIndex"
      {9998, {}, 9999},
      {9999, {}, 1},        // wraps below 10000
      {9999, {1, 2}, 3},
      {65535, {}, 1},
      {9998, {9999, 1}, 2},
  };
  // The search starts after "LastIndex" and goes on past numbers in use. With 9998 stored and 9999
  // and 1 taken, it tries 9999, wraps to 1 and settles on 2. A stored 65535 is out of range and
  // leads to 1.
  for (const Case& c : cases) {
    // Each case needs an empty file, and the handle must be made again because the old one still
    // works on the previous state.
    state = std::make_shared<MemoryState>();
    handle = profstore_test::MakeHandle(state);
    if (c.lastIndex >= 0) PutLastIndex(static_cast<std::uint16_t>(c.lastIndex));
    // These names all differ from "new", so the call below has to find a number and cannot reuse
    // an entry.
    for (std::uint32_t n : c.existing) Put(n, u"old" + Num(n), static_cast<std::uint8_t>(n));
    SCOPED_TRACE("LastIndex " + std::to_string(c.lastIndex));
    ASSERT_EQ(Set(u"new", 77), 1);
    EXPECT_EQ(Number(u"new"), c.expected);
    // The number handed out is also written back, even where that lowers the stored value, as from
    // 9999 to 1.
    EXPECT_EQ(LastIndex(), c.expected);
    // The old contents are compared byte for byte, since a wrong choice of number would show up as
    // an overwritten record.
    for (std::uint32_t n : c.existing) {
      EXPECT_EQ(*state->Find(u"Content" + Num(n)), Pattern(profstore::kWaterMarkSize, static_cast<std::uint8_t>(n)));
    }
  }
}

TEST_F(EntryStore, AStrayContentStreamKeepsItsNumber) {
  // There is no "Index1" beside it, so no lookup by name finds this record. Its number still
  // counts as taken, otherwise the new entry would replace the content.
  state->Put(u"Content1", Pattern(profstore::kWaterMarkSize, 5));
  ASSERT_EQ(Set(u"new", 6), 1);
  EXPECT_EQ(Number(u"new"), 2);
  EXPECT_EQ(*state->Find(u"Content1"), Pattern(profstore::kWaterMarkSize, 5));
}

TEST_F(EntryStore, NoFreeNumberFailsWithoutTouchingTheFile) {
  // A name stream alone is enough to occupy a number, so no contents are needed to fill the range
  // 1 to 9999.
  for (std::uint32_t n = 1; n <= 9999; ++n) state->Put(u"Index" + Num(n), NameBytes(u"e"));
  // Starting in the middle means the search has to go up to 9999, wrap, and come back before it
  // can give up.
  PutLastIndex(42);
  std::size_t streams = state->streams.size();
  EXPECT_EQ(Set(u"new", 1), -10);
  EXPECT_EQ(state->streams.size(), streams);
  // The last number must not be advanced when no entry was made.
  EXPECT_EQ(LastIndex(), 42);
}

TEST_F(EntryStore, AFailedWriteLeavesNoHalfWrittenEntry) {
  // Covers a failure at each of the two streams, both when it is created and when it is filled.
  // Whichever stream fails, the other must be gone as well.
  struct Case {
    const char* what;
    std::u16string failCreate;
    std::u16string shortWrite;
  };
  // what                 stream that cannot be created  stream that takes only 10 bytes
  const Case cases[] = {
      {"content create", u"Content3", u""},
      {"content write", u"", u"Content3"},
      {"name create", u"Index3", u""},
      {"name write", u"", u"Index3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    state = std::make_shared<MemoryState>();
    handle = profstore_test::MakeHandle(state);
    Put(1, u"a", 1);
    Put(2, u"b", 2);
    // Makes 3 the next number, which is the one the failing streams are named after.
    PutLastIndex(2);
    state->failCreate = c.failCreate;
    state->shortWrite = c.shortWrite;
    // A watermark record has 608 bytes, so a write that stops after 10 must be recognised as
    // incomplete and cleaned up.
    state->writeLimit = 10;
    EXPECT_EQ(Set(u"c", 3), -10);
    EXPECT_FALSE(state->Has(u"Index3"));
    EXPECT_FALSE(state->Has(u"Content3"));
    std::uint16_t n = 0;
    // The failed name must not be found afterwards, while the entries already there keep their
    // numbers.
    EXPECT_EQ(profstore::IndexFromName(handle.get(), u"c", &n), -10);
    EXPECT_EQ(Number(u"b"), 2);
  }
}

TEST_F(EntryStore, LookupsByNameAndNumber) {
  // The gaps are deliberate: 6 and 8 are valid numbers without an entry.
  Put(5, u"Draft", 5);
  Put(7, u"Confidential", 7);
  // The filler shows whether a failed lookup wrote anything into the caller's record.
  std::vector<std::uint8_t> rec(profstore::kWaterMarkSize, 0xEE);
  const std::vector<std::uint8_t> untouched = rec;
  auto* r = rec.data();

  EXPECT_EQ(profstore::GetEntry(handle.get(), kWM, u"Missing", r, 608), -10);
  EXPECT_EQ(profstore::GetEntry(handle.get(), kWM, u"draft", r, 608), -10);  // names are case-sensitive
  EXPECT_EQ(rec, untouched);
  // 10000 is outside the range and gives -3. Number 6 is inside it but has no entry, so it gives
  // -10.
  EXPECT_EQ(profstore::GetEntryByIndex(handle.get(), kWM, 10000, r, 608), -3);
  EXPECT_EQ(profstore::GetEntryByIndex(handle.get(), kWM, 6, r, 608), -10);
  EXPECT_EQ(rec, untouched);

  ASSERT_EQ(profstore::GetEntry(handle.get(), kWM, u"Draft", r, 608), 1);
  EXPECT_EQ(rec, Pattern(608, 5));
  // 65543 is cut to 16 bits before the range is checked, which leaves 7. Checking first would
  // refuse it like 10000.
  ASSERT_EQ(profstore::GetEntryByIndex(handle.get(), kWM, 65536 + 7, r, 608), 1);  // low 16 bits
  EXPECT_EQ(rec, Pattern(608, 7));

  char16_t name[profstore::kEntryNameChars];
  ASSERT_EQ(profstore::NameFromIndex(handle.get(), name, 7), 1);
  EXPECT_EQ(std::u16string(name), u"Confidential");
  EXPECT_EQ(profstore::NameFromIndex(handle.get(), name, 8), -10);

  // By number: the entry's name decides which content is replaced.
  std::vector<std::uint8_t> next = Pattern(608, 70);
  ASSERT_EQ(profstore::SetEntryByIndex(handle.get(), kWM, 7, next.data(), 608), 1);
  EXPECT_EQ(*state->Find(u"Content7"), next);
  EXPECT_EQ(profstore::SetEntryByIndex(handle.get(), kWM, 8, next.data(), 608), -10);

  EXPECT_EQ(profstore::DelEntryByIndex(handle.get(), 6), -10);
  // Deleting by number removes both streams, so the lookup by name below fails as well.
  ASSERT_EQ(profstore::DelEntryByIndex(handle.get(), 5), 1);
  EXPECT_FALSE(state->Has(u"Index5"));
  EXPECT_FALSE(state->Has(u"Content5"));
  EXPECT_EQ(profstore::DelEntry(handle.get(), u"Draft"), -10);
}

TEST_F(EntryStore, ArgumentErrors) {
  // A valid entry 1 exists, so the wrong argument is the reason for a refusal and not a missing
  // entry.
  Put(1, u"a", 1);
  std::vector<std::uint8_t> rec(608);
  char16_t name[profstore::kEntryNameChars];
  std::uint16_t n = 0;
  auto* h = handle.get();
  auto* r = rec.data();
  // The calls run while the table is being built; the loop afterwards only compares the stored
  // results. EndFind answers a null handle with -10, where the other calls give -1. A null name is
  // an error when enumerating watermarks but is accepted for backgrounds.
  struct Case {
    const char* call;
    int result;
    int expected;
  };
  // call                                     result                                                   expected
  const Case cases[] = {
      {"GetEntry null handle", profstore::GetEntry(nullptr, kWM, u"a", r, 608), -1},
      {"GetEntry null name", profstore::GetEntry(h, kWM, nullptr, r, 608), -2},
      {"GetEntry null record", profstore::GetEntry(h, kWM, u"a", nullptr, 608), -2},
      {"GetEntry background size on watermark", profstore::GetEntry(h, kWM, u"a", r, 596), -3},
      {"GetEntry watermark size on background", profstore::GetEntry(h, kBG, u"a", r, 608), -3},
      {"SetEntry null name", profstore::SetEntry(h, kWM, nullptr, r, 608), -2},
      {"SetEntry size 0", profstore::SetEntry(h, kWM, u"a", r, 0), -3},
      {"IndexFromName null number", profstore::IndexFromName(h, u"a", nullptr), -2},
      {"IndexFromName null handle", profstore::IndexFromName(nullptr, u"a", &n), -1},
      {"NameFromIndex null name", profstore::NameFromIndex(h, nullptr, 1), -2},
      {"NameFromIndex 10000", profstore::NameFromIndex(h, name, 10000), -3},
      {"SetEntryByIndex 0xFFFF", profstore::SetEntryByIndex(h, kWM, 0xFFFF, r, 608), -3},
      {"DelEntryByIndex 10000", profstore::DelEntryByIndex(h, 10000), -3},
      {"DelEntryByIndex null handle", profstore::DelEntryByIndex(nullptr, 1), -1},
      {"DelEntry null name", profstore::DelEntry(h, nullptr), -2},
      {"FindNext null name (watermark)", profstore::FindNextEntry(h, kWM, nullptr, r, 608, &n), -2},
      {"FindNext null record", profstore::FindNextEntry(h, kBG, nullptr, nullptr, 596, &n), -2},
      {"FindNext null number", profstore::FindNextEntry(h, kWM, name, r, 608, nullptr), -2},
      {"FindNext wrong size", profstore::FindNextEntry(h, kBG, nullptr, r, 608, &n), -3},
      {"EndFind null handle", profstore::EndFind(nullptr), -10},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.call;
  // None of the refused delete calls may have removed the entry.
  EXPECT_TRUE(state->Has(u"Index1"));
}

TEST_F(EntryStore, NamesAreCopiedBoundedAndStoredWithTheirTerminator) {
  // Name streams of a damaged file without a terminator anywhere.
  std::u16string full(260, u'x');
  // 260 bytes are 130 characters, all of them x, so the whole name field is filled. The second
  // stream below is twice as long, which tests reading more than the field holds.
  state->Put(u"Index1", NameBytes(full, 260));
  state->Put(u"Content1", Pattern(608, 1));
  state->Put(u"Index2", NameBytes(full, 520));
  state->Put(u"Content2", Pattern(608, 2));

  // Larger than the 130 characters a name may take, so a write past that limit lands in the filler
  // and not in foreign memory.
  std::vector<char16_t> name(200, u'#');
  std::vector<std::uint8_t> rec(608);
  std::uint16_t n = 0;
  ASSERT_EQ(profstore::FindNextEntry(handle.get(), kWM, name.data(), rec.data(), 608, &n), 1);
  // 129 characters and the terminator fill the 130 places. The next place, name[130], must still
  // hold the filler.
  EXPECT_EQ(std::u16string(name.data()), std::u16string(129, u'x'));
  EXPECT_EQ(name[130], u'#');

  // Filled again so that the second check cannot pass on what the first call left behind.
  std::fill(name.begin(), name.end(), u'#');
  ASSERT_EQ(profstore::NameFromIndex(handle.get(), name.data(), 2), 1);
  EXPECT_EQ(std::u16string(name.data()), std::u16string(129, u'x'));
  EXPECT_EQ(name[130], u'#');

  // The longest name that keeps its terminator in the name stream is stored
  // and found again; a longer one is refused.
  std::u16string longest(129, u'L');
  // 129 characters and a terminator make exactly 260 bytes. One character more would leave no room
  // for the terminator, so it is refused with -3 and number 4 stays unused.
  ASSERT_EQ(Set(longest, 3), 1);
  EXPECT_EQ(*state->Find(u"Index3"), NameBytes(longest, 260));
  EXPECT_EQ(Number(longest), 3);
  EXPECT_EQ(Set(longest + u"L", 4), -3);
  EXPECT_FALSE(state->Has(u"Index4"));
}

TEST_F(EntryStore, EnumerationDeliversEveryEntryOnceAndRestarts) {
  Put(1, u"first", 1);
  Put(2, u"second", 2);
  // "LastIndex" lies among the entry streams and must not be taken for one, just like the two
  // names below that do not end in a plain number.
  PutLastIndex(3);
  state->Put(u"Index", NameBytes(u"no number"));
  state->Put(u"Index9x", NameBytes(u"not a number"));
  state->Put(u"Index8", NameBytes(u"short", 100));  // name stream cut short: no entry
  state->Put(u"Index7", NameBytes(u"half-written"));  // no content: passed over
  state->Put(u"Index6", NameBytes(u"short content"));
  // 600 bytes are fewer than the 608 of a watermark, so entry 6 is passed over and the series goes
  // on behind it.
  state->Put(u"Content6", Pattern(600, 6));
  Put(3, u"third", 3);

  // Runs one series to its end and returns the numbers seen. The limit of ten calls stops a series
  // that never ends.
  auto collect = [&](StoreKind kind, std::size_t size) {
    std::set<std::uint16_t> seen;
    std::vector<std::uint8_t> rec(size);
    char16_t name[profstore::kEntryNameChars];
    std::uint16_t n = 0;
    for (int i = 0; i < 10; ++i) {
      char16_t* name_arg = kind == kWM ? name : nullptr;
      int r = profstore::FindNextEntry(handle.get(), kind, name_arg, rec.data(), static_cast<std::uint32_t>(size), &n);
      if (r != 1) {
        EXPECT_EQ(r, -10);
        break;
      }
      // The insertion fails if a number comes a second time, which a comparison of the finished
      // sets alone would not reveal.
      EXPECT_TRUE(seen.insert(n).second) << n;
      // Put uses the number as the seed for these entries, so this also proves that number and
      // content belong together.
      EXPECT_EQ(rec, Pattern(size, static_cast<std::uint8_t>(n)));
    }
    return seen;
  };
  EXPECT_EQ(collect(kWM, 608), (std::set<std::uint16_t>{1, 2, 3}));
  std::vector<std::uint8_t> rec(608);
  char16_t name[profstore::kEntryNameChars];
  std::uint16_t n = 0;
  // A finished series does not begin again by itself: further calls keep answering -10 until
  // EndFind resets it.
  EXPECT_EQ(profstore::FindNextEntry(handle.get(), kWM, name, rec.data(), 608, &n), -10);
  ASSERT_EQ(profstore::EndFind(handle.get()), 1);
  ASSERT_EQ(profstore::FindNextEntry(handle.get(), kWM, name, rec.data(), 608, &n), 1);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(std::u16string(name), u"first");

  // A lookup by name in the middle of a series starts the series again.
  ASSERT_EQ(profstore::FindNextEntry(handle.get(), kWM, name, rec.data(), 608, &n), 1);
  // The series has reached 2, so the next call would normally give 3. The lookup by name resets
  // the position, and the following call delivers 1 again. Callers must not mix lookups into a
  // running series.
  EXPECT_EQ(n, 2);
  EXPECT_EQ(Number(u"third"), 3);
  ASSERT_EQ(profstore::FindNextEntry(handle.get(), kWM, name, rec.data(), 608, &n), 1);
  EXPECT_EQ(n, 1);
}

TEST_F(EntryStore, BackgroundsUseTheirOwnRecordSize) {
  ASSERT_EQ(Set(u"paper", 4, kBG), 1);
  // A background has 596 bytes against the 608 of a watermark; the kind passed in decides the size
  // that is written and checked.
  EXPECT_EQ(state->Find(u"Content1")->size(), 596u);
  std::vector<std::uint8_t> rec(596);
  std::uint16_t n = 0;
  // Backgrounds are enumerated without asking for the name, so the null pointer is valid here.
  ASSERT_EQ(profstore::FindNextEntry(handle.get(), kBG, nullptr, rec.data(), 596, &n), 1);
  EXPECT_EQ(n, 1);
  EXPECT_EQ(rec, Pattern(596, 4));
}

}  // namespace
