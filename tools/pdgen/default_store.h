// The default store's records as bytes, in the layout of QV28PD.dat.
#pragma once

#include <cstdint>
#include <vector>

#include "printer/settings/core/store_tables.h"
#include "printer/settings/store_records.h"

namespace pdgen {

// The Config record: the settings record's defaults for the first paper and
// the first media, and the counts of the lists.
profstore::ConfigRecord DefaultConfig();

// One list stream's bytes (its count from DefaultConfig times its record size).
std::vector<std::uint8_t> ListBytes(profstore::ListKind kind);

}  // namespace pdgen
