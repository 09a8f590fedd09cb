// driverui's fixed facts: its pages (template, title), the sheet caption and
// the names of the files and libraries it uses.
#pragma once

#include <cstdint>

namespace driverui::core {

enum PageIndex : unsigned { kMainPage, kLayoutPage, kInkPage, kPageCount };

struct PageInfo {
  std::uint16_t dialogId;
  std::uint16_t titleId;  // string id of the page's title
};

// The page's row, or null for an index that is no page.
const PageInfo* FindPage(unsigned index);

// The sheet's caption, 16 characters.
inline constexpr char16_t kSheetCaption[] = u"Quince For Heron";
constexpr unsigned kSheetCaptionLength = 16;
static_assert(sizeof kSheetCaption == (kSheetCaptionLength + 1) * sizeof(char16_t));

// Dialogs and strings of the resource library.
enum : std::uint16_t {
  kDialogMain = 101,
  kDialogInk = 102,
  kDialogColorAdjust = 105,
  kDialogCustomSize = 108,
  kDialogLayout = 109,
};
enum : std::uint16_t {
  kStringMainTitle = 1,
  kStringInkTitle = 2,
  kStringAdminCaption = 7,
  kStringAdminText = 81,
  kStringLayoutTitle = 84,
  kStringNoWatermark = 85,
  kStringBorderlessText = 87,
  kStringBorderlessCaption = 88,
  kStringWatermarkFailed = 89,
};

// Capacities of the texts of a message box, in characters.
constexpr unsigned kMessageTextCapacity = 1024;
constexpr unsigned kMessageCaptionCapacity = 1024;

// Names of the files of the driver folder, the message file's key and the
// libraries of the system folder.
extern const wchar_t kResourceLibrary[];
extern const wchar_t kHelpFile[];
extern const wchar_t kPopupObject[];  // inside the help file
extern const wchar_t kMessageFile[];
extern const wchar_t kLanguageSection[];
extern const wchar_t kLanguageKey[];
extern const wchar_t kRichEditLibrary[];
extern const wchar_t kHtmlHelpLibrary[];

}  // namespace driverui::core
