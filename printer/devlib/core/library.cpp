// The record the program handed in.
#include "printer/devlib/core/library.h"

#include <atomic>

namespace langmon {
namespace {

std::atomic<const LibraryOptions*> g_library{&kMonitorLibrary};

}  // namespace

const LibraryOptions& Library() { return *g_library.load(); }

void SetUpLibrary(const LibraryOptions& options) { g_library.store(&options); }

}  // namespace langmon
