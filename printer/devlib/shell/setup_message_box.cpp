// SetupMessageBox over the package's message-box seam.
#include "printer/devlib/shell/setup_message_box.h"

#include "printer/devlib/core/ui_language.h"
#include "printer/devlib/shell/mlg.h"
#include "shared/win/message_box.h"

namespace langmon {
namespace {

// One of the two serves each build.
[[maybe_unused]] int Box(const wchar_t* text, const wchar_t* caption, UINT type) {
  return qwin::MessageBoxSeamW(nullptr, text, caption, type);
}

[[maybe_unused]] int Box(const char* text, const char* caption, UINT type) {
  return qwin::MessageBoxSeamA(nullptr, text, caption, type);
}

}  // namespace

int SetupMessageBox(HWND, const options::Char* text, const options::Char* caption, UINT type) {
  const LANGID language = UiLanguage("SetupMessageBox: GetRegData fail for LANG_ID\n");
  return Box(text, caption, MessageBoxTypeFor(type, language));
}

}  // namespace langmon
