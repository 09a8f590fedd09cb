// The rules that decide whether a catalog target is installed on this
// computer, and fill in where it was found.
#pragma once

#include <cstdint>
#include <vector>

#include "scanner/targetapp/core/system_sources.h"
#include "shared/app_base_info.h"

namespace targetapp {

// 1 when the target of `record` is installed, 0 when it is not. May change
// the record's path, folder, file-name and executable-name fields; a printer
// target without extra data receives the chosen printer's DEVMODE, kept in
// `attached` (which must outlive the record's use).
int IsAppInstalled(AppBaseInfo* record, SystemSources& sources, std::vector<std::uint8_t>* attached);

// Drive and directory of `path` (up to and including its last backslash or
// slash, or the drive alone), stepping over double-byte characters.
std::string FolderOf(const std::string& path, SystemSources& sources);

}  // namespace targetapp
