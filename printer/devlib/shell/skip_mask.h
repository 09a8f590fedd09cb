// The SkipDialog mask under the Status key: the warnings the user chose not
// to see again, as the message dialogs read and extend it.
#pragma once

#include <windows.h>

#include <cstdint>

namespace langmon {

// False when the value cannot be read.
bool ReadSkipMask(std::uint32_t* mask);
// ORs `msgId` into the mask (a missing or malformed value counts as 0).
void AddSkipDialog(DWORD msgId);

}  // namespace langmon
