// The page table, the caption and the file names.
#include "printer/ui/core/ui_tables.h"

#include <iterator>

namespace driverui::core {
namespace {

// dialog, title string; by page index
constexpr PageInfo kPages[] = {
    {kDialogMain, kStringMainTitle},
    {kDialogLayout, kStringLayoutTitle},
    {kDialogInk, kStringInkTitle},
};
static_assert(std::size(kPages) == kPageCount);

}  // namespace

const PageInfo* FindPage(unsigned index) { return index < kPageCount ? &kPages[index] : nullptr; }

const wchar_t kResourceLibrary[] = L"QV28RES.dll";
const wchar_t kHelpFile[] = L"QV28Hlp.CHM";
const wchar_t kPopupObject[] = L"/resdll.txt";
const wchar_t kMessageFile[] = L"QV28MSG.MSG";
const wchar_t kLanguageSection[] = L"LangSet";
const wchar_t kLanguageKey[] = L"CurLangId";
const wchar_t kRichEditLibrary[] = L"Riched20.dll";
const wchar_t kHtmlHelpLibrary[] = L"hhctrl.ocx";

}  // namespace driverui::core
