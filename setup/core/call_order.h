// The set-up extensions' exports as the co-installers call them: names,
// order and arguments.
#pragma once

#include <cstddef>

namespace qsetup {

// What a call passes besides the source folder.
enum class CallArgs { kSourceOnly, kSourceAndDestination };

struct ExtensionCall {
  const char* name;
  CallArgs args;
};

// The printer extension's exports, in the order printhook calls them.
enum class PrintCall { kCopyPolyglotFile, kCopyAndRunSTM, kCopyUpdateFile, kCopyTXDll, kCount };
//  export               arguments
inline constexpr ExtensionCall kPrintCalls[] = {
    {"CopyPolyglotFile", CallArgs::kSourceAndDestination},
    {"CopyAndRunSTM", CallArgs::kSourceOnly},
    {"CopyUpdateFile", CallArgs::kSourceAndDestination},
    {"CopyTXDll", CallArgs::kSourceOnly},
};
static_assert(sizeof kPrintCalls / sizeof kPrintCalls[0] == static_cast<std::size_t>(PrintCall::kCount),
              "one row per call");

// The library printhook copies from the media and loads, and the earlier
// build it takes when that one does not load.
inline constexpr char kPrintExtension[] = "PrintAssist02Ex.dll";
inline constexpr char kPrintExtensionEarlier[] = "PrintAssist02.dll";
// Folder of the extension beside the source folder (parent\PrintAssist).
inline constexpr char kPrintExtensionFolder[] = "PrintAssist";

}  // namespace qsetup
