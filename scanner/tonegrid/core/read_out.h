// Reading table groups out, resampled to the caller's number of entries.
#pragma once

#include <cstdint>

#include "scanner/tonegrid/core/table_set.h"

namespace tonegrid {

// The tables an identifier selects (1, 3 or 4; a table may repeat), or 0
// when it selects nothing.
int SelectTables(const TableSet& set, std::uint32_t id, const std::uint16_t* out[4]);

// 2^bits entries per selected table, one table after another: GetTable
// writes 8-bit values, GetTableW values in 0..2^bits - 1. A bit count
// outside 1..16 (as unsigned 16 bits), a null buffer or an identifier that
// selects nothing writes nothing.
void GetTable(const TableSet& set, std::uint8_t* buffer, std::int32_t bits, std::uint32_t id);
void GetTableW(const TableSet& set, std::uint16_t* buffer, std::int32_t bits, std::uint32_t id);

// One table as 256 bytes (GetTable's rule with 8 bits).
void TableToBytes(const TableSet& set, const std::uint16_t* table, std::uint8_t out[256]);

}  // namespace tonegrid
