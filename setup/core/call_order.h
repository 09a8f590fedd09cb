// The set-up extensions' exports as the co-installers call them: names,
// order and arguments.
#pragma once

#include <cstddef>

namespace qsetup {

// What a call passes: the source folder alone, the source and destination
// folders, or the program path and the three shortcut names.
enum class CallArgs { kSourceOnly, kSourceAndDestination, kProgramAndNames };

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

// The scanner extension's exports, in the order scanhook calls them.
enum class ScanCall { kCreateLinkAndMenu, kCopyPolyglotFile, kCopyUpdateFile, kCopyTXDll, kCount };
//  export               arguments
inline constexpr ExtensionCall kScanCalls[] = {
    {"CreateLinkAndMenu", CallArgs::kProgramAndNames},
    {"CopyPolyglotFile", CallArgs::kSourceAndDestination},
    {"CopyUpdateFile", CallArgs::kSourceAndDestination},
    {"CopyTXDll", CallArgs::kSourceOnly},
};
static_assert(sizeof kScanCalls / sizeof kScanCalls[0] == static_cast<std::size_t>(ScanCall::kCount),
              "one row per call");

inline constexpr char kScanExtension[] = "ScanAssist02Ex.dll";
inline constexpr char kScanExtensionEarlier[] = "ScanAssist02.dll";
// Folder of the extension beside the source folder (parent\ScanAssist).
inline constexpr char kScanExtensionFolder[] = "ScanAssist";

// The Still Image registration library (outside the package) and its entry.
inline constexpr char kStiEnroll[] = "StiEnroll.dll";
inline constexpr char kStiRegApp[] = "STI_RegApp";

}  // namespace qsetup
