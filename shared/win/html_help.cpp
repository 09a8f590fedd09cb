// Compiled help through the test switch QTEST_HTMLHELP (see html_help.h).
#include "shared/win/html_help.h"

#include <htmlhelp.h>

#include <string>

#include "shared/debug_print.h"
#include "shared/test_switches.h"
#include "shared/win/proc_lookup.h"
#include "shared/win/utf8.h"

namespace qwin {
namespace {

using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

// HtmlHelpW of hhctrl.ocx in the system folder; the library stays loaded for
// the process, as the help windows it opens live on.
HtmlHelpFn HtmlHelpFunction() {
  static HtmlHelpFn fn = [] {
    wchar_t path[MAX_PATH];
    const UINT n = GetSystemDirectoryW(path, MAX_PATH);
    const wchar_t name[] = L"\\hhctrl.ocx";
    if (n == 0 || n + sizeof name / sizeof name[0] > MAX_PATH) return HtmlHelpFn{};
    lstrcatW(path, name);
    return ProcAddress<HtmlHelpFn>(LoadLibraryW(path), "HtmlHelpW");
  }();
  return fn;
}

void Record(const wchar_t* file, UINT command, DWORD_PTR data) {
  const std::string f = Utf8(file);
  if (command == HH_DISPLAY_TOPIC) {
    dbg::DebugPrint("HtmlHelp: topic %s\n", f.c_str());
  } else if (command == HH_DISPLAY_TEXT_POPUP && data != 0) {
    const auto* popup = reinterpret_cast<const HH_POPUP*>(data);
    dbg::DebugPrint("HtmlHelp: popup %s id %u at %ld,%ld\n", f.c_str(), popup->idString, popup->pt.x, popup->pt.y);
  } else {
    dbg::DebugPrint("HtmlHelp: command %u %s\n", command, f.c_str());
  }
}

}  // namespace

HWND HtmlHelpSeamW(HWND caller, const wchar_t* file, UINT command, DWORD_PTR data) {
  if (!qtest::Switch("QTEST_HTMLHELP").empty()) {
    Record(file, command, data);
    return nullptr;
  }
  HtmlHelpFn fn = HtmlHelpFunction();
  return fn ? fn(caller, file, command, data) : nullptr;
}

}  // namespace qwin
