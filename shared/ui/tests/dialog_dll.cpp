// Test DLL: starts a dialog of its own in a user-interface thread and
// returns, so that the caller can unload it while the dialog is open.
#include <windows.h>

#include "shared/ui/app.h"
#include "shared/ui/dialog.h"
#include "shared/ui/ui_thread.h"
#include "shared/ui/tests/test_ids.h"

namespace {

qui::App g_app;
qui::UiThread g_thread;

}  // namespace

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void*) {
  if (reason == DLL_PROCESS_ATTACH) return qui::DllAttach(g_app, instance);
  if (reason == DLL_PROCESS_DETACH) qui::DllDetach(g_app);
  return TRUE;
}

extern "C" BOOL __stdcall StartDialogThread() {
  return g_thread.Start([] {
    qui::Dialog dialog(IDD_DLL_TEST);
    return static_cast<int>(dialog.DoModal());
  });
}
