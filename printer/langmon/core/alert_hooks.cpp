// The alert and dialog hooks and their defaults.
#include "printer/langmon/core/alert_hooks.h"

#include <atomic>

#include "shared/debug_print.h"

namespace langmon::hooks {
namespace {

// The count is zeroed even though nothing is handled, so a caller that reads it gets a defined
// value. A null pointer is accepted.
bool DefaultHandleAlert(DVDATAREC*, std::uint8_t*, std::uint32_t* discarded) {
  if (discarded != nullptr) *discarded = 0;
  dbg::DebugPrint("HandleAlert: no alert handling linked, alert not handled\n");
  return false;
}

// Answers at once; the timeout plays no part.
std::uint32_t DefaultWaitForDialog(std::uint32_t msgId, DVDATAREC*, std::uint32_t) {
  dbg::DebugPrint("WaitForDialog: no dialog handling linked, dwMsgId 0x%lx answers 1\n",
                  static_cast<unsigned long>(msgId));
  return 1;
}

const AlertHooks kDefaults = {DefaultHandleAlert, DefaultWaitForDialog};
// Holds a valid table from the start, and SetAlertHooks turns null into the defaults, so the calls
// below need no null check.
std::atomic<const AlertHooks*> g_hooks{&kDefaults};

}  // namespace

void SetAlertHooks(const AlertHooks* hooks) { g_hooks.store(hooks != nullptr ? hooks : &kDefaults); }

// The table is loaded once per call, so a call under way keeps its table when another is installed
// meanwhile.
bool HandleAlert(DVDATAREC* record, std::uint8_t* alert, std::uint32_t* discarded) {
  return g_hooks.load()->handleAlert(record, alert, discarded);
}

std::uint32_t WaitForDialog(std::uint32_t msgId, DVDATAREC* record, std::uint32_t timeout) {
  return g_hooks.load()->waitForDialog(msgId, record, timeout);
}

}  // namespace langmon::hooks
