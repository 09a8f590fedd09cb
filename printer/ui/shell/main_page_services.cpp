// The settings store's lists, the cartridge query, the printer's default
// settings and the language menu of the main page.
#include "printer/ui/shell/main_page_services.h"

#include <winspool.h>

#include <utility>
#include <vector>

#include "printer/devlib/core/langmon_api.h"
#include "printer/settings/profstore.h"
#include "printer/ui/core/ui_tables.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"
#include "shared/win/broadcast.h"
#include "shared/win/proc_lookup.h"

namespace driverui {
namespace {

// Connects the main page with the settings store, the language monitor and the spooler. The
// libraries are loaded for one call at a time and their functions bound by name, so a missing
// library or function ends in a fallback result instead of an error. What the page knows of the
// printer starts from the handle kept in the record, from which PrinterInfo2 gets the name, port
// and attributes. The language menu uses language ids as its command ids, so the chosen id can be
// written to the message file as it is.
constexpr wchar_t kLangmon[] = L"langmon.dll";
constexpr UINT kBroadcastTimeoutMs = 2000;
constexpr std::uint8_t kNotWritten = 0xFF;

bool ReadLists(HMODULE m, core::StoreLists* lists) {
  using namespace profstore::api;
  OpenStreamFn open = nullptr;
  GetRecordsFn getConfig = nullptr, getMedia = nullptr, getForms = nullptr;
  CloseStreamFn close = nullptr;
  if (!qwin::BindProc(m, "OpenConfigStream", open) || !qwin::BindProc(m, "GetConfig", getConfig) ||
      !qwin::BindProc(m, "GetMedia", getMedia) || !qwin::BindProc(m, "GetDstForm", getForms) ||
      !qwin::BindProc(m, "CloseConfigStream", close)) {
    return false;
  }
  const std::wstring path = Ui().driverDir + kStoreFile;
  Handle store = nullptr;
  const int opened = open(path.c_str(), kModeReadDenyWrite, &store);
  bool ok = opened == profstore::kOk;
  profstore::ConfigRecord config = {};
  std::uint32_t mediaCount = 0, formCount = 0;
  // A failed step makes the later && chains skip their calls, so control still reaches the one
  // close below. A count of 0 is valid and skips the read of that list.
  ok = ok && getConfig(store, &config, profstore::kConfigSize) == profstore::kOk &&
       core::ReadListCounts(config, &mediaCount, &formCount);
  std::vector<profstore::MediaRecord> media(mediaCount);
  std::vector<profstore::FormRecord> forms(formCount);
  ok = ok && (mediaCount == 0 || getMedia(store, media.data(), mediaCount * profstore::kMediaSize) == profstore::kOk) &&
       (formCount == 0 || getForms(store, forms.data(), formCount * profstore::kFormSize) == profstore::kOk);
  if (store != nullptr) close(store);
  if (!ok) return false;
  // The caller's lists change after both reads have succeeded, so media never arrive without the
  // forms that belong with them.
  lists->media = std::move(media);
  lists->forms = std::move(forms);
  return true;
}

BOOL CALLBACK AddLanguageItem(HMODULE, LPCWSTR, LPCWSTR, WORD language, LONG_PTR param) {
  HMENU menu = reinterpret_cast<HMENU>(param);
  wchar_t name[128] = {};
  // A language Windows cannot name still gets its item, with an empty text.
  if (GetLocaleInfoW(MAKELCID(language, SORT_DEFAULT), LOCALE_SLANGUAGE, name, 128) == 0) name[0] = 0;
  MENUITEMINFOW item = {};
  item.cbSize = sizeof item;
  item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_DATA | MIIM_STRING;
  item.fType = MFT_STRING | MFT_RADIOCHECK;
  // The id doubles as the command id: choosing US English sends 1033, which is its language id.
  item.wID = language;
  item.dwItemData = language;
  item.dwTypeData = name;
  InsertMenuItemW(menu, static_cast<UINT>(GetMenuItemCount(menu)), TRUE, &item);
  return TRUE;
}

// Checks the item `id` as the group's one radio item.
void CheckLanguageItem(HMENU menu, UINT id) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    if (GetMenuItemID(menu, i) == id) CheckMenuRadioItem(menu, 0, static_cast<UINT>(count - 1), i, MF_BYPOSITION);
  }
}

}  // namespace

std::vector<BYTE> PrinterInfo2(HANDLE printer) {
  if (printer == nullptr) return {};
  DWORD needed = 0;
  // This call has no buffer and is expected to fail; it is made for the size. That size also
  // covers the strings behind the structure, and the structure's pointers lead into the same
  // buffer, so the vector must live as long as a name or port taken from it is in use.
  GetPrinterW(printer, 2, nullptr, 0, &needed);
  if (needed < sizeof(PRINTER_INFO_2W)) return {};
  std::vector<BYTE> info(needed);
  if (!GetPrinterW(printer, 2, info.data(), needed, &needed)) return {};
  return info;
}

HMODULE LoadLangmon() { return LoadFromFolder(SystemDirectory(), kLangmon); }

bool LoadMediaAndForms(core::StoreLists* lists) {
  *lists = {};
  const Library store(LoadFromFolder(Ui().driverDir, profstore::api::kLibraryName));
  if (store.module == nullptr) return false;
  if (ReadLists(store.module, lists)) return true;
  *lists = {};
  return false;
}

HANDLE RecordPrinter(const QUINCEDEVMODE& record) {
  // The record holds the handle as a 32-bit number. Zero becomes a null handle, for which
  // PrinterInfo2 returns nothing.
  return reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(record.dmPrivate.dmUiPrinter));
}

bool IsNetworkPrinter(const QUINCEDEVMODE& record) {
  const std::vector<BYTE> info = PrinterInfo2(RecordPrinter(record));
  // A printer whose information cannot be read counts as not being a network connection.
  return !info.empty() && (reinterpret_cast<const PRINTER_INFO_2W*>(info.data())->Attributes &
                           PRINTER_ATTRIBUTE_NETWORK) != 0;
}

int QueryCartridgeId(const QUINCEDEVMODE& record) {
  core::CartridgeAnswer answer;
  const Library langmon(LoadLangmon());
  answer.library = langmon.module != nullptr;
  PFN_MONCHECKUSBCONNECT connected = nullptr;
  PFN_MONQUERYCARTRIDGEID query = nullptr;
  answer.queryExport = qwin::BindProc(langmon.module, "MonQueryCartridgeId", query) &&
                       qwin::BindProc(langmon.module, "MonCheckUsbConnect", connected);
  const std::vector<BYTE> info = answer.queryExport ? PrinterInfo2(RecordPrinter(record)) : std::vector<BYTE>();
  if (!info.empty()) {
    const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
    answer.connected = connected(p2->pPrinterName, p2->pPortName) == 1;
    if (answer.connected) {
      // Both bytes start as 0xFF, so a query that reports success without writing the left type is
      // told apart from a real type 0, which would switch the page to black only.
      std::uint8_t left = kNotWritten, right = kNotWritten;
      answer.answered = query(p2->pPrinterName, p2->pPortName, &left, &right) == 1 && left != kNotWritten;
      answer.leftType = left;
    }
  }
  return core::CartridgeLeftType(answer);
}

bool SaveAsDefault(HWND page, QUINCEDEVMODE* record) {
  std::vector<BYTE> info = PrinterInfo2(RecordPrinter(*record));
  if (info.empty()) return false;
  auto* p2 = reinterpret_cast<PRINTER_INFO_2W*>(info.data());
  // Setting level 2 information needs administer access, so the printer is opened again by name
  // instead of using the record's handle.
  PRINTER_DEFAULTSW admin = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  HANDLE printer = nullptr;
  if (!OpenPrinterW(p2->pPrinterName, &printer, &admin)) {
    // Other failures to open end without a message; the caller just gets false.
    if (GetLastError() == ERROR_ACCESS_DENIED) {
      UiMessageBox(Ui().resources, page, core::kStringAdminText, core::kStringAdminCaption,
                   MB_ICONHAND | MB_SETFOREGROUND, Ui().language);
    }
    return false;
  }
  const std::uint32_t host = record->dmPrivate.dmUiPrinter;
  // The handle means something in this process alone, so it is taken out before the settings are
  // stored. It is put back below whether or not storing succeeded, because the page goes on using
  // the record.
  record->dmPrivate.dmUiPrinter = 0;
  p2->pDevMode = reinterpret_cast<DEVMODEW*>(record);
  // Only the settings change: the printer's security stays as it is.
  p2->pSecurityDescriptor = nullptr;
  const bool stored = SetPrinterW(printer, 2, info.data(), 0) != FALSE;
  // Sent after a successful store, so that windows which now ask for the settings get the new
  // ones.
  if (stored) qwin::BroadcastSeamW(WM_DEVMODECHANGE, 0, p2->pPrinterName, SMTO_ABORTIFHUNG, kBroadcastTimeoutMs);
  record->dmPrivate.dmUiPrinter = host;
  ClosePrinter(printer);
  return stored;
}

HMENU BuildLanguageMenu(HMODULE resources, LANGID current) {
  HMENU menu = CreatePopupMenu();
  if (menu == nullptr || resources == nullptr) return menu;
  EnumResourceLanguagesW(resources, RT_DIALOG, MAKEINTRESOURCEW(core::kDialogMain), AddLanguageItem,
                         reinterpret_cast<LONG_PTR>(menu));
  // GetMenuState gives -1 for an id without an item. The current language may have no template of
  // its own, and then no item is checked.
  if (GetMenuState(menu, current, MF_BYCOMMAND) != static_cast<UINT>(-1)) {
    CheckLanguageItem(menu, current);
    SetMenuDefaultItem(menu, current, FALSE);
  }
  return menu;
}

bool ChooseLanguage(HMENU menu, UINT id) {
  if (menu == nullptr || id == 0 || GetMenuState(menu, id, MF_BYCOMMAND) == static_cast<UINT>(-1)) return false;
  // The id was a valid item, so the answer stays true although there is no folder to write the
  // file in.
  if (Ui().driverDir.empty()) return true;
  const std::wstring file = Ui().driverDir + core::kMessageFile;
  WritePrivateProfileStringW(core::kLanguageSection, core::kLanguageKey, std::to_wstring(id).c_str(), file.c_str());
  CheckLanguageItem(menu, id);
  return true;
}

}  // namespace driverui
