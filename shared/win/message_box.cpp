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
int ScriptedAnswer(HWND owner, const std::string& text, const std::string& caption, UINT type) {
  const std::string value = qtest::Switch("QTEST_MESSAGEBOX");
  if (value.empty()) return 0;
  dbg::DebugPrint("MessageBox: %s", text.c_str());
  dbg::DebugPrint("MessageBox style: 0x%X, owner 0x%llX, caption %s", type,
                  static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(owner)), caption.c_str());
  const int answer = std::atoi(value.c_str());
  return answer > 0 ? answer : IDOK;
}

}  // namespace

int MessageBoxSeamW(HWND owner, const wchar_t* text, const wchar_t* caption, UINT type) {
  if (int answer = ScriptedAnswer(owner, Utf8(text), Utf8(caption), type)) return answer;
  return MessageBoxW(owner, text, caption, type);
}

int MessageBoxSeamA(HWND owner, const char* text, const char* caption, UINT type) {
  if (int answer = ScriptedAnswer(owner, text ? text : "", caption ? caption : "", type)) return answer;
  return MessageBoxA(owner, text, caption, type);
}

}  // namespace qwin
