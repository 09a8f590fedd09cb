// The classic tab container.
#include "scanner/panel/shell/classic_container.h"

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/color_adjust_page.h"
#include "scanner/panel/shell/film_adjust_page.h"
#include "scanner/panel/shell/job_settings_page.h"
#include "scanner/panel/shell/main_window.h"
#include "scanner/panel/shell/occasion_page.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/target_printer_page.h"
#include "shared/debug_print.h"
#include "shared/ui/module.h"

namespace panel::shell {
namespace {

// Hosts up to four pages under icon tabs and carries messages between them and the main window.
// OnInitDialog makes the pages first, since the tabs are built from which optional pages exist.
// Commands reach Down, which looks up a route and sends codes to the pages; notifications reach
// Up, which may echo them to sibling pages before posting them to the parent. A page that could
// not be made is a null pointer, and the routing skips it. Rebuild adds or drops the film page
// when the source type changes.
constexpr COLORREF kBackground = RGB(173, 207, 247);
constexpr int kNegativeFilm = 4;

}  // namespace

std::unique_ptr<PanelDialog> MakeFilmAdjustPage(HWND parent) {
  // Made hidden; the container places it on the page rectangle.
  auto page = std::make_unique<CFilmAdjustPage>();
  // A null result is a normal outcome for callers: InsertTabs then leaves the film tab out.
  if (!page->Create(parent)) {
    dbg::DebugPrint("MakeFilmAdjustPage: page not made, %d\n", static_cast<int>(GetLastError()));
    return nullptr;
  }
  ShowWindow(page->Handle(), SW_HIDE);
  return page;
}

CClassicTabDlg::CClassicTabDlg(const ScanToSources& sources) : PanelDialog(IDD_CLASSIC_TABS), sources_(sources) {}

CClassicTabDlg::~CClassicTabDlg() {
  // A tab control doesn't free the image list it was given, so the list is destroyed here.
  if (images_) ImageList_Destroy(images_);
  if (brush_) DeleteObject(brush_);
}

template <class T>
std::unique_ptr<T> CClassicTabDlg::MakeHidden(std::unique_ptr<T> page) {
  if (!page->Create(Handle())) {
    dbg::DebugPrint("CClassicTabDlg::MakeHidden: page not made, %d\n", static_cast<int>(GetLastError()));
    return nullptr;
  }
  // Uses pageRect_, which OnInitDialog takes from the job settings page, so that page must be made
  // first. The page keeps its own size.
  SetWindowPos(page->Handle(), nullptr, pageRect_.left, pageRect_.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
  return page;
}

BOOL CClassicTabDlg::OnInitDialog() {
  // Leaves context_ null, which WindowProc checks before it runs a command.
  if (TheApp() == nullptr || TheApp()->Context() == nullptr) return FALSE;
  TheApp()->ApplyPanelFont(Handle());
  context_ = TheApp()->Context();
  brush_ = CreateSolidBrush(kBackground);
  tabCtrl_.SubclassDlgItem(IDC_CLASSIC_TABS, Handle());
  auto job = std::make_unique<CJobSettingsPage>();
  if (job->Create(Handle())) {
    // The job page's own size sets the place of all pages: a client area of 300 by 400 gives the
    // rectangle 1, 35, 301, 435, below the tab strip.
    GetClientRect(job->Handle(), &pageRect_);
    OffsetRect(&pageRect_, 1, 35);
    SetWindowPos(job->Handle(), nullptr, pageRect_.left, pageRect_.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(job->Handle(), SW_SHOW);
    job_ = std::move(job);
  }
  color_ = MakeHidden(std::make_unique<CColorAdjustPage>());
  if (context_->SourceType() == kNegativeFilm) film_ = MakeFilmAdjustPage(Handle());
  if (film_) SetWindowPos(film_->Handle(), nullptr, pageRect_.left, pageRect_.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  if (context_->InsideHost()) occasion_ = MakeHidden(std::make_unique<JobOccasionPage>(sources_));
  // Must follow the creation of film_ and occasion_, because the tab list depends on whether they
  // are null.
  InsertTabs();
  // A printer target limits the job settings page's resolutions from the start.
  if (context_->GetJobTarget(-1) == kTargetPrinterJob) ForwardPrinterResolution();
  return TRUE;
}

void CClassicTabDlg::InsertTabs() {
  HWND strip = tabCtrl_.Handle();
  TabCtrl_DeleteAllItems(strip);
  // InsertTabs also runs from Rebuild, so the list of the previous run is freed before its handle
  // is overwritten.
  if (images_) ImageList_Destroy(images_);
  images_ = ImageList_Create(24, 24, ILC_COLOR8 | ILC_MASK, 4, 0);
  tabs_ = ClassicTabs(film_ != nullptr, occasion_ != nullptr);
  // Icons are added in tab order, since each tab below uses its own index as its picture index.
  // LR_SHARED icons belong to the system and aren't destroyed here.
  for (const ClassicTab& tab : tabs_)
    ImageList_AddIcon(images_, static_cast<HICON>(LoadImageA(qui::ResourceInstance(), MAKEINTRESOURCEA(tab.icon),
                                                             IMAGE_ICON, 24, 24, LR_SHARED)));
  TabCtrl_SetImageList(strip, images_);
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    TCITEMA item = {};
    item.mask = TCIF_IMAGE;
    item.iImage = static_cast<int>(i);
    SendMessageA(strip, TCM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
  }
  TabCtrl_SetItemSize(strip, 40, 30);
  tooltip_ = TabCtrl_GetToolTips(strip);
  tabCtrl_.TipEveryTab();
  // The rectangles are read after the item size is set, as that moves the tabs. TabTip uses them
  // with the same index as tabs_, so the two must be refilled together.
  tabRects_.clear();
  for (std::size_t i = 0; i < tabs_.size(); ++i) {
    RECT r = {};
    TabCtrl_GetItemRect(strip, static_cast<int>(i), &r);
    tabRects_.push_back(r);
  }
}

PanelDialog* CClassicTabDlg::Page(ClassicPage page) const {
  switch (page) {
    case ClassicPage::kJobSettings: return job_.get();
    case ClassicPage::kColorAdjust: return color_.get();
    case ClassicPage::kFilmAdjust: return film_.get();
    case ClassicPage::kJobOccasion: return occasion_.get();
    case ClassicPage::kCount: break;
  }
  return nullptr;
}

int CClassicTabDlg::CurrentTab() const { return TabCtrl_GetCurSel(tabCtrl_.Handle()); }

void CClassicTabDlg::SelectTab(int tab) {
  TabCtrl_SetCurSel(tabCtrl_.Handle(), tab);
  ShowTabPage();
}

void CClassicTabDlg::ShowTabPage() {
  const ClassicPage shown = PageOfTab(tabs_, CurrentTab());
  for (int i = 0; i < static_cast<int>(ClassicPage::kCount); ++i) {
    const auto kind = static_cast<ClassicPage>(i);
    if (PanelDialog* page = Page(kind)) ShowWindow(page->Handle(), kind == shown ? SW_SHOW : SW_HIDE);
  }
}

void CClassicTabDlg::Rebuild() {
  const bool negative = context_->SourceType() == kNegativeFilm;
  if (!negative && film_) {
    // The window goes before its object, so no message can reach a deleted page.
    DestroyWindow(film_->Handle());
    film_.reset();
  }
  if (negative && !film_) {
    film_ = MakeFilmAdjustPage(Handle());
    if (film_)
      SetWindowPos(film_->Handle(), nullptr, pageRect_.left, pageRect_.top, 0, 0,
                   SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
  }
  // Read before InsertTabs, which deletes all items and with them the selection. With four tabs
  // and index 3 selected, losing one leaves three, so 3 is out of range and tab 0 is chosen.
  const int tab = CurrentTab();
  InsertTabs();
  // The selection stays where it was when that tab is still there.
  TabCtrl_SetCurSel(tabCtrl_.Handle(), tab >= 0 && tab < static_cast<int>(tabs_.size()) ? tab : 0);
  ShowTabPage();
  InvalidateRect(Handle(), nullptr, TRUE);
}

void CClassicTabDlg::Code(int code, std::intptr_t value) {
  // Goes through the window procedure and so ends in Down, before this call returns.
  if (Handle()) SendMessageA(Handle(), kCodeDown, static_cast<WPARAM>(code), value);
}

void CClassicTabDlg::RefreshCommonPage() {
  if (job_) SendMessageA(job_->Handle(), kCodeDown, 48, 0);
  if (context_ && context_->GetJobTarget(-1) == kTargetPrinterJob) ForwardPrinterResolution();
}

void CClassicTabDlg::Down(int code, LPARAM value) {
  const ClassicRoute route = RouteDown(code);
  // Rebuilding comes before forwarding, so a film page made just now gets this command too.
  if (route.rebuild) Rebuild();
  for (const ClassicForward& f : route.forwards)
    if (PanelDialog* page = Page(f.page))
      SendMessageA(page->Handle(), kCodeDown, static_cast<WPARAM>(f.code), f.zeroValue ? 0 : value);
}

LRESULT CClassicTabDlg::Up(int code, LPARAM value) {
  const ClassicUp up = RouteUpward(code, value);
  for (const ClassicForward& f : up.forwards)
    if (PanelDialog* page = Page(f.page))
      SendMessageA(page->Handle(), kCodeDown, static_cast<WPARAM>(f.code), f.zeroValue ? 0 : value);
  // The return value tells the sender whether the notification was posted on: 1 if so, 0 if the
  // route ends here or there is no parent.
  if (!up.post) return 0;
  HWND parent = GetParent(Handle());
  if (parent == nullptr) return 0;
  // Posted, so the parent handles it after this call has returned; a pointer in `value` would have
  // to live that long.
  PostMessageA(parent, kCodeUp, static_cast<WPARAM>(code), value);
  return 1;
}

void CClassicTabDlg::ForwardPrinterResolution() {
  if (!occasion_) return;
  // Occasion 3 has its printer page at index 3; any other occasion uses index 2. The cast below
  // has no check, so both places must hold a PrinterTargetPage.
  const int copy = occasion_->Occasion() == 3 ? 3 : 2;
  auto* printer = static_cast<PrinterTargetPage*>(occasion_->Pages().Page(copy));
  if (printer == nullptr) return;
  std::uint16_t x = 0, y = 0;
  printer->PrinterResolution(&x, &y);
  // Goes through Down, so the routing table decides which pages hear of it. Only the x value is
  // passed.
  Down(92, x);
}

std::string CClassicTabDlg::TabTip(POINT client) const {
  for (std::size_t tab = 0; tab < tabRects_.size(); ++tab)
    if (PtInRect(&tabRects_[tab], client)) return TranslatePanelText(LoadPanelString(tabs_[tab].tooltip));
  return std::string();
}

bool CClassicTabDlg::Notify(NMHDR* header) {
  if (header->idFrom == IDC_CLASSIC_TABS && header->code == TCN_SELCHANGE) {
    ShowTabPage();
    return true;
  }
  if (header->code == TTN_NEEDTEXTA && tooltip_ && header->hwndFrom == tooltip_) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(tabCtrl_.Handle(), &p);
    const std::string tip = TabTip(p);
    if (tip.empty()) return true;
    // The tooltip control gets a pointer and reads it after this handler returns, so the text is
    // kept in a member and not in the local string.
    tipText_ = tip;
    reinterpret_cast<NMTTDISPINFOA*>(header)->lpszText = const_cast<char*>(tipText_.c_str());
    return true;
  }
  return false;
}

LRESULT CClassicTabDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kCodeDown:
      if (context_) Down(static_cast<int>(wParam), lParam);
      return 1;
    case kCodeUp:
      return Up(static_cast<int>(wParam), lParam);
    case WM_NOTIFY:
      if (Notify(reinterpret_cast<NMHDR*>(lParam))) {
        // A dialog procedure hands back the result of WM_NOTIFY through DWLP_MSGRESULT.
        SetWindowLongPtrA(Handle(), DWLP_MSGRESULT, 0);
        return 0;
      }
      break;
    case WM_ERASEBKGND: {
      // The background can be erased before OnInitDialog has made the brush; the default handling
      // then takes over.
      if (brush_ == nullptr) break;
      RECT client;
      GetClientRect(Handle(), &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, brush_);
      return 1;
    }
    case WM_DESTROY:
      // The pages' windows go with this one; the objects go here.
      break;
    default:
      break;
  }
  return PanelDialog::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
