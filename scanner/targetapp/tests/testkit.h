// Records and catalog files for the catalog's tests and fuzz target.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scanner/targetapp/tests/memory_files.h"
#include "shared/app_base_info.h"

namespace targetapp_test {

// A record of class `classBit` with a display name, an id and an
// executable name; every other field zero.
AppBaseInfo MakeRecord(std::uint32_t classBit, const std::string& name, std::uint16_t id = 0,
                       const std::string& exe = "");

// The 1114 bytes of a record as the "BaseInfo" stream holds it.
std::vector<std::uint8_t> BaseInfoBytes(const AppBaseInfo& record);

// Puts a target into a memory catalog: Class0x%x/<name>/BaseInfo, and
// ExternData when `extra` is not empty (the record's size is set to match).
void PutTarget(Node& root, AppBaseInfo record, const std::vector<std::uint8_t>& extra = {});

}  // namespace targetapp_test
