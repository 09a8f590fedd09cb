// Layout facts of the settings store file: storages, list streams and their
// record sizes, the entry streams of watermarks and backgrounds.
#pragma once

#include <cstddef>
#include <cstdint>

namespace profstore {

// The four sub-storages, one per export family.
enum class StoreKind { kConfig, kProfile, kWaterMark, kBackground, kCount };

struct StoreInfo {
  const char16_t* storage;
  std::uint32_t entrySize;  // content record of an entry (entry storages only)
};

const StoreInfo& StoreOf(StoreKind kind);

// The list streams of storage "Config".
enum class ListKind { kBin, kRes, kMedia, kSrcForm, kDstForm, kCount };

struct ListInfo {
  const char16_t* stream;
  std::uint32_t recordSize;
  std::size_t countOffset;  // of its count in the Config record
  std::size_t nameOffset;   // of the translated name in a record
  std::size_t nameChars;    // 0: the records hold no translated name
};

const ListInfo& ListOf(ListKind kind);

extern const char16_t kConfigStream[];
extern const char16_t kIndexPrefix[];
extern const char16_t kContentPrefix[];
extern const char16_t kLastIndexStream[];
extern const char16_t kStoreFileName[];

// Longest caller path the store accepts, in characters.
constexpr std::size_t kMaxPathChars = 130;

}  // namespace profstore
