// The ink and maintenance page's dialog procedure: the ink bars, the
// maintenance buttons, the ink-low alert, the web buttons and the hyperlink
// static.
#include <windows.h>
#include <prsht.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "printer/langmon/langmon_api.h"
#include "printer/ui/core/ink_page_model.h"
#include "printer/ui/core/layout_page_model.h"
#include "printer/ui/core/web_links.h"
#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/main_page_services.h"
#include "printer/ui/shell/maintenance.h"
#include "printer/ui/shell/pages.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"
#include "shared/win/launch.h"
#include "shared/win/proc_lookup.h"

namespace driverui {
namespace {

constexpr int kBars[core::kBarCount] = {IDC_BAR_CYAN, IDC_BAR_MAGENTA, IDC_BAR_YELLOW, IDC_BAR_BLACK};
constexpr COLORREF kBarColors[core::kBarCount] = {RGB(192, 205, 211), RGB(218, 189, 201), RGB(218, 215, 185),
                                                  RGB(196, 193, 188)};
constexpr int kButtons[3] = {IDC_NOZZLE_CHECK, IDC_CLEANING, IDC_ALIGNMENT};
constexpr std::uint16_t kButtonIcons[3] = {167, 168, 169};
constexpr int kLabels[3] = {IDC_LABEL_COLOR, IDC_LABEL_BLACK, IDC_LABEL_MAINT};
constexpr wchar_t kInkLowAlert[] = L"InkLowAlert";
constexpr wchar_t kLinkProp[] = L"LinkProp";
constexpr int kLinkChars = 260;

struct InkPageState {
  HBRUSH brushes[core::kBarCount] = {};
  HFONT bold = nullptr;
} g_ink;

QUINCEDEVMODE* PageRecord(HWND page) {
  return reinterpret_cast<QUINCEDEVMODE*>(GetWindowLongPtrW(page, DWLP_USER));
}

HANDLE PagePrinter(HWND page) {
  const QUINCEDEVMODE* record = PageRecord(page);
  return record != nullptr ? RecordPrinter(*record) : nullptr;
}

// Opens a web address through the shell; anything but http: and https:
// addresses is refused.
void OpenWebAddress(HWND owner, const std::wstring& address, int show) {
  if (!core::IsWebAddress(std::u16string(address.begin(), address.end()))) return;
  qwin::ShellExecuteSeamW(owner, L"open", address.c_str(), nullptr, nullptr, show);
}

core::InkAnswer AskInk(HANDLE printer) {
  core::InkAnswer answer;
  const Library langmon(LoadLangmon());
  answer.library = langmon.module != nullptr;
  if (!answer.library) return answer;
  PFN_MONQUERYDOTCOUNTS counts = nullptr;
  PFN_MONQUERYCARTRIDGEID types = nullptr;
  PFN_MONCHECKUSBCONNECT connected = nullptr;
  answer.exports = qwin::BindProc(langmon.module, "MonQueryDotCounts", counts) &&
                   qwin::BindProc(langmon.module, "MonQueryCartridgeId", types);
  const std::vector<BYTE> info = answer.exports ? PrinterInfo2(printer) : std::vector<BYTE>();
  if (info.empty() || !qwin::BindProc(langmon.module, "MonCheckUsbConnect", connected)) return answer;
  const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  answer.attached = connected(p2->pPrinterName, p2->pPortName) == 1;
  if (answer.attached) {
    std::uint32_t six[6] = {};
    counts(p2->pPrinterName, p2->pPortName, six);
    for (int i = 0; i < core::kBarCount; ++i) answer.counts[i] = six[i];
    types(p2->pPrinterName, p2->pPortName, &answer.leftType, &answer.rightType);
  }
  return answer;
}

void ShowInkLevels(HWND page, HANDLE printer) {
  const core::InkBars bars = core::ComputeInkBars(AskInk(printer));
  if (!bars.move) return;
  for (int bar = 0; bar < core::kBarCount; ++bar) {
    RECT frame = {};
    GetWindowRect(GetDlgItem(page, bar == core::kBarBlack ? IDC_BLACK_FRAME : IDC_COLOR_FRAME), &frame);
    // The frame in the page's client coordinates (mirrored pages included).
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&frame), 2);
    const core::BarRect r = core::InkBarRect(bar, bars.heights[bar]);
    MoveWindow(GetDlgItem(page, kBars[bar]), frame.left + r.left, frame.top + r.top, r.right - r.left,
               r.bottom - r.top, TRUE);
  }
}

// The maintenance buttons and the alert box from the language monitor and
// the printer's data.
void ShowMaintenance(HWND page, HANDLE printer) {
  const Library langmon(LoadLangmon());
  bool attached = false;
  if (langmon.module != nullptr) {
    DWORD value = 0, type = 0, needed = 0;
    if (printer != nullptr && GetPrinterDataW(printer, const_cast<wchar_t*>(kInkLowAlert), &type,
                                              reinterpret_cast<BYTE*>(&value), sizeof value, &needed) == ERROR_SUCCESS) {
      CheckDlgButton(page, IDC_INK_ALERT, value == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
    PFN_MONCHECKUSBCONNECT connected = nullptr;
    const std::vector<BYTE> info = PrinterInfo2(printer);
    if (!info.empty() && qwin::BindProc(langmon.module, "MonCheckUsbConnect", connected)) {
      const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
      attached = connected(p2->pPrinterName, p2->pPortName) == 1;
    }
  }
  for (int id : kButtons) EnableWindow(GetDlgItem(page, id), attached ? TRUE : FALSE);
}

struct LinkRecord {
  enum : DWORD { kVisited = 0x1, kOver = 0x2 };
  DWORD flags = 0;
  COLORREF background = 0;
  COLORREF visited = 0x800080;
  COLORREF link = 0xFF0000;
  WNDPROC old = nullptr;
};

void PaintLink(HWND link, const LinkRecord& r) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(link, &ps);
  wchar_t text[kLinkChars + 1] = {};
  const int length = GetWindowTextW(link, text, kLinkChars + 1);
  LOGFONTW face = {};
  HFONT font = reinterpret_cast<HFONT>(SendMessageW(link, WM_GETFONT, 0, 0));
  GetObjectW(font != nullptr ? font : GetStockObject(DEFAULT_GUI_FONT), sizeof face, &face);
  face.lfUnderline = (r.flags & LinkRecord::kOver) == 0 ? TRUE : FALSE;
  HFONT drawn = CreateFontIndirectW(&face);
  HGDIOBJ before = SelectObject(dc, drawn);
  SetTextColor(dc, (r.flags & LinkRecord::kVisited) != 0 ? r.visited : r.link);
  SetBkColor(dc, r.background);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE | ETO_CLIPPED, &ps.rcPaint, text, static_cast<UINT>(length), nullptr);
  SelectObject(dc, before);
  DeleteObject(drawn);
  EndPaint(link, &ps);
}

LRESULT CALLBACK LinkStaticProc(HWND link, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* r = static_cast<LinkRecord*>(GetPropW(link, kLinkProp));
  if (r == nullptr) return DefWindowProcW(link, message, wParam, lParam);
  switch (message) {
    case WM_PAINT:
      PaintLink(link, *r);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR:
      SetCursor(LoadCursorW(nullptr, IDC_HAND));
      return TRUE;
    case WM_MOUSEMOVE: {
      const POINT at = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      RECT client = {};
      GetClientRect(link, &client);
      if (GetCapture() != link) {
        SetCapture(link);
        r->flags |= LinkRecord::kOver;
        InvalidateRect(link, nullptr, FALSE);
      } else if (!PtInRect(&client, at)) {
        ReleaseCapture();
        r->flags &= ~static_cast<DWORD>(LinkRecord::kOver);
        InvalidateRect(link, nullptr, FALSE);
      }
      return 0;
    }
    case WM_CAPTURECHANGED:
      r->flags &= ~static_cast<DWORD>(LinkRecord::kOver);
      InvalidateRect(link, nullptr, FALSE);
      return 0;
    case WM_LBUTTONUP: {
      if ((r->flags & LinkRecord::kVisited) == 0) {
        r->flags |= LinkRecord::kVisited;
        InvalidateRect(link, nullptr, FALSE);
      }
      wchar_t text[kLinkChars + 1] = {};
      GetWindowTextW(link, text, kLinkChars + 1);
      OpenWebAddress(nullptr, text, SW_SHOW);
      return 0;
    }
    case WM_DESTROY: {
      const WNDPROC old = r->old;
      const LRESULT result = CallWindowProcW(old, link, message, wParam, lParam);
      RemovePropW(link, kLinkProp);
      SetWindowLongPtrW(link, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
      delete r;
      return result;
    }
    default:
      return CallWindowProcW(r->old, link, message, wParam, lParam);
  }
}

void SubclassLink(HWND link) {
  if (link == nullptr || GetPropW(link, kLinkProp) != nullptr) return;
  auto* r = new LinkRecord;
  r->background = GetSysColor(COLOR_BTNFACE);
  if (!SetPropW(link, kLinkProp, r)) {
    delete r;
    return;
  }
  r->old = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(link, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(LinkStaticProc)));
}

void Init(HWND page, const QUINCEDEVMODE* record) {
  if (record == nullptr || !core::UsableRecord(*record) || !IsWindow(page)) return;
  for (int i = 0; i < 3; ++i) {
    SendDlgItemMessageW(page, kButtons[i], BM_SETIMAGE, IMAGE_ICON,
                        reinterpret_cast<LPARAM>(LoadUiIcon(Ui().resources, kButtonIcons[i], false)));
  }
  const HANDLE printer = RecordPrinter(*record);
  ShowInkLevels(page, printer);
  ShowMaintenance(page, printer);
  SubclassLink(GetDlgItem(page, IDC_LINK));
  for (int i = 0; i < core::kBarCount; ++i) g_ink.brushes[i] = CreateSolidBrush(kBarColors[i]);
  LOGFONTW face = {};
  HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessageW(page, IDC_LABEL_COLOR, WM_GETFONT, 0, 0));
  if (font != nullptr && GetObjectW(font, sizeof face, &face) != 0) {
    face.lfWeight = FW_BOLD;
    g_ink.bold = CreateFontIndirectW(&face);
    for (int id : kLabels) SendDlgItemMessageW(page, id, WM_SETFONT, reinterpret_cast<WPARAM>(g_ink.bold), TRUE);
  }
}

void Release(HWND page) {
  for (int id : kLabels) SendDlgItemMessageW(page, id, WM_SETFONT, 0, FALSE);
  if (g_ink.bold != nullptr) DeleteObject(g_ink.bold);
  for (HBRUSH& b : g_ink.brushes) {
    if (b != nullptr) DeleteObject(b);
    b = nullptr;
  }
  g_ink.bold = nullptr;
  for (int id : kButtons) {
    const auto icon = reinterpret_cast<HICON>(SendDlgItemMessageW(page, id, BM_SETIMAGE, IMAGE_ICON, 0));
    if (icon != nullptr) DestroyIcon(icon);
  }
}

void AlertClicked(HWND page) {
  const DWORD value = IsDlgButtonChecked(page, IDC_INK_ALERT) == BST_CHECKED ? 0 : 1;
  if (WriteInkLowAlert(page, PagePrinter(page), value)) {
    CheckDlgButton(page, IDC_INK_ALERT, value == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
}

void Command(HWND page, int id) {
  switch (id) {
    case IDC_NOZZLE_CHECK: RunMaintenance(PagePrinter(page), Maintenance::kCheckNozzle); return;
    case IDC_CLEANING: RunMaintenance(PagePrinter(page), Maintenance::kCleanNozzle); return;
    case IDC_ALIGNMENT: RunAlignment(PagePrinter(page), 0); return;
    case IDC_INK_ALERT: AlertClicked(page); return;
    case IDC_WEB_SITE: OpenWebAddress(page, reinterpret_cast<const wchar_t*>(core::kMakerSite), SW_SHOWNORMAL); return;
    case IDC_SUPPORT: {
      const std::u16string address = core::SupportAddress();
      OpenWebAddress(page, std::wstring(address.begin(), address.end()), SW_SHOWNORMAL);
      return;
    }
    default:
      return;
  }
}

}  // namespace

INT_PTR CALLBACK InkPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
  INT_PTR result = 0;
  switch (message) {
    case WM_INITDIALOG:
      SetWindowLongPtrW(page, DWLP_USER, lParam);
      Init(page, reinterpret_cast<const QUINCEDEVMODE*>(lParam));
      break;
    case WM_COMMAND:
      if (HIWORD(wParam) == BN_CLICKED) Command(page, LOWORD(wParam));
      return TRUE;
    case WM_CTLCOLORSTATIC:
      for (int i = 0; i < core::kBarCount; ++i) {
        if (reinterpret_cast<HWND>(lParam) == GetDlgItem(page, kBars[i]) && g_ink.brushes[i] != nullptr) {
          return reinterpret_cast<INT_PTR>(g_ink.brushes[i]);
        }
      }
      return FALSE;
    case WM_NOTIFY:
      if (wParam == 0 && lParam != 0 && reinterpret_cast<const NMHDR*>(lParam)->code == static_cast<UINT>(PSN_APPLY)) {
        SetWindowLongPtrW(page, DWLP_MSGRESULT, PSNRET_NOERROR);
        return TRUE;
      }
      break;
    case WM_DESTROY:
      Release(page);
      break;
    default:
      break;
  }
  return HandlePageFrame(core::kInkPage, page, message, wParam, lParam, &result) ? result : FALSE;
}

}  // namespace driverui
