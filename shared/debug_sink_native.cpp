// Native builds have no debugger channel: lines reach only an installed sink.
#include "shared/debug_print.h"

namespace dbg::detail {
void EmitPlatform(const char*) {}
}  // namespace dbg::detail
