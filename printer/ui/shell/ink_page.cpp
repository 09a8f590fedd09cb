// The ink and maintenance page: the ink bars, the maintenance buttons, the
// ink-low alert, the web buttons and the hyperlink static.
#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "printer/devlib/core/langmon_api.h"
#include "printer/ui/core/ink_page_model.h"
#include "printer/ui/core/layout_page_model.h"
#include "printer/ui/core/web_links.h"
#include "printer/ui/resources/resource_ids.h"
#include "printer/ui/shell/main_page_services.h"
#include "printer/ui/shell/maintenance.h"
#include "printer/ui/shell/page_dialog.h"
#include "printer/ui/shell/ui_resources.h"
#include "printer/ui/shell/ui_state.h"
#include "shared/ui/gdi.h"
#include "shared/ui/link_label.h"
#include "shared/win/launch.h"
#include "shared/win/proc_lookup.h"

namespace driverui {
namespace {

// Runs the ink page: bars sized from the printer's ink answer, maintenance buttons, an ink-low
// check box and web links. Fill asks the language monitor for the ink state and the USB
// connection, places the bars, enables the buttons, then creates the brushes and bold font that
// the controls use until OnDestroy takes them back. Clicks arrive in OnCommand, which looks the
// printer up anew for each printer action. The tables here are paired by position: an index picks
// a bar and its colour, or a button and its icon.
constexpr int kBars[core::kBarCount] = {IDC_BAR_CYAN, IDC_BAR_MAGENTA, IDC_BAR_YELLOW, IDC_BAR_BLACK};
constexpr COLORREF kBarColors[core::kBarCount] = {RGB(192, 205, 211), RGB(218, 189, 201), RGB(218, 215, 185),
                                                  RGB(196, 193, 188)};
constexpr int kButtons[3] = {IDC_NOZZLE_CHECK, IDC_CLEANING, IDC_ALIGNMENT};
constexpr std::uint16_t kButtonIcons[3] = {167, 168, 169};
constexpr int kLabels[3] = {IDC_LABEL_COLOR, IDC_LABEL_BLACK, IDC_LABEL_MAINT};
constexpr wchar_t kInkLowAlert[] = L"InkLowAlert";
constexpr wchar_t kLinkProp[] = L"LinkProp";

// Opens a web address through the shell; anything but http: and https:
// addresses is refused.
void OpenWebAddress(HWND owner, const std::wstring& address, int show) {
  if (!core::IsWebAddress(std::u16string(address.begin(), address.end()))) return;
  qwin::ShellExecuteSeamW(owner, L"open", address.c_str(), nullptr, nullptr, show);
}

// Fills the answer in stages and returns at the first one that fails: library loaded, two ink
// functions found, printer information and connection function available, printer attached. The
// flags set so far tell ComputeInkBars how far it came; counts and cartridge types are asked for
// only from an attached printer.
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
  // The name and port strings lie inside the buffer of `info`, so it has to stay alive through the
  // calls below.
  const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
  answer.attached = connected(p2->pPrinterName, p2->pPortName) == 1;
  if (answer.attached) {
    // The monitor's function is given room for six counts, of which the first kBarCount are
    // copied, one per bar.
    std::uint32_t six[6] = {};
    counts(p2->pPrinterName, p2->pPortName, six);
    for (int i = 0; i < core::kBarCount; ++i) answer.counts[i] = six[i];
    types(p2->pPrinterName, p2->pPortName, &answer.leftType, &answer.rightType);
  }
  return answer;
}

void ShowInkLevels(HWND page, HANDLE printer) {
  const core::InkBars bars = core::ComputeInkBars(AskInk(printer));
  // Without a request to move, the bars keep the place and size they already have.
  if (!bars.move) return;
  for (int bar = 0; bar < core::kBarCount; ++bar) {
    RECT frame = {};
    // The black bar is placed against its own frame and the other bars against the shared colour
    // frame, so each offset from InkBarRect is relative to that frame's corner.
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
  // With no language monitor the alert box keeps its state and the buttons end up disabled,
  // because `attached` stays false.
  if (langmon.module != nullptr) {
    DWORD value = 0, type = 0, needed = 0;
    // The box is touched only when the value could be read: 1 checks it, another number clears it.
    // The cast is needed because the function takes a non-const name.
    if (printer != nullptr && GetPrinterDataW(printer, const_cast<wchar_t*>(kInkLowAlert), &type,
                                              reinterpret_cast<BYTE*>(&value), sizeof value, &needed) == ERROR_SUCCESS) {
      CheckDlgButton(page, IDC_INK_ALERT, value == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
    PFN_MONCHECKUSBCONNECT connected = nullptr;
    const std::vector<BYTE> info = PrinterInfo2(printer);
    if (!info.empty() && qwin::BindProc(langmon.module, "MonCheckUsbConnect", connected)) {
      const auto* p2 = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
      // Only an answer of exactly 1 counts as attached; other results leave the maintenance
      // buttons disabled.
      attached = connected(p2->pPrinterName, p2->pPortName) == 1;
    }
  }
  for (int id : kButtons) EnableWindow(GetDlgItem(page, id), attached ? TRUE : FALSE);
}

// The hyperlink static: the window layer's link in its page look, opening
// only web addresses; its object is also the window property "LinkProp".
class PageLink final : public qui::LinkLabel {
 public:
  PageLink() : LinkLabel(Look::kPageLink) {}

 protected:
  void Open(const wchar_t* address, int show) override { OpenWebAddress(nullptr, address, show); }
  void PreSubclassWindow() override {
    LinkLabel::PreSubclassWindow();
    // The property is a bare pointer to this object, which is a member of the page. It is set once
    // the base class has done its part and is removed again in OnDestroy, before the window is
    // gone.
    SetPropW(Handle(), kLinkProp, this);
  }
  void OnDestroy() override {
    LinkLabel::OnDestroy();
    RemovePropW(Handle(), kLinkProp);
  }
};

class InkPage final : public PageDialog {
 public:
  explicit InkPage(QUINCEDEVMODE* record) : PageDialog(core::kInkPage, record) {}

 protected:
  void Fill() override;
  bool OnCommand(WORD id, WORD code, HWND control) override;
  void OnDestroy() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  // Looked up from the record at each use and not kept, so a page without a record yields null.
  HANDLE Printer() const {
    const QUINCEDEVMODE* record = Record();
    return record != nullptr ? RecordPrinter(*record) : nullptr;
  }
  void AlertClicked();

  qui::Brush brushes_[core::kBarCount];
  qui::Font bold_;
  PageLink link_;
};

void InkPage::Fill() {
  HWND page = Handle();
  const QUINCEDEVMODE* record = Record();
  // An unusable record leaves the page without icons, brushes, bold font or link; OnDestroy copes
  // with that by checking each icon and resetting empty holders.
  if (record == nullptr || !core::UsableRecord(*record) || !IsWindow(page)) return;
  for (int i = 0; i < 3; ++i) {
    SendDlgItemMessageW(page, kButtons[i], BM_SETIMAGE, IMAGE_ICON,
                        reinterpret_cast<LPARAM>(LoadUiIcon(Ui().resources, kButtonIcons[i], false)));
  }
  const HANDLE printer = RecordPrinter(*record);
  ShowInkLevels(page, printer);
  ShowMaintenance(page, printer);
  link_.SubclassDlgItem(IDC_LINK, page);
  for (int i = 0; i < core::kBarCount; ++i) brushes_[i].Reset(CreateSolidBrush(kBarColors[i]));
  LOGFONTW face = {};
  // One label's font is the pattern for all three: its description is copied, made bold and shared
  // by them. A null answer means the label uses the system font, and the labels are then left
  // alone.
  HFONT font = reinterpret_cast<HFONT>(SendDlgItemMessageW(page, IDC_LABEL_COLOR, WM_GETFONT, 0, 0));
  if (font != nullptr && GetObjectW(font, sizeof face, &face) != 0) {
    face.lfWeight = FW_BOLD;
    bold_.Reset(CreateFontIndirectW(&face));
    for (int id : kLabels) SendDlgItemMessageW(page, id, WM_SETFONT, reinterpret_cast<WPARAM>(bold_.Get()), TRUE);
  }
}

void InkPage::OnDestroy() {
  HWND page = Handle();
  // The labels let go of the bold font before it is deleted, so none of them can draw with a dead
  // handle.
  for (int id : kLabels) SendDlgItemMessageW(page, id, WM_SETFONT, 0, FALSE);
  bold_.Reset();
  for (qui::Brush& b : brushes_) b.Reset();
  for (int id : kButtons) {
    // Setting a null image returns the icon that was there, so a single message both detaches it
    // and hands it back for destruction.
    const auto icon = reinterpret_cast<HICON>(SendDlgItemMessageW(page, id, BM_SETIMAGE, IMAGE_ICON, 0));
    if (icon != nullptr) DestroyIcon(icon);
  }
  PageDialog::OnDestroy();
}

void InkPage::AlertClicked() {
  HWND page = Handle();
  // The box still shows the state before the click, so the value to write is its opposite. A
  // checked box gives 0, and only after WriteInkLowAlert succeeds is it cleared; on failure box
  // and stored value stay in step.
  const DWORD value = IsDlgButtonChecked(page, IDC_INK_ALERT) == BST_CHECKED ? 0 : 1;
  if (WriteInkLowAlert(page, Printer(), value)) {
    CheckDlgButton(page, IDC_INK_ALERT, value == 1 ? BST_CHECKED : BST_UNCHECKED);
  }
}

bool InkPage::OnCommand(WORD id, WORD code, HWND) {
  if (code != BN_CLICKED) return true;
  switch (id) {
    case IDC_NOZZLE_CHECK: RunMaintenance(Printer(), Maintenance::kCheckNozzle); break;
    case IDC_CLEANING: RunMaintenance(Printer(), Maintenance::kCleanNozzle); break;
    case IDC_ALIGNMENT: RunAlignment(Printer(), 0); break;
    case IDC_INK_ALERT: AlertClicked(); break;
    case IDC_WEB_SITE:
      OpenWebAddress(Handle(), reinterpret_cast<const wchar_t*>(core::kMakerSite), SW_SHOWNORMAL);
      break;
    case IDC_SUPPORT: {
      const std::u16string address = core::SupportAddress();
      OpenWebAddress(Handle(), std::wstring(address.begin(), address.end()), SW_SHOWNORMAL);
      break;
    }
    default:
      break;
  }
  return true;
}

LRESULT InkPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) {
    for (int i = 0; i < core::kBarCount; ++i) {
      // The brush test lets controls painted before Fill or after OnDestroy fall back to the base
      // class. The returned brush remains the page's; Windows does not delete it.
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(Handle(), kBars[i]) && brushes_[i]) {
        return reinterpret_cast<LRESULT>(brushes_[i].Get());
      }
    }
  }
  return PageDialog::WindowProc(message, wParam, lParam);
}

}  // namespace

std::unique_ptr<PageDialog> NewInkPage(QUINCEDEVMODE* record) { return std::make_unique<InkPage>(record); }

}  // namespace driverui
