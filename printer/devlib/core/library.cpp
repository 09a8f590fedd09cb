// The record the program handed in, and the alerts bound above the
// protocol and the checks.
#include "printer/devlib/core/library.h"

#include <atomic>

#include "printer/devlib/core/alerts.h"

namespace langmon {
namespace {

std::atomic<const LibraryOptions*> g_library{&kMonitorLibrary};
constexpr AlertSink kAlerts = {&proto::HandleAlert, &proto::WaitForDialog};

}  // namespace

const LibraryOptions& Library() { return *g_library.load(); }

const AlertSink& Alerts() { return kAlerts; }

void SetUpLibrary(const LibraryOptions& options) { g_library.store(&options); }

}  // namespace langmon
