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
extern const ExtensionCall kPrintCalls[];

// The library printhook copies from the media and loads, and the earlier
// build it takes when that one does not load.
extern const char kPrintExtension[];
extern const char kPrintExtensionEarlier[];
// Folder of the extension beside the source folder (parent\PrintAssist).
extern const char kPrintExtensionFolder[];

}  // namespace qsetup
