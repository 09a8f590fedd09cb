// Test helper: profstore.dll loaded by name, as its callers load it, with
// every export looked up; and a private folder for the test's store files.
#pragma once

#include <windows.h>

#include <string>

#include "printer/settings/profstore.h"

namespace profstore_test {

struct Exports {
  HMODULE module = nullptr;
  profstore::api::OpenStreamFn OpenConfigStream, OpenProfileStream, OpenWMStream, OpenBGStream;
  profstore::api::CloseStreamFn CloseConfigStream, CloseWMStream, CloseBGStream, CloseProfileStream;
  profstore::api::GetRecordsFn GetConfig, GetRes, GetMedia, GetBinName, GetSrcForm, GetDstForm;
  profstore::api::SetRecordsFn SetConfig, SetRes, SetMedia, SetBinName, SetSrcForm, SetDstForm;
  profstore::api::GetNamedFn GetProfile, GetWaterMark, GetBackground;
  profstore::api::SetNamedFn SetProfile, SetWaterMark, SetBackground;
  profstore::api::DelNamedFn DelProfile, DelWaterMark, DelBackground;
  profstore::api::IndexFromNameFn GetIndexFromWMName, GetIndexFromBGName;
  profstore::api::NameFromIndexFn GetWMNameFromIndex, GetBGNameFromIndex;
  profstore::api::GetByIndexFn GetWaterMarkFromIndex, GetBackgroundFromIndex;
  profstore::api::SetByIndexFn SetWaterMarkFromIndex, SetBackgroundFromIndex;
  profstore::api::DelByIndexFn DelWaterMarkFromIndex, DelBackgroundFromIndex;
  profstore::api::FindNextWMFn FindNextWM;
  profstore::api::FindNextBGFn FindNextBG;
  profstore::api::EndFindFn EndFindWM, EndFindBG;
  int found = 0;    // names that resolved
  int missing = 0;  // names that did not
  std::string missingNames;

  Exports();
  ~Exports();
  Exports(const Exports&) = delete;
  Exports& operator=(const Exports&) = delete;
};

// A folder of the test program's own (its name and process id), removed
// with everything in it when the object goes.
class TestFolder {
 public:
  explicit TestFolder(const wchar_t* tag);
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;
  std::wstring Path(const std::wstring& file) const { return folder_ + L"\\" + file; }
  const std::wstring& folder() const { return folder_; }

 private:
  std::wstring folder_;
};

}  // namespace profstore_test
