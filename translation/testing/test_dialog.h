// Test helper (Windows): a settings window with the controls the walkers
// translate and a menu bar with submenus.
#pragma once

#include <windows.h>

#include <string>

namespace trtest {

// Menu identifiers of the test window.
enum MenuId : UINT {
  kMenuPrint = 101,
  kMenuExit = 102,
  kMenuAbout = 201,
  kMenuDraft = 211,
  kMenuNormal = 212,  // checked
  kMenuBest = 213,    // greyed
};

// Built from English texts:
//   title "Print Settings"; statics "Paper size:", "Media type:",
//   "Ink levels:" and a two-line note "Paper is out.\nLoad paper, then
//   click \"OK\"."; buttons "OK", "Cancel";
//   combo box (drop-down list): "Letter" (data 11), "A4" (12), "Legal" (13),
//     a text of longText characters (14); "Legal" selected;
//   list box: "Plain Paper" (21), "Photo Paper" (22), "Transparency" (23),
//     a text of longText characters (24); "Photo Paper" selected;
//   multiple-selection list box: "Draft", "Normal", "Best", with "Draft" and
//     "Best" selected;
//   list view (report) with columns "Cartridge", "Status" and rows
//     ("Black", "Ink Low"), ("Color", "OK");
//   menu bar: "&File" {"&Print...", separator, "E&xit"}, "&Help"
//     {"&About...", "Quality" {"Draft", "Normal" checked, "Best" greyed}}.
struct TestDialog {
  HWND window = nullptr;
  HWND combo = nullptr;
  HWND list = nullptr;
  HWND multiList = nullptr;
  HWND listView = nullptr;
  HWND note = nullptr;
  HWND cancel = nullptr;
  HMENU menu = nullptr;
  LRESULT multiListTop = 0;  // first item shown, as built

  explicit TestDialog(int longText = 600);
  ~TestDialog();
  TestDialog(const TestDialog&) = delete;
  TestDialog& operator=(const TestDialog&) = delete;

  // Shows the window on top and handles what that sends it (its picture
  // is taken once it has painted: testsupport::CheckedShot).
  void Show();
};

// Texts as the controls hold them now.
std::wstring WindowText(HWND window);
std::wstring ComboText(HWND combo, int index);
std::wstring ListText(HWND list, int index);
std::wstring CellText(HWND listView, int item, int column);
std::wstring MenuText(HMENU menu, UINT position);

// UTF-8 to UTF-16.
std::wstring FromUtf8(const char* text);
// Full path of a file given relative to the working folder.
std::string FullPath(const std::string& relative);

}  // namespace trtest
