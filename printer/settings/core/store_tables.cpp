// Storages, streams and record sizes of QV28PD.dat.
#include "printer/settings/core/store_tables.h"

#include <iterator>

#include "printer/settings/store_records.h"

namespace profstore {
namespace {

// storage          entry content size
const StoreInfo kStores[] = {
    {u"Config", 0},
    {u"Profile", 0},
    {u"WaterMark", kWaterMarkSize},
    {u"Background", kBackgroundSize},
};
// StoreOf indexes this table by the enum value, so the rows must follow the order of StoreKind.
// The assertion catches a missing row but not two swapped ones.
static_assert(std::size(kStores) == static_cast<std::size_t>(StoreKind::kCount));

// stream      record size  count in Config                        name offset                     name chars
const ListInfo kLists[] = {
    {u"Bin", kBinSize, offsetof(ConfigRecord, binCount), 0, 0},
    {u"Res", kResSize, offsetof(ConfigRecord, resCount), 0, 0},
    {u"Media", kMediaSize, offsetof(ConfigRecord, mediaCount), offsetof(MediaRecord, name), 64},
    {u"SrcForm", kFormSize, offsetof(ConfigRecord, srcFormCount), offsetof(FormRecord, name), 32},
    {u"DstForm", kFormSize, offsetof(ConfigRecord, dstFormCount), offsetof(FormRecord, name), 32},
};
// The same holds for ListKind: a new list needs its row at the matching position.
static_assert(std::size(kLists) == static_cast<std::size_t>(ListKind::kCount));

}  // namespace

// The extern declarations in the header give these constants external linkage; a const array would
// otherwise be private to its source file.
const char16_t kConfigStream[] = u"Config";
const char16_t kIndexPrefix[] = u"Index";
const char16_t kContentPrefix[] = u"Content";
const char16_t kLastIndexStream[] = u"LastIndex";
const char16_t kStoreFileName[] = u"QV28PD.dat";

// There is no range check; kCount would index one past the last row.
const StoreInfo& StoreOf(StoreKind kind) { return kStores[static_cast<std::size_t>(kind)]; }

const ListInfo& ListOf(ListKind kind) { return kLists[static_cast<std::size_t>(kind)]; }

}  // namespace profstore
