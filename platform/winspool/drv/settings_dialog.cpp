// The printer's settings dialog that DocumentProperties shows for
// DM_IN_PROMPT: the record's public settings (orientation, copies) over the
// caller's window, in place of a driver's document property sheet, which
// the stand-in does not load.
#include "platform/winspool/drv/shell.h"

#include <cstring>
#include <vector>

namespace qspool {
namespace {

// Controls of the dialog.
enum : WORD {
  kPrinterText = 100,
  kOrientationGroup = 101,
  kPortrait = 102,
  kLandscape = 103,
  kCopiesLabel = 104,
  kCopies = 105,
};

constexpr WORD kButtonClass = 0x0080, kEditClass = 0x0081, kStaticClass = 0x0082;
constexpr int kMostCopies = 9999;

// A dialog template in memory: the header, then each item DWORD-aligned.
class Template {
 public:
  Template(short width, short height) {
    Put32(DS_MODALFRAME | DS_SETFONT | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU);
    Put32(0);  // extended style
    count_ = words_.size();
    Put16(0);  // item count, set by Item
    Put16(0), Put16(0), Put16(static_cast<WORD>(width)), Put16(static_cast<WORD>(height));
    Put16(0), Put16(0);  // no menu, the dialog class
    PutText(u"Document Properties");
    Put16(8);
    PutText(u"MS Shell Dlg");
  }
  void Item(WORD id, WORD klass, DWORD style, short x, short y, short cx, short cy, const char16_t* text) {
    if (words_.size() % 2) Put16(0);
    Put32(style | WS_CHILD | WS_VISIBLE);
    Put32(0);
    for (short v : {x, y, cx, cy}) Put16(static_cast<WORD>(v));
    Put16(id);
    Put16(0xFFFF), Put16(klass);
    PutText(text);
    Put16(0);  // no creation data
    ++words_[count_];
  }
  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void Put16(WORD w) { words_.push_back(w); }
  void Put32(DWORD d) { Put16(LOWORD(d)), Put16(HIWORD(d)); }
  void PutText(const char16_t* text) {
    for (; *text; ++text) Put16(*text);
    Put16(0);
  }
  std::vector<WORD> words_;
  std::size_t count_ = 0;
};

struct Edit {
  std::u16string printer;
  DEVMODEW* dm;
};

INT_PTR CALLBACK SettingsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* edit = reinterpret_cast<Edit*>(GetWindowLongPtrW(dialog, DWLP_USER));
  switch (message) {
    case WM_INITDIALOG: {
      edit = reinterpret_cast<Edit*>(lParam);
      SetWindowLongPtrW(dialog, DWLP_USER, lParam);
      const std::u16string caption = edit->printer + u" Document Properties";
      SetWindowTextW(dialog, reinterpret_cast<const wchar_t*>(caption.c_str()));
      const std::u16string printer = u"Printer: " + edit->printer;
      SetDlgItemTextW(dialog, kPrinterText, reinterpret_cast<const wchar_t*>(printer.c_str()));
      CheckRadioButton(dialog, kPortrait, kLandscape,
                       edit->dm->dmOrientation == DMORIENT_LANDSCAPE ? kLandscape : kPortrait);
      SendDlgItemMessageW(dialog, kCopies, EM_LIMITTEXT, 4, 0);
      SetDlgItemInt(dialog, kCopies, edit->dm->dmCopies > 0 ? edit->dm->dmCopies : 1, FALSE);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) {
        BOOL number = FALSE;
        const UINT copies = GetDlgItemInt(dialog, kCopies, &number, FALSE);
        if (!number || copies < 1 || copies > kMostCopies) {
          MessageBoxW(dialog, L"Copies must be a number from 1 to 9999.", L"Document Properties",
                      MB_OK | MB_ICONEXCLAMATION);
          SetFocus(GetDlgItem(dialog, kCopies));
          return TRUE;
        }
        edit->dm->dmOrientation = static_cast<short>(
            IsDlgButtonChecked(dialog, kLandscape) == BST_CHECKED ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT);
        edit->dm->dmCopies = static_cast<short>(copies);
        edit->dm->dmFields |= DM_ORIENTATION | DM_COPIES;
        EndDialog(dialog, IDOK);
        return TRUE;
      }
      if (LOWORD(wParam) == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
        return TRUE;
      }
      return FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

bool PromptSettings(HWND owner, const std::u16string& printer, Bytes* devmode) {
  std::size_t total = 0;
  if (!DevmodeExtent(devmode->data(), devmode->size(), &total) || total < sizeof(DEVMODEW)) return false;
  // The dialog edits a copy: a cancelled one leaves the record as it was.
  Bytes copy(*devmode);
  Edit edit = {printer, reinterpret_cast<DEVMODEW*>(copy.data())};
  Template t(200, 96);
  t.Item(kPrinterText, kStaticClass, SS_LEFT | SS_NOPREFIX, 7, 7, 186, 10, u"");
  t.Item(kOrientationGroup, kButtonClass, BS_GROUPBOX, 7, 22, 96, 44, u"Orientation");
  t.Item(kPortrait, kButtonClass, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 34, 84, 10, u"&Portrait");
  t.Item(kLandscape, kButtonClass, BS_AUTORADIOBUTTON, 14, 48, 84, 10, u"&Landscape");
  t.Item(kCopiesLabel, kStaticClass, SS_LEFT | WS_GROUP, 112, 34, 36, 10, u"&Copies:");
  t.Item(kCopies, kEditClass, ES_NUMBER | ES_LEFT | WS_BORDER | WS_TABSTOP, 150, 32, 43, 12, u"");
  t.Item(IDOK, kButtonClass, BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 86, 75, 50, 14, u"OK");
  t.Item(IDCANCEL, kButtonClass, BS_PUSHBUTTON | WS_TABSTOP, 143, 75, 50, 14, u"Cancel");
  HMODULE self = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&SettingsProc), &self);
  const INT_PTR answer =
      DialogBoxIndirectParamW(self, t.Get(), owner, SettingsProc, reinterpret_cast<LPARAM>(&edit));
  if (answer != IDOK) return false;
  *devmode = copy;
  return true;
}

}  // namespace qspool
