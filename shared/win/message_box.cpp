// Message boxes through the test switch QTEST_MESSAGEBOX (see message_box.h).
#include "shared/win/message_box.h"

#include <cstdlib>
#include <string>

#include "shared/debug_print.h"
#include "shared/test_switches.h"
#include "shared/win/utf8.h"

namespace qwin {
namespace {

// The scripted answer, or 0 when the switch is unset (a real box opens).
int ScriptedAnswer(const std::string& text) {
  const std::string value = qtest::Switch("QTEST_MESSAGEBOX");
  if (value.empty()) return 0;
  dbg::DebugPrint("MessageBox: %s", text.c_str());
  const int answer = std::atoi(value.c_str());
  return answer > 0 ? answer : IDOK;
}

}  // namespace

int MessageBoxSeamW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  if (int answer = ScriptedAnswer(Utf8(text))) return answer;
  return MessageBoxW(owner, text, caption, type);
}

int MessageBoxSeamA(HWND owner, const char* text, const char* caption, UINT type) {
  if (int answer = ScriptedAnswer(text ? text : "")) return answer;
  return MessageBoxA(owner, text, caption, type);
}

}  // namespace qwin
