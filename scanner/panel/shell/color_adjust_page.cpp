// The colour adjustment container.
#include "scanner/panel/shell/color_adjust_page.h"

#include <commdlg.h>

#include "scanner/panel/core/color_config.h"
#include "scanner/panel/core/color_histogram.h"
#include "scanner/panel/core/facts.h"
#include "scanner/panel/core/panel_menu_rules.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/color_drawing.h"
#include "scanner/panel/shell/main_window.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/windows_environment.h"
#include "shared/debug_print.h"
#include "shared/ui/module.h"
#include "shared/win/message_box.h"

namespace panel::shell {
namespace {

// Hosts six tone pages under an icon strip, with buttons to load, save and reset the colour
// settings. The job's image type selects the pages that get a tab, and laidOut_ remembers the type
// the strip was built for, so tab numbers are always turned into pages through it. Code receives
// commands, refreshes the shared histogram where needed and only then tells the pages, which draw
// from it. Notifications from the pages are posted on to the parent unchanged. Settings files are
// read into or written from a record, and the pages reload from the job after a load.
constexpr int kReplaceQuestion = 9290;
// In page order, because LayOutTabs uses the page number as the picture index.
constexpr int kTabIcons[6] = {305, 302, 304, 300, 301, 303};
// Pairs of shown name and pattern, each ended by a null, with an empty string to end the list.
constexpr char kMcaFilter[] = "MCA(*.mca)\0*.mca\0\0";
// Button pictures: normal, pressed, disabled, hover; tooltip.
struct ButtonFacts {
  int id, normal, pressed, disabled, hover, tip;
};
constexpr ButtonFacts kButtons[4] = {
    {IDC_COLOR_LOAD, 473, 477, 481, 485, 9239},
    {IDC_COLOR_SAVE, 474, 478, 482, 486, 9240},
    {IDC_COLOR_RESET, 475, 479, 483, 487, 9241},
    {IDC_COLOR_RESET_ALL, 476, 480, 484, 488, 9242},
};

std::string RawString(int entry) {
  char text[1024] = {};
  LoadStringA(qui::ResourceInstance(), static_cast<UINT>(entry), text, sizeof(text));
  return text;
}

}  // namespace

CColorAdjustPage::~CColorAdjustPage() {
  for (auto& page : pages_) page.reset();
  if (images_) ImageList_Destroy(images_);
  if (modeBrush_) DeleteObject(modeBrush_);
}

BOOL CColorAdjustPage::OnInitDialog() {
  if (TheApp() == nullptr || TheApp()->Context() == nullptr) return FALSE;
  context_ = TheApp()->Context();
  TheApp()->ApplyPanelFont(Handle());
  modeBrush_ = CreateSolidBrush(kClassicBackground);
  renderer_ = std::make_unique<PreviewRenderer>(*context_);
  tabs_.SubclassDlgItem(IDC_COLOR_TABS, Handle());
  laidOut_ = context_->GetJobImageType(-1);
  // Needs renderer_, as RefreshHistogram does nothing without it.
  RefreshHistogram();
  CreatePages();
  TabCtrl_DeleteAllItems(tabs_.Handle());
  if (images_) ImageList_Destroy(images_);
  images_ = ImageList_Create(24, 24, ILC_COLOR | ILC_MASK, 6, 0);
  for (int icon : kTabIcons)
    ImageList_AddIcon(images_, static_cast<HICON>(LoadImageA(qui::ResourceInstance(), MAKEINTRESOURCEA(icon),
                                                             IMAGE_ICON, 24, 24, LR_SHARED)));
  TabCtrl_SetImageList(tabs_.Handle(), images_);
  // Runs after CreatePages, because it stops at the first page that is missing.
  LayOutTabs(laidOut_);
  MakeButtons();
  ProcessTranslator().TranslateWindow(Handle());
  return TRUE;
}

void CColorAdjustPage::CreatePages() {
  pages_[kPageBrightContrast] = std::make_unique<CBrightContrastPage>();
  pages_[kPageBalance] = std::make_unique<CColorBalancePage>();
  pages_[kPageCurve] = std::make_unique<CCurvePage>();
  pages_[kPageLevel] = std::make_unique<CLevelPage>();
  pages_[kPageHsl] = std::make_unique<CHslPage>();
  pages_[kPageThreshold] = std::make_unique<CThresholdPage>();
  for (auto& page : pages_) {
    if (!page->Create(Handle())) {
      dbg::DebugPrint("CColorAdjustPage::CreatePages: page not made, %d\n", static_cast<int>(GetLastError()));
      // Clears the slot itself, since the loop runs by reference. Code that uses pages_ later
      // tests for null.
      page.reset();
      continue;
    }
    RECT client;
    GetClientRect(page->Handle(), &client);
    SetWindowPos(page->Handle(), nullptr, 2, 40, client.right + 2, client.bottom + 40, SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

void CColorAdjustPage::LayOutTabs(int imageType) {
  laidOut_ = imageType;
  tabRects_.clear();
  const int mask = TonePageMask(imageType);
  if (mask == 0) return;
  HWND strip = tabs_.Handle();
  TabCtrl_DeleteAllItems(strip);
  int tab = 0;
  for (int page = 0; page < kTonePageCount; ++page) {
    // Bit n of the mask stands for page n. A mask of binary 1011 puts pages 0, 1 and 3 on tabs 0,
    // 1 and 2.
    if (!(mask >> page & 1)) continue;
    // Stops instead of skipping. The tab lookup knows just the mask, so a skipped page would shift
    // all tabs after it onto the wrong pages.
    if (!pages_[page]) break;
    TCITEMA item = {};
    item.mask = TCIF_IMAGE;
    item.iImage = page;
    SendMessageA(strip, TCM_INSERTITEMA, static_cast<WPARAM>(tab++), reinterpret_cast<LPARAM>(&item));
  }
  TabCtrl_SetItemSize(strip, 40, 30);
  TabCtrl_SetCurSel(strip, 0);
  for (auto& page : pages_)
    if (page) ShowWindow(page->Handle(), SW_HIDE);
  // Black and white opens on the threshold page, other types on brightness and contrast, to match
  // the selection of tab 0 above.
  const int shown = imageType == kTypeBlackWhite ? kPageThreshold : kPageBrightContrast;
  if (pages_[shown]) ShowWindow(pages_[shown]->Handle(), SW_SHOW);
  tabs_.TipEveryTab();
  // These rectangles serve the tooltip lookup in Notify and are valid until the strip is laid out
  // again.
  for (int i = 0; i < TabCtrl_GetItemCount(strip); ++i) {
    RECT r = {};
    TabCtrl_GetItemRect(strip, i, &r);
    tabRects_.push_back(r);
  }
}

void CColorAdjustPage::MakeButtons() {
  for (int i = 0; i < 4; ++i) {
    const ButtonFacts& f = kButtons[i];
    // The buttons start at x 11, 71, 131 and 191, with 4 pixels between them. For a child window
    // the menu argument carries the control id, which OnCommand switches on.
    HWND window = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 11 + 60 * i, 220, 56, 30,
                                  Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(f.id)), nullptr, nullptr);
    auto button = std::make_unique<CHoverBitmapButton>();
    if (window == nullptr || !button->SubclassWindow(window)) continue;
    button->LoadBitmaps(f.normal, f.pressed, 0, f.disabled, f.hover);
    button->SizeToBitmap();
    AddToolTip(window, f.tip);
    // The release gives up ownership here; the button object must outlive this loop because it
    // handles the window's messages.
    AddOwnedButton(button.release());
  }
}

ColorPage* CColorAdjustPage::TabPage(int tab) const {
  // The lookup gives a negative number for a tab without a page, for example when nothing is
  // selected. The slot can be null as well, so callers test the result.
  const int page = panel::TabPage(TonePageMask(laidOut_), tab);
  return page < 0 ? nullptr : pages_[page].get();
}

int CColorAdjustPage::CurrentTab() const { return TabCtrl_GetCurSel(tabs_.Handle()); }

void CColorAdjustPage::SelectTab(int tab) {
  // The old page is hidden before the selection moves, because CurrentTab would name the new one
  // afterwards. TabCtrl_SetCurSel sends no TCN_SELCHANGE, so the pages are switched by hand.
  if (ColorPage* old = TabPage(CurrentTab())) ShowWindow(old->Handle(), SW_HIDE);
  TabCtrl_SetCurSel(tabs_.Handle(), tab);
  if (ColorPage* page = TabPage(tab)) ShowWindow(page->Handle(), SW_SHOW);
}

void CColorAdjustPage::RefreshHistogram() {
  if (renderer_) RefreshPreviewHistogram(*context_, *renderer_);
}

void CColorAdjustPage::Code(int code, LPARAM value) {
  const auto pass = [&](int page, int c) {
    if (pages_[page]) pages_[page]->Code(c, value);
  };
  const int type = context_->GetJobImageType(-1);
  switch (code) {
    case 47:
    case 49:
      // Must come before the pages are told, or they would draw the previous histogram.
      RefreshHistogram();
      pass(kPageLevel, code);
      pass(kPageThreshold, code);
      break;
    case 51:
      RefreshHistogram();
      pass(kPageThreshold, 51);
      pass(kPageCurve, 51);
      pass(kPageLevel, 51);
      // Laying out again returns to the first tab, so it is done only when the image type has
      // really changed.
      if (type != laidOut_) LayOutTabs(type);
      InvalidateRect(Handle(), nullptr, TRUE);
      break;
    case 57:
      pass(kPageCurve, 57);
      pass(kPageLevel, 57);
      break;
    case 90:
      RefreshHistogram();
      // Each page gets 49 in place of 90, the code on which the pages reload their values from the
      // job.
      for (int page = 0; page < kTonePageCount; ++page) pass(page, 49);
      if (type != laidOut_) LayOutTabs(type);
      InvalidateRect(Handle(), nullptr, TRUE);
      break;
    default:
      break;
  }
}

void CColorAdjustPage::ResetCurrent() {
  if (ColorPage* page = TabPage(CurrentTab())) page->Reset(true);
}

void CColorAdjustPage::ResetAll() {
  // The steps name the pages to reset for this image type, and which of them post a change.
  for (const ResetStep& step : ResetAllSteps(laidOut_))
    if (pages_[step.page]) pages_[step.page]->Reset(step.notice);
}

bool CColorAdjustPage::ChooseFile(bool save, std::string* path) {
  // Starts empty, so the dialog suggests no name and OPENFILENAMEA has a valid string to read.
  char file[MAX_PATH] = {};
  OPENFILENAMEA dialog = {};
  dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  dialog.hwndOwner = Handle();
  dialog.lpstrFilter = kMcaFilter;
  dialog.lpstrFile = file;
  dialog.nMaxFile = MAX_PATH;
  dialog.Flags = OFN_HIDEREADONLY;
  // Cancelling and a failed dialog both return false and leave *path untouched.
  if (!(save ? GetSaveFileNameA(&dialog) : GetOpenFileNameA(&dialog))) return false;
  *path = file;
  return true;
}

void CColorAdjustPage::Save() {
  ImageConfigRecord record;
  // The record is taken first, so the user isn't asked for a file when there is nothing to save.
  if (!ImageConfigFromJob(*context_, -1, &record)) return;
  std::string path;
  if (!ChooseFile(true, &path)) return;
  // Done before the existence check, so the question is about the very path that gets written.
  path = ImageConfigPath(path);
  if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
    const std::string raw = RawString(kReplaceQuestion);
    const std::string text = FormatText(TranslatePanelText(raw, 1024), raw.c_str(), path);
    UINT style = MB_YESNO | MB_ICONEXCLAMATION | MB_TOPMOST;
    if (RightToLeftClass(context_->GetLanguageClass())) style |= MB_RTLREADING;
    // Any answer but Yes, including a box that failed to open, keeps the existing file.
    if (qwin::MessageBoxSeamA(Handle(), text.c_str(), nullptr, style) != IDYES) return;
  }
  if (!WriteImageConfig(*context_->Environment().files, path, record))
    dbg::DebugPrint("CColorAdjustPage::Save: not saved, %d\n", 0);
}

void CColorAdjustPage::Load() {
  std::string path;
  if (!ChooseFile(false, &path)) return;
  ImageConfigRecord record;
  std::string error;
  switch (ReadImageConfig(*context_->Environment().files, path, &record, &error)) {
    // Leaves without a message; only a file that was opened and then refused is reported to the
    // user.
    case ConfigLoad::kNotOpened: return;
    case ConfigLoad::kRefused: {
      dbg::DebugPrint("CColorAdjustPage::Load: %s, %d\n", error.c_str(), 0);
      const std::string text = TranslatePanelText("This is not a valid color settings file:") + "\n" + path;
      UINT style = MB_OK | MB_ICONEXCLAMATION | MB_TOPMOST;
      if (RightToLeftClass(context_->GetLanguageClass())) style |= MB_RTLREADING;
      qwin::MessageBoxSeamA(Handle(), text.c_str(), nullptr, style);
      return;
    }
    case ConfigLoad::kLoaded: break;
  }
  // The job is changed first, since code 49 makes the pages read it again. The parent is told
  // last, once the pages show the new values.
  ApplyImageConfig(*context_, record);
  for (auto& page : pages_)
    if (page) page->Code(49, 0);
  if (HWND parent = GetParent(Handle())) SendMessageA(parent, kCodeUp, 48, 0);
}

bool CColorAdjustPage::OnCommand(WORD id, WORD code, HWND control) {
  switch (id) {
    case IDC_COLOR_LOAD: Load(); return true;
    case IDC_COLOR_SAVE: Save(); return true;
    case IDC_COLOR_RESET: ResetCurrent(); return true;
    case IDC_COLOR_RESET_ALL: ResetAll(); return true;
    default: return PanelDialog::OnCommand(id, code, control);
  }
}

void CColorAdjustPage::ShowHint(int entry) {
  SetDlgItemTextA(Handle(), IDC_HINT, TranslatePanelText(LoadPanelString(entry)).c_str());
}

bool CColorAdjustPage::Notify(NMHDR* header, LRESULT* result) {
  if (header->idFrom == IDC_COLOR_TABS && header->code == TCN_SELCHANGING) {
    SetFocus(Handle());
    // During TCN_SELCHANGING the strip still reports the old tab, so this hides the page being
    // left. The FALSE result allows the change.
    if (ColorPage* page = TabPage(CurrentTab())) ShowWindow(page->Handle(), SW_HIDE);
    *result = FALSE;
    return true;
  }
  if (header->idFrom == IDC_COLOR_TABS && header->code == TCN_SELCHANGE) {
    // By now the selection has moved, so CurrentTab names the new page.
    if (ColorPage* page = TabPage(CurrentTab())) ShowWindow(page->Handle(), SW_SHOW);
    return true;
  }
  if (header->code == TTN_NEEDTEXTA && header->hwndFrom == TabCtrl_GetToolTips(tabs_.Handle())) {
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(tabs_.Handle(), &p);
    for (std::size_t tab = 0; tab < tabRects_.size(); ++tab) {
      if (!PtInRect(&tabRects_[tab], p)) continue;
      const int page = panel::TabPage(TonePageMask(laidOut_), static_cast<int>(tab));
      // The tooltip strings follow the page number, not the tab: page 3 uses 9223 on whichever tab
      // it sits. The member keeps the text alive after this handler returns.
      tipText_ = TranslatePanelText(LoadPanelString(9220 + page));
      reinterpret_cast<NMTTDISPINFOA*>(header)->lpszText = const_cast<char*>(tipText_.c_str());
    }
    return true;
  }
  return false;
}

LRESULT CColorAdjustPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kCodeDown:
      Code(static_cast<int>(wParam), lParam);
      return 0;
    case kCodeUp: {
      HWND parent = GetParent(Handle());
      if (parent == nullptr) return 0;
      PostMessageA(parent, kCodeUp, wParam, lParam);
      return 1;
    }
    case kHintMessage:
      ShowHint(static_cast<int>(wParam));
      return 0;
    case WM_NOTIFY: {
      LRESULT result = 0;
      if (Notify(reinterpret_cast<NMHDR*>(lParam), &result)) {
        // WM_NOTIFY results reach the sender through DWLP_MSGRESULT, which is how the strip learns
        // that it may change tabs.
        SetWindowLongPtrA(Handle(), DWLP_MSGRESULT, result);
        return result;
      }
      break;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkColor(dc, kClassicBackground);
      const HWND control = reinterpret_cast<HWND>(lParam);
      // The hint text changes while the page is open, so it needs a solid brush to cover the old
      // words; with the hollow brush used for other labels, new text would be drawn over them.
      if (control == GetDlgItem(Handle(), IDC_HINT) || IsGroupBox(control))
        return reinterpret_cast<LRESULT>(modeBrush_);
      SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetStockObject(HOLLOW_BRUSH));
    }
    case WM_ERASEBKGND: {
      RECT client;
      GetClientRect(Handle(), &client);
      FillRect(reinterpret_cast<HDC>(wParam), &client, modeBrush_);
      return 1;
    }
    default:
      break;
  }
  return PanelDialog::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
