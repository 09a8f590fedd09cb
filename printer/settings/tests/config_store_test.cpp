// The Config family over a memory storage: the default record, list sizes
// from the counts, name translation bounded to the fields, closing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "printer/settings/core/config_store.h"
#include "printer/settings/core/entry_store.h"
#include "printer/settings/store_records.h"
#include "printer/settings/tests/memory_storage.h"

namespace {

using profstore::ListKind;
using profstore_test::MemoryState;
using profstore_test::Pattern;

// Translates by a table of its own and counts its calls.
class TableTranslator : public profstore::Translator {
 public:
  // Rows are tried from the top and the first match wins. Translate returns a pointer into these
  // strings, so the table must not change while a result is in use.
  std::vector<std::pair<std::u16string, std::u16string>> table;
  std::vector<std::u16string> asked;
  // Notes the name before searching, so names without a row are recorded too. A name without a row
  // gives nullptr, which tells the caller to keep the name it has. The name must be terminated,
  // since it is copied up to its terminator.
  const char16_t* Translate(const char16_t* name) override {
    asked.emplace_back(name);
    for (const auto& row : table) {
      if (row.first == name) return row.second.c_str();
    }
    return nullptr;
  }
};

// The handle works on the same state object the tests hold. A test can therefore place streams
// after the handle was made and look directly at what a store call wrote.
class ConfigStore : public ::testing::Test {
 protected:
  std::shared_ptr<MemoryState> state = std::make_shared<MemoryState>();
  std::unique_ptr<profstore::StoreHandle> handle = profstore_test::MakeHandle(state);

  // Writes the record whose counts decide how large each list must be. Bins, resolutions and
  // source forms are fixed at 1, 2 and 0; only the media and target form counts vary between
  // tests.
  void PutConfig(std::uint32_t media, std::uint32_t dst_forms) {
    profstore::ConfigRecord config{};
    devmode::InitDefaults(&config.defaults);
    config.binCount = 1;
    config.resCount = 2;
    config.mediaCount = media;
    config.srcFormCount = 0;
    config.dstFormCount = dst_forms;
    std::vector<std::uint8_t> bytes(sizeof config);
    std::memcpy(bytes.data(), &config, sizeof config);
    state->Put(u"Config", bytes);
  }
  // Gives the records the types 259, 260, 261 and so on, in the order of the names.
  static std::vector<std::uint8_t> MediaBytes(const std::vector<std::u16string>& names) {
    std::vector<std::uint8_t> out(names.size() * sizeof(profstore::MediaRecord));
    for (std::size_t i = 0; i < names.size(); ++i) {
      profstore::MediaRecord m{};
      m.mediaType = static_cast<std::uint32_t>(259 + i);
      // The record was zeroed, so a shorter name gets its terminator from the bytes left over. A
      // name of 64 characters fills all 128 bytes and has none, which the terminator test relies
      // on.
      std::memcpy(m.name, names[i].data(), std::min<std::size_t>(names[i].size(), 64) * 2);
      std::memcpy(out.data() + i * sizeof m, &m, sizeof m);
    }
    return out;
  }
};

TEST_F(ConfigStore, DefaultRecordRoundTrip) {
  // Arbitrary bytes do here, because the record goes out and comes back as a plain block of 500
  // bytes.
  std::vector<std::uint8_t> rec = Pattern(500, 3);
  ASSERT_EQ(profstore::SetConfig(handle.get(), rec.data(), 500), 1);
  std::vector<std::uint8_t> back(500);
  ASSERT_EQ(profstore::GetConfig(handle.get(), back.data(), 500), 1);
  EXPECT_EQ(back, rec);

  // Each call has one wrong argument, so the result names it: -1 for the handle, -2 for the
  // buffer, -3 for the size.
  EXPECT_EQ(profstore::GetConfig(nullptr, back.data(), 500), -1);
  EXPECT_EQ(profstore::GetConfig(handle.get(), nullptr, 500), -2);
  EXPECT_EQ(profstore::GetConfig(handle.get(), back.data(), 499), -3);
  EXPECT_EQ(profstore::SetConfig(handle.get(), rec.data(), 392), -3);

  state->Put(u"Config", Pattern(499, 1));  // short stream
  // The buffer still holds the record read above, so a partial copy from the short stream would
  // show in the comparison.
  std::vector<std::uint8_t> untouched = back;
  EXPECT_EQ(profstore::GetConfig(handle.get(), back.data(), 500), -10);
  EXPECT_EQ(back, untouched);
}

// The caller's size must equal count times record size exactly. Three media records of 132 bytes
// need 396, so both 264 and 528 are refused with -3.
TEST_F(ConfigStore, ListSizeComesFromTheCountInTheConfigRecord) {
  PutConfig(3, 0);
  state->Put(u"Media", MediaBytes({u"Plain", u"Photo", u"Film"}));
  std::vector<std::uint8_t> buf(3 * 132, 0xAB);
  const std::vector<std::uint8_t> untouched(2 * 132, 0xAB);

  // The buffer is really as small as the size passed, and its filler shows that a refused call
  // writes nothing.
  std::vector<std::uint8_t> small(2 * 132, 0xAB);
  EXPECT_EQ(profstore::GetList(handle.get(), ListKind::kMedia, small.data(), 2 * 132, nullptr), -3);
  EXPECT_EQ(small, untouched);
  EXPECT_EQ(profstore::GetList(handle.get(), ListKind::kMedia, buf.data(), 4 * 132, nullptr), -3);
  EXPECT_EQ(profstore::GetList(handle.get(), ListKind::kMedia, nullptr, 3 * 132, nullptr), -2);
  EXPECT_EQ(profstore::GetList(nullptr, ListKind::kMedia, buf.data(), 3 * 132, nullptr), -1);
  ASSERT_EQ(profstore::GetList(handle.get(), ListKind::kMedia, buf.data(), 3 * 132, nullptr), 1);
  EXPECT_EQ(buf, MediaBytes({u"Plain", u"Photo", u"Film"}));

  // A list stream shorter than its count cannot be read.
  state->Put(u"Media", MediaBytes({u"Plain", u"Photo"}));
  // The size agrees with the count, so this gets past the size check and fails in the read: 396
  // bytes are wanted and the stream has 264. Hence -10 and not -3.
  EXPECT_EQ(profstore::GetList(handle.get(), ListKind::kMedia, buf.data(), 3 * 132, nullptr), -10);

  // Each list has its own count: two resolutions, one bin, no source forms.
  state->Put(u"Res", Pattern(8, 1));
  // Two resolutions of 4 bytes each make 8. The same 8 bytes do not fit the single bin, so that
  // call is refused.
  std::vector<std::uint8_t> res(8);
  EXPECT_EQ(profstore::GetList(handle.get(), ListKind::kRes, res.data(), 8, nullptr), 1);
  EXPECT_EQ(profstore::GetList(handle.get(), ListKind::kBin, res.data(), 8, nullptr), -3);
}

TEST_F(ConfigStore, ACountThatWouldWrapIsRefused) {
  // 0x80000000 x 132 is 0 in 32 bits.
  PutConfig(0x80000000u, 0);
  // A real byte is passed so that a null buffer cannot be the reason for the refusal. With a
  // wrapped product, size 0 would look like an exact match for 0x80000000 records.
  std::uint8_t byte = 0;
  EXPECT_EQ(profstore::GetList(handle.get(), ListKind::kMedia, &byte, 0, nullptr), -3);
  EXPECT_EQ(profstore::SetList(handle.get(), ListKind::kMedia, &byte, 0), -3);
}

// A missing record counts as zero entries and is not reported as a storage error: 100 bytes, the
// size of one form, gives -3 for reading and writing alike.
TEST_F(ConfigStore, WithoutAConfigRecordEveryListIsEmpty) {
  std::uint8_t byte = 0;
  EXPECT_EQ(profstore::GetList(handle.get(), ListKind::kDstForm, &byte, 100, nullptr), -3);
  EXPECT_EQ(profstore::SetList(handle.get(), ListKind::kDstForm, &byte, 100), -3);
}

TEST_F(ConfigStore, SetListWritesTheStreamToItsExactSize) {
  PutConfig(1, 0);
  state->Put(u"Media", Pattern(5 * 132, 9));  // left longer by an earlier count
  // The old stream has 660 bytes and the new list 132. Without cutting the stream, 528 old bytes
  // would stay behind the record and the comparison would fail.
  std::vector<std::uint8_t> one = MediaBytes({u"Plain"});
  ASSERT_EQ(profstore::SetList(handle.get(), ListKind::kMedia, one.data(), 132), 1);
  EXPECT_EQ(*state->Find(u"Media"), one);
  // Switched on only after the successful write, so the same arguments now fail for the storage
  // alone.
  state->readOnly = true;
  EXPECT_EQ(profstore::SetList(handle.get(), ListKind::kMedia, one.data(), 132), -10);
  EXPECT_EQ(profstore::SetConfig(handle.get(), Pattern(500, 1).data(), 500), -10);
}

TEST_F(ConfigStore, NamesAreTranslatedAndAlwaysKeepTheirTerminator) {
  PutConfig(3, 2);
  // The third media name fills its whole field: no terminator in the file.
  std::u16string full(64, u'F');
  state->Put(u"Media", MediaBytes({u"Plain Paper", u"Photo Paper", full}));
  // A form record takes 100 bytes. The zeroed record supplies the terminators of these short
  // names, and the paper sizes 1 and 9 show later that translation changes the name only.
  std::vector<std::uint8_t> forms(2 * 100);
  for (int i = 0; i < 2; ++i) {
    profstore::FormRecord f{};
    std::u16string n = i == 0 ? u"Letter" : u"A4";
    std::memcpy(f.name, n.data(), n.size() * 2);
    f.paperSize = i == 0 ? 1 : 9;
    std::memcpy(forms.data() + i * 100, &f, sizeof f);
  }
  state->Put(u"DstForm", forms);

  TableTranslator tr;
  // The name made of 64 F has no row, so it also covers a name the translator does not know.
  tr.table = {{u"Plain Paper", u"Normalpapier"},
              {u"Photo Paper", std::u16string(70, u'P')},  // longer than the field
              {u"Letter", std::u16string(40, u'B')},
              {u"A4", u"A4 (quer)"}};
  std::vector<std::uint8_t> media(3 * 132);
  ASSERT_EQ(profstore::GetList(handle.get(), ListKind::kMedia, media.data(), 3 * 132, &tr), 1);
  // The list is a plain run of records without a header, so the buffer can be read as an array.
  const auto* m = reinterpret_cast<const profstore::MediaRecord*>(media.data());
  EXPECT_EQ(std::u16string(m[0].name), u"Normalpapier");
  EXPECT_EQ(m[0].mediaType, 259u);
  // All 64 characters are compared, so the terminator itself is checked: 70 P are cut to 63 and
  // the last place holds zero.
  EXPECT_EQ(std::u16string(m[1].name, 64), std::u16string(63, u'P') + u'\0');
  EXPECT_EQ(std::u16string(m[2].name, 64), std::u16string(63, u'F') + u'\0');
  ASSERT_EQ(tr.asked.size(), 3u);
  // All 64 characters arrive here although the delivered name keeps 63. The name is therefore
  // looked up before its last character gives way to the terminator.
  EXPECT_EQ(tr.asked[2], full);  // the translator gets a terminated copy

  std::vector<std::uint8_t> dst(2 * 100);
  ASSERT_EQ(profstore::GetList(handle.get(), ListKind::kDstForm, dst.data(), 200, &tr), 1);
  const auto* f = reinterpret_cast<const profstore::FormRecord*>(dst.data());
  // The form name field has 32 characters, so 40 B become 31 and a terminator.
  EXPECT_EQ(std::u16string(f[0].name, 32), std::u16string(31, u'B') + u'\0');
  EXPECT_EQ(f[0].paperSize, 1);
  EXPECT_EQ(std::u16string(f[1].name), u"A4 (quer)");

  // Without a translation library the names stay as read, still bounded.
  ASSERT_EQ(profstore::GetList(handle.get(), ListKind::kMedia, media.data(), 3 * 132, nullptr), 1);
  // The same buffer held the translated names. Getting the original back shows that translation
  // touches the caller's copy and not the stored stream.
  EXPECT_EQ(std::u16string(m[0].name), u"Plain Paper");
  EXPECT_EQ(std::u16string(m[2].name, 64), std::u16string(63, u'F') + u'\0');

  // Nothing is translated when the read fails.
  tr.asked.clear();
  state->Put(u"Media", MediaBytes({u"Plain Paper"}));
  EXPECT_EQ(profstore::GetList(handle.get(), ListKind::kMedia, media.data(), 3 * 132, &tr), -10);
  EXPECT_TRUE(tr.asked.empty());
}

TEST_F(ConfigStore, AHandleWhoseStoreDidNotOpenAnswersStorageError) {
  // Created with plain new because CloseStore takes the handle over at the end of the test.
  profstore::StoreHandle* empty = new profstore::StoreHandle;
  std::vector<std::uint8_t> buf(608);
  char16_t name[130];
  std::uint16_t n = 0;
  EXPECT_EQ(profstore::GetConfig(empty, buf.data(), 500), -10);
  // Size 0 would suit an empty list, yet the answer is -10: a handle without a storage differs
  // from a storage without a config record.
  EXPECT_EQ(profstore::GetList(empty, ListKind::kMedia, buf.data(), 0, nullptr), -10);
  EXPECT_EQ(profstore::FindNextEntry(empty, profstore::StoreKind::kWaterMark, name, buf.data(), 608, &n), -10);
  EXPECT_EQ(profstore::SetEntry(empty, profstore::StoreKind::kWaterMark, u"a", buf.data(), 608), -10);
  EXPECT_EQ(profstore::CloseStore(empty), 1);
  EXPECT_EQ(profstore::CloseStore(nullptr), -1);
}

TEST_F(ConfigStore, CloseReleasesWhatTheHandleHeldOnce) {
  // An enumeration stays open only if there is an entry to deliver, so one complete entry is
  // placed first.
  state->Put(u"Index1", profstore_test::NameBytes(u"a"));
  state->Put(u"Content1", Pattern(608, 1));
  std::vector<std::uint8_t> rec(608);
  char16_t name[130];
  std::uint16_t n = 0;
  ASSERT_EQ(profstore::FindNextEntry(handle.get(), profstore::StoreKind::kWaterMark, name, rec.data(), 608, &n), 1);
  EXPECT_EQ(state->liveObjects, 3);  // root, sub-storage, enumeration in progress
  // release() gives up the fixture's ownership, so the handle is not destroyed a second time at
  // the end of the test. EndFind was not called, so closing must also let go of the running
  // enumeration.
  EXPECT_EQ(profstore::CloseStore(handle.release()), 1);
  EXPECT_EQ(state->liveObjects, 0);
}

}  // namespace
