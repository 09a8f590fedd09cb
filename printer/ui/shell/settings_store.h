// The settings store (profstore.dll of the driver folder) as the layout page
// binds it: the library and its 29 functions, all or nothing.
#pragma once

#include <windows.h>

#include "printer/settings/profstore.h"

namespace driverui {

struct SettingsStore {
  HMODULE module = nullptr;
  profstore::api::OpenStreamFn OpenConfigStream = nullptr, OpenProfileStream = nullptr, OpenWMStream = nullptr,
                               OpenBGStream = nullptr;
  profstore::api::GetRecordsFn GetConfig = nullptr, GetRes = nullptr, GetMedia = nullptr, GetBinName = nullptr,
                               GetSrcForm = nullptr, GetDstForm = nullptr;
  profstore::api::CloseStreamFn CloseConfigStream = nullptr, CloseProfileStream = nullptr, CloseWMStream = nullptr,
                                CloseBGStream = nullptr;
  profstore::api::GetNamedFn GetProfile = nullptr, GetWaterMark = nullptr, GetBackground = nullptr;
  profstore::api::SetNamedFn SetProfile = nullptr, SetWaterMark = nullptr, SetBackground = nullptr;
  profstore::api::DelNamedFn DelProfile = nullptr, DelWaterMark = nullptr, DelBackground = nullptr;
  profstore::api::FindNextWMFn FindNextWM = nullptr;
  profstore::api::FindNextBGFn FindNextBG = nullptr;
  profstore::api::EndFindFn EndFindWM = nullptr, EndFindBG = nullptr;
  profstore::api::IndexFromNameFn GetIndexFromWMName = nullptr, GetIndexFromBGName = nullptr;

  // Whether every function is there (only then is the library kept).
  bool Bound() const { return module != nullptr; }
};

// Loads profstore.dll from the driver folder and looks up the 29 names; a
// missing library or function leaves `store` unbound (every address null)
// and gives false.
bool BindSettingsStore(SettingsStore* store);
// Releases the library; the store is unbound afterwards.
void ReleaseSettingsStore(SettingsStore* store);

}  // namespace driverui
