// Binding of the settings store's functions.
#include "printer/ui/shell/settings_store.h"

#include "printer/ui/shell/ui_state.h"
#include "shared/win/proc_lookup.h"

namespace driverui {

// Fills a table of function pointers from the settings library in the driver folder, or leaves it
// wholly empty. Binding first releases whatever the table held, then works on a local copy that
// reaches the caller only when every lookup succeeded, so a half-filled table is not seen. The
// driver folder comes from Ui(), so LoadUiResources must have run; with an empty folder the load
// gives null and binding fails. The bound table owns one library reference, which
// ReleaseSettingsStore gives back while clearing the pointers.
bool BindSettingsStore(SettingsStore* store) {
  if (store == nullptr) return false;
  ReleaseSettingsStore(store);
  SettingsStore s;
  s.module = LoadFromFolder(Ui().driverDir, profstore::api::kLibraryName);
  HMODULE m = s.module;
  // Once false, ok stays false: the &= below has no short circuit, so each lookup still runs, but
  // none can turn the result back to true.
  bool ok = m != nullptr;
  using qwin::BindProc;
  ok &= BindProc(m, "OpenConfigStream", s.OpenConfigStream);
  ok &= BindProc(m, "GetConfig", s.GetConfig);
  ok &= BindProc(m, "GetRes", s.GetRes);
  ok &= BindProc(m, "GetMedia", s.GetMedia);
  ok &= BindProc(m, "GetBinName", s.GetBinName);
  ok &= BindProc(m, "GetSrcForm", s.GetSrcForm);
  ok &= BindProc(m, "GetDstForm", s.GetDstForm);
  ok &= BindProc(m, "CloseConfigStream", s.CloseConfigStream);
  ok &= BindProc(m, "OpenProfileStream", s.OpenProfileStream);
  ok &= BindProc(m, "GetProfile", s.GetProfile);
  ok &= BindProc(m, "SetProfile", s.SetProfile);
  ok &= BindProc(m, "DelProfile", s.DelProfile);
  ok &= BindProc(m, "CloseProfileStream", s.CloseProfileStream);
  ok &= BindProc(m, "OpenWMStream", s.OpenWMStream);
  ok &= BindProc(m, "GetWaterMark", s.GetWaterMark);
  ok &= BindProc(m, "SetWaterMark", s.SetWaterMark);
  ok &= BindProc(m, "DelWaterMark", s.DelWaterMark);
  ok &= BindProc(m, "CloseWMStream", s.CloseWMStream);
  ok &= BindProc(m, "OpenBGStream", s.OpenBGStream);
  ok &= BindProc(m, "GetBackground", s.GetBackground);
  ok &= BindProc(m, "SetBackground", s.SetBackground);
  ok &= BindProc(m, "DelBackground", s.DelBackground);
  ok &= BindProc(m, "CloseBGStream", s.CloseBGStream);
  ok &= BindProc(m, "FindNextBG", s.FindNextBG);
  ok &= BindProc(m, "EndFindBG", s.EndFindBG);
  ok &= BindProc(m, "FindNextWM", s.FindNextWM);
  ok &= BindProc(m, "EndFindWM", s.EndFindWM);
  ok &= BindProc(m, "GetIndexFromWMName", s.GetIndexFromWMName);
  ok &= BindProc(m, "GetIndexFromBGName", s.GetIndexFromBGName);
  if (!ok) {
    if (m != nullptr) FreeLibrary(m);
    return false;
  }
  *store = s;
  // The plain copy above hands the library reference to the caller; the local has no destructor
  // that would release it.
  return true;
}

void ReleaseSettingsStore(SettingsStore* store) {
  if (store == nullptr) return;
  // The library goes first and the pointers into it are cleared straight after, so a second
  // release finds a null module and does nothing.
  if (store->module != nullptr) FreeLibrary(store->module);
  *store = SettingsStore{};
}

}  // namespace driverui
