// Helpers of ToneGrid's core tests: table sets, table file images in
// memory, table checks.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "scanner/tonegrid/core/table_files.h"
#include "scanner/tonegrid/core/table_set.h"
#include "scanner/tonegrid/tests/memory_files.h"
#include "shared/memory.h"
#include "tools/tonefilegen/tonefilegen.h"

namespace tgtest {

struct SetDeleter {
  void operator()(tonegrid::TableSet* set) const { tonegrid::FreeTableSet(set); }
};
using SetPtr = std::unique_ptr<tonegrid::TableSet, SetDeleter>;

SetPtr NewSet(int depth);

// A file image of one kind for `depth`.
std::vector<std::uint8_t> FileImage(tonefilegen::Kind kind, int depth, bool identity = false);

// Reads the F, P and N files of `depth` (identity or plausible) into the set.
void LoadFiles(tonegrid::TableSet& set, bool identity);

std::vector<std::uint16_t> TableCopy(const tonegrid::TableSet& set, int index);
bool IsIdentity(const tonegrid::TableSet& set, int index);
// Every table of the set filled with its own index plus `salt` (test marks).
void MarkTables(tonegrid::TableSet& set, int first, int count, std::uint16_t salt);

}  // namespace tgtest
