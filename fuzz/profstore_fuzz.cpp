// The settings store's reader over the streams of a damaged or foreign
// QV28PD.dat: the Config record and its lists, watermark and background
// entries with their names and numbers, and profiles. The compound file
// itself is the platform's; its streams are what the store reads.
#include <algorithm>
#include <cstring>
#include <string>

#include "fuzz/fuzz_support.h"
#include "printer/settings/core/config_store.h"
#include "printer/settings/core/entry_store.h"
#include "printer/settings/core/profile_store.h"
#include "printer/settings/store_records.h"
#include "printer/settings/tests/memory_storage.h"
#include "tools/pdgen/default_store.h"

namespace {

using profstore::ListKind;
using profstore::StoreKind;

// The stream names a store holds, by number.
const char16_t* const kNames[] = {u"Config",  u"Bin",      u"Res",      u"Media",    u"SrcForm",  u"DstForm",
                                  u"LastIndex", u"Index0",  u"Index1",   u"Index2",   u"Index9999", u"Content0",
                                  u"Content1", u"Content2", u"Content9999", u"Plain",  u"Photo"};
// An input's name byte is reduced by this count, so with 17 names byte 18 picks number 1, "Bin".
// WriteSeeds writes these positions as plain numbers: a name inserted in the middle of kNames
// shifts them and spoils the seeds.
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];

class Translator final : public profstore::Translator {
 public:
  const char16_t* Translate(const char16_t* name) override { return name[0] == u'A' ? u"translated, longer than the field was" : nullptr; }
};

// Reads each list with the count that the stored Config record claims for it, so nothing can be
// read once GetConfig has failed.
void ReadLists(profstore::StoreHandle* h) {
  profstore::ConfigRecord config{};
  if (profstore::GetConfig(h, &config, sizeof config) != profstore::kOk) return;
  Translator translator;
  for (int k = 0; k < static_cast<int>(ListKind::kCount); ++k) {
    const profstore::ListInfo& list = profstore::ListOf(static_cast<ListKind>(k));
    std::uint32_t count = 0;
    std::memcpy(&count, reinterpret_cast<const std::uint8_t*>(&config) + list.countOffset, sizeof count);
    // A count beyond any real list is offered a small buffer: refused.
    const std::uint64_t want = std::uint64_t{count} * list.recordSize;
    // The product is kept in 64 bits because a 32-bit one could wrap: 0x10000001 records of 16
    // bytes would come out as 16. Up to 1 MiB the full size is offered, beyond that the size of
    // one record.
    const std::uint32_t size = want <= (1u << 20) ? static_cast<std::uint32_t>(want) : list.recordSize;
    // A count of 0 still gets one byte, so data() is a real pointer while the size passed on stays
    // 0.
    std::vector<std::uint8_t> buffer(size ? size : 1);
    // Odd list numbers go through the translator and even ones pass null, so both ways are taken
    // in one run.
    profstore::GetList(h, static_cast<ListKind>(k), buffer.data(), size, (k & 1) ? &translator : nullptr);
  }
}

// Reads the entries of one kind in three ways: by walking them, by name and by number. The record
// buffer has that kind's entry size, and its length goes with each call.
void ReadEntries(profstore::StoreHandle* h, StoreKind kind) {
  std::vector<std::uint8_t> record(profstore::StoreOf(kind).entrySize);
  char16_t name[profstore::kEntryNameChars];
  std::uint16_t number = 0;
  for (int i = 0; i < 8; ++i)
    if (profstore::FindNextEntry(h, kind, kind == StoreKind::kWaterMark ? name : nullptr, record.data(),
                                 static_cast<std::uint32_t>(record.size()), &number) != profstore::kOk)
      break;
  // Reached after a failed step as well as after eight good ones, so the walk is ended before
  // ReadEntries runs for the next kind.
  profstore::EndFind(h);
  // 9999 matches the "Index9999" and "Content9999" streams an input can supply, and 65536 is one
  // more than the 16-bit numbers used elsewhere can hold.
  for (std::uint32_t n : {0u, 1u, 2u, 9999u, 65536u}) {
    // The name is passed on only after success, since a failed call may leave the array unset.
    if (profstore::NameFromIndex(h, name, n) == profstore::kOk) {
      std::uint16_t back = 0;
      profstore::IndexFromName(h, name, &back);
      profstore::GetEntry(h, kind, name, record.data(), static_cast<std::uint32_t>(record.size()));
    }
    // Runs even when the number has no name, so a Content stream without its Index stream is tried
    // too.
    profstore::GetEntryByIndex(h, kind, n, record.data(), static_cast<std::uint32_t>(record.size()));
  }
}

}  // namespace

// Input: streams one after another, each a name number and its bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qfuzz::Input in(data, size);
  auto state = std::make_shared<profstore_test::MemoryState>();
  // Each round uses up at least the name byte, so the loop ends for any input. Streams may come in
  // any order, and some or all may be absent.
  while (in.left() > 0) {
    const char16_t* name = kNames[in.U8() % kNameCount];
    const qfuzz::Bytes bytes = in.Chunk();
    state->Put(name, bytes);
  }
  std::unique_ptr<profstore::StoreHandle> handle = profstore_test::MakeHandle(state);
  ReadLists(handle.get());
  ReadEntries(handle.get(), StoreKind::kWaterMark);
  ReadEntries(handle.get(), StoreKind::kBackground);
  std::vector<std::uint8_t> profile(profstore::kProfileSize);
  profstore::GetProfile(handle.get(), u"Plain", profile.data(), static_cast<std::uint32_t>(profile.size()));
  // States 100 bytes instead of kProfileSize, so the size argument varies as well as the name.
  profstore::GetProfile(handle.get(), u"Photo", profile.data(), 100);
  // release() gives the handle up to CloseStore; with get() the unique_ptr would delete it a
  // second time.
  profstore::CloseStore(handle.release());
  return 0;
}

// Writes the pairs that the target's loop reads back: a position in kNames, then a chunk with the
// stream's bytes.
void qfuzz::WriteSeeds(Seeds& seeds) {
  // The default store as pdgen writes it, with two watermarks and a profile.
  Bytes seed;
  const profstore::ConfigRecord config = pdgen::DefaultConfig();
  PutU8(&seed, 0);
  PutChunk(&seed, Bytes(reinterpret_cast<const std::uint8_t*>(&config),
                        reinterpret_cast<const std::uint8_t*>(&config) + sizeof config));
  const ListKind kinds[] = {ListKind::kBin, ListKind::kRes, ListKind::kMedia, ListKind::kSrcForm, ListKind::kDstForm};
  for (int k = 0; k < 5; ++k) {
    // The order of kinds has to follow kNames: k = 0 gives 1, "Bin", and k = 4 gives 5, "DstForm".
    PutU8(&seed, static_cast<std::uint8_t>(1 + k));
    PutChunk(&seed, pdgen::ListBytes(kinds[k]));
  }
  // Number 6 is "LastIndex"; its bytes 2, 0 are a little-endian 2, matching the two watermarks
  // that follow.
  PutU8(&seed, 6);
  PutChunk(&seed, {2, 0});
  for (int i = 0; i < 2; ++i) {
    // A watermark takes two streams with the same number: i = 1 writes 8, "Index1", with the name,
    // then 12, "Content1", with the record.
    PutU8(&seed, static_cast<std::uint8_t>(7 + i));
    PutChunk(&seed, profstore_test::NameBytes(i ? u"Draft" : u"Confidential"));
    PutU8(&seed, static_cast<std::uint8_t>(11 + i));
    PutChunk(&seed, profstore_test::Pattern(profstore::kWaterMarkSize, static_cast<std::uint8_t>(i)));
  }
  // Number 15 is "Plain", the first profile the target asks for, filled here from the Config
  // record's defaults.
  PutU8(&seed, 15);
  PutChunk(&seed, Bytes(reinterpret_cast<const std::uint8_t*>(&config.defaults),
                        reinterpret_cast<const std::uint8_t*>(&config.defaults) + sizeof config.defaults));
  seeds.Add(seed);
}
