// The system code page's lead bytes, as the translation shells need them.
#pragma once

#include "translation/common/code_page.h"

namespace trtext {

// Lead bytes of the ANSI code page of this process (none for single-byte ones).
LeadBytes SystemLeadBytes();

}  // namespace trtext
