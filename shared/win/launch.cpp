// Shell launches through the test switch QTEST_LAUNCH (see launch.h).
#include "shared/win/launch.h"

#include <string>

#include "shared/debug_print.h"
#include "shared/test_switches.h"
#include "shared/win/utf8.h"

namespace qwin {
namespace {

// Opens files through the shell, or lets a test script the outcome. Each entry point converts its
// strings, here with null read as empty, and asks Script first: kNo passes the caller's arguments
// on to the real shell function, while the other two values are turned into the answer that
// function would have given. The wide and ANSI forms differ only in the conversion.
std::string Plain(const char* text) { return text ? std::string(text) : std::string(); }

enum class Scripted { kNo, kSucceed, kFail };

// What the switch asks for; a scripted call is written as one debug line.
Scripted Script(const std::string& verb, const std::string& file, const std::string& parameters) {
  const std::string value = qtest::Switch("QTEST_LAUNCH");
  if (value.empty()) return Scripted::kNo;
  dbg::DebugPrint("Launch: %s %s%s%s\n", verb.c_str(), file.c_str(), parameters.empty() ? "" : " ",
                  parameters.c_str());
  if (value == "fail") {
    // Set after the debug line, so that the print cannot overwrite it.
    SetLastError(ERROR_FILE_NOT_FOUND);
    return Scripted::kFail;
  }
  return Scripted::kSucceed;
}

// ShellExecute's answer: above 32 on success, an error number at most 32.
HINSTANCE ExecuteResult(Scripted s) {
  // 42 passes a caller's test for more than 32; SE_ERR_FNF is 2 and fails it.
  return reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(s == Scripted::kSucceed ? 42 : SE_ERR_FNF));
}

template <typename Info>
BOOL ExResult(Scripted s, Info* info) {
  info->hInstApp = ExecuteResult(s);
  // No process exists, so even a caller that set SEE_MASK_NOCLOSEPROCESS gets no handle.
  info->hProcess = nullptr;
  return s == Scripted::kSucceed;
}

// Script's arguments are read out of the structure, so a null pointer is turned away before it,
// with the switch set or not.
BOOL NoInfo() {
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // namespace

HINSTANCE ShellExecuteSeamW(HWND owner, const wchar_t* verb, const wchar_t* file, const wchar_t* parameters,
                            const wchar_t* directory, int show) {
  Scripted s = Script(Utf8(verb), Utf8(file), Utf8(parameters));
  if (s != Scripted::kNo) return ExecuteResult(s);
  return ShellExecuteW(owner, verb, file, parameters, directory, show);
}

HINSTANCE ShellExecuteSeamA(HWND owner, const char* verb, const char* file, const char* parameters,
                            const char* directory, int show) {
  Scripted s = Script(Plain(verb), Plain(file), Plain(parameters));
  if (s != Scripted::kNo) return ExecuteResult(s);
  return ShellExecuteA(owner, verb, file, parameters, directory, show);
}

BOOL ShellExecuteExSeamW(SHELLEXECUTEINFOW* info) {
  if (info == nullptr) return NoInfo();
  Scripted s = Script(Utf8(info->lpVerb), Utf8(info->lpFile), Utf8(info->lpParameters));
  if (s != Scripted::kNo) return ExResult(s, info);
  return ShellExecuteExW(info);
}

BOOL ShellExecuteExSeamA(SHELLEXECUTEINFOA* info) {
  if (info == nullptr) return NoInfo();
  Scripted s = Script(Plain(info->lpVerb), Plain(info->lpFile), Plain(info->lpParameters));
  if (s != Scripted::kNo) return ExResult(s, info);
  return ShellExecuteExA(info);
}

}  // namespace qwin
