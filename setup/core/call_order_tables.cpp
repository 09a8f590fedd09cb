// Tables of the extensions' exports and file names.
#include <iterator>

#include "setup/core/call_order.h"

namespace qsetup {

//  export               arguments
const ExtensionCall kPrintCalls[] = {
    {"CopyPolyglotFile", CallArgs::kSourceAndDestination},
    {"CopyAndRunSTM", CallArgs::kSourceOnly},
    {"CopyUpdateFile", CallArgs::kSourceAndDestination},
    {"CopyTXDll", CallArgs::kSourceOnly},
};
// The row count is checked against the enum's kCount, so a PrintCall added without its row, or a
// row without its PrintCall, stops the build. The order of the rows is not checked and must be
// kept in step by hand.
static_assert(std::size(kPrintCalls) == static_cast<std::size_t>(PrintCall::kCount), "one row per call");

const char kPrintExtension[] = "PrintAssist02Ex.dll";
const char kPrintExtensionEarlier[] = "PrintAssist02.dll";
const char kPrintExtensionFolder[] = "PrintAssist";

}  // namespace qsetup
