// Media and form names translated through Lingua.DLL from the driver's
// folder, bound at run time; without the library names stay as read.
#pragma once

#include <windows.h>

#include "printer/settings/core/translate.h"

namespace profstore::shell {

// The printer driver directory, with its "3" subfolder on the NT family;
// false when the spooler cannot say or the name does not fit.
bool DriverFolder(wchar_t (&folder)[MAX_PATH]);

class LinguaTranslator : public Translator {
 public:
  // `folder` null: the driver folder. Nothing is loaded before the first
  // translation; the library is unloaded with the translator.
  explicit LinguaTranslator(const wchar_t* folder = nullptr);
  ~LinguaTranslator() override;
  LinguaTranslator(const LinguaTranslator&) = delete;
  LinguaTranslator& operator=(const LinguaTranslator&) = delete;

  const char16_t* Translate(const char16_t* name) override;

 private:
  using TransFn = const wchar_t*(WINAPI*)(const wchar_t* text, const wchar_t* message_file);
  void Load();

  const wchar_t* folder_;
  bool tried_ = false;
  HMODULE library_ = nullptr;
  TransFn translate_ = nullptr;
  wchar_t message_file_[MAX_PATH] = {};
};

}  // namespace profstore::shell
