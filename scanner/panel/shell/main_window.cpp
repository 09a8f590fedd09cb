// The main window's opening, layouts and closing.
#include "scanner/panel/shell/main_window.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "scanner/panel/core/host_link.h"
#include "scanner/panel/core/panel_menu_rules.h"
#include "scanner/panel/core/preview_view.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/panel_app.h"
#include "scanner/panel/shell/windows_environment.h"
#include "shared/debug_print.h"
#include "shared/ui/module.h"
#include "shared/win/proc_lookup.h"

namespace panel::shell {
namespace {

// Builds the panel's main window, dresses it in the skin of the current mode and takes it down
// again. OnCreate binds the translator and makes the status bar; OnInitDialog then loads the jobs
// and opens the libraries before it makes buttons, preview, rulers, page and toolbar, and gives up
// if one of the needed parts is missing. The mode from the context picks the skin, the page and
// the job file, so it has to be settled before any of them is used. OnDestroy detaches the window
// from the application and the host link, releases the parts and saves the jobs only if opening
// got far enough to load them.
constexpr int kWindowIcon = 535;
constexpr int kHelpHint = 9287;
constexpr int kPaneWidths[6] = {-1, 80, 30, 45, 90, 90};
constexpr int kPaneIcons[3][2] = {{3, 503}, {4, 505}, {5, 504}};
constexpr COLORREF kMenuButtonColour = RGB(248, 242, 213);
constexpr std::size_t kTitleCapacity = sizeof(SourceInfoRecord) - 64;  // the 98 bytes after the title's start

HWND Item(HWND dialog, int id) { return GetDlgItem(dialog, id); }

// An owner-drawn child button bound to a new `Button` object; null when
// either cannot be made.
template <class Button>
std::unique_ptr<Button> MakeBound(HWND parent, int id, int x, int y, int w, int h) {
  // For a child window the menu argument carries the control id, by which GetDlgItem and
  // WM_COMMAND identify the button later.
  HWND window = CreateWindowExA(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, x, y, w, h, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  auto button = std::make_unique<Button>();
  if (window == nullptr || !button->SubclassWindow(window)) return nullptr;
  return button;
}

}  // namespace

// The application must already have its link, because the pointer is dereferenced here.
MainWindow::MainWindow(PanelApp& app, int hostKind, PanelParts& parts)
    : PanelDialog(IDD_MAIN),
      app_(app),
      link_(*app.Link()),
      hostKind_(hostKind),
      parts_(parts) {}

MainWindow::~MainWindow() {
  // The icon was loaded without LR_SHARED, so it belongs to this object and must be destroyed by
  // it.
  if (icon_) DestroyIcon(icon_);
}

int MainWindow::PanelMode() const { return context_->PanelMode(); }

PanelPart* MainWindow::ActivePage() const {
  // The result stays owned by its member and is null until OnInitDialog has made the page and
  // again after OnDestroy.
  return PanelMode() == kModeWizard ? wizardPage_.get() : container_.get();
}

// Loading and saving both use this path, so the mode in force at closing decides which file is
// written.
std::string MainWindow::JobFile(int mode) { return context_->GetDataFolder() + SkinOfMode(mode).jobFile; }

int MainWindow::OnCreate(CREATESTRUCT* create) {
  // Hebrew and Arabic read right to left; set before the controls exist, the
  // mirrored layout reaches them.
  const std::uint32_t language = context_->GetLanguageClass();
  if (language == 1024 || language == 2048)
    SetWindowLongA(Handle(), GWL_EXSTYLE, GetWindowLongA(Handle(), GWL_EXSTYLE) | WS_EX_LAYOUTRTL);
  const int result = PanelDialog::OnCreate(create);
  const std::string install = context_->GetInstallFolder();
  Translator& translator = ProcessTranslator();
  // The message file is loaded only when this call did the binding; a translator that is already
  // bound is left alone.
  if (!translator.Bound() && translator.BindPolyglot(*context_->Environment().loader, (install + "\\Polyglot.DLL").c_str()))
    translator.LoadMessageFile((install + "\\UI.msg").c_str());
  if (status_.Create(Handle(), kStatusBar)) {
    // The zoom pane's 30 pixels hold the largest zoom in the font the skin
    // was drawn for; a wider font gets the room it needs.
    int widths[6];
    std::copy(std::begin(kPaneWidths), std::end(kPaneWidths), widths);
    const std::string largest = FormatZoom(LoadPanelString(9162), static_cast<int>(kMaxPreviewZoom * 100));
    // The pane can only grow: a text 40 pixels wide gives 44, one of 20 leaves the 30.
    widths[2] = std::max(widths[2], status_.TextWidth(largest) + 4);
    status_.SetPanes(widths, 6);
    status_.SetPaneText(0, LoadPanelString(kHelpHint));
    for (const auto& icon : kPaneIcons) status_.SetPaneIcon(icon[0], icon[1]);
  }
  return result;
}

bool MainWindow::LoadJobs() {
  // Outside a host the panel runs in classic mode only, and this must come before JobFile reads
  // the mode.
  if (!context_->InsideHost()) context_->DeviceRecord().panelMode = kModeClassic;
  if (LoadJobFile(*context_, JobFile(PanelMode()), nullptr)) return true;
  // The default file is tried only after the mode's own file failed, so false means that neither
  // could be loaded.
  return LoadJobFile(*context_, context_->GetInstallFolder() + kDefaultJobFile, nullptr) != 0;
}

void MainWindow::ReadTitle() {
  if (Failed(ReadSourceInfo(*context_->Environment().files, context_->SourceInfoPath(), &source_))) return;
  // The translation may not run past the record's end.
  char* title = source_.carried64;
  // The bytes come from a file and may lack a terminator, so one is forced before the text is
  // translated in place.
  title[kTitleCapacity - 1] = '\0';
  int length = 0;
  ProcessTranslator().TranslateText(title, kTitleCapacity, &length);
  SetWindowTextA(Handle(), title);
}

BOOL MainWindow::OnInitDialog() {
  app_.Scaling() = DialogScaling(Handle(), context_->IsThaiLocale());
  app_.ApplyPanelFont(Handle());
  SetWindowLongA(Handle(), GWL_STYLE, GetWindowLongA(Handle(), GWL_STYLE) | WS_SYSMENU);
  icon_ = static_cast<HICON>(LoadImageA(qui::ResourceInstance(), MAKEINTRESOURCEA(kWindowIcon), IMAGE_ICON, 0, 0, 0));
  if (icon_) SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  link_.Attach(this);
  const bool loaded = LoadJobs();
  if (loaded) ReadTitle();
  // The tests run left to right and stop at the first failure: no library is opened without jobs,
  // and the tone library only after the image library.
  if (!loaded || !context_->OpenImageLibrary() || !context_->OpenToneLibrary()) {
    dbg::DebugPrint("MainWindow::OnInitDialog: jobs or libraries missing, %d\n", loaded ? 1 : 0);
    // opened_ is still false here, so closing does not write unloaded jobs over the saved file.
    SendMessageA(Handle(), WM_CLOSE, 0, 0);
    return TRUE;
  }
  opened_ = true;
  app_.SetMainWindow(Handle());
  MakeButtons();
  ApplyLayout(PanelMode());
  // Windows owns the region once it is set, so it is not deleted here.
  SetWindowRgn(Handle(), RegionFromBitmap(409, 255), TRUE);
  if (!MakeChildren()) {
    dbg::DebugPrint("MainWindow::OnInitDialog: children not made, %d\n", PanelMode());
    EndDialog(IDABORT);
    return FALSE;
  }
  Route(kCodeRulersReset, 0);
  // MakeChildren has succeeded, so the preview is known to exist.
  preview_->Code(kCodePreviewReset, 0);
  RouteUp(kCodeApplyTurns, 0);
  POINT at = {IsRightToLeft() ? 20 : 408, 49};
  // Just one of the two pages is made, and its member keeps the ownership while the local pointer
  // only shows it. A missing page is tolerated, a missing toolbar below is not.
  PanelPart* page =
      PanelMode() == kModeWizard ? (wizardPage_ = parts_.MakeWizardPage(Handle(), at)).get()
                                 : (container_ = parts_.MakeClassicContainer(Handle(), at)).get();
  if (page) ShowWindow(page->Window(), SW_SHOW);
  toolbar_ = parts_.MakeToolbar(Handle());
  if (toolbar_ == nullptr) {
    EndDialog(IDABORT);
    return FALSE;
  }
  const LayoutSkin& skin = SkinOfMode(PanelMode());
  parts_.SkinToolbar(*toolbar_, skin.toolbarSkin, skin.toolbarButtons);
  PlaceToolbarAndStatus();
  StatusTexts();
  // The mode is fixed to classic outside a host, so there is no other layout to switch to.
  if (!context_->InsideHost()) EnableWindow(Item(Handle(), kButtonLayout), FALSE);
  ShowWindow(Handle(), SW_SHOW);
  // Shown without activation, so the main window keeps the focus.
  ShowWindow(toolbar_->Window(), SW_SHOWNOACTIVATE);
  UpdateWindow(Handle());
  UpdateWindow(toolbar_->Window());
  // Posted rather than sent, so the preview starts only after this method has returned and the
  // window is up.
  if (context_->Common().optionFlags & 0x40) PostMessageA(Handle(), WM_COMMAND, kButtonPreview, 0);
  SetWindowTheme();
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  return TRUE;
}

bool MainWindow::IsRightToLeft() const { return (GetWindowLongA(Handle(), GWL_EXSTYLE) & WS_EX_LAYOUTRTL) != 0; }

void MainWindow::MakeButtons() {
  const bool rtl = IsRightToLeft();
  static const int kTips[4] = {9260, 9261, 9262, 9263};
  for (int i = 0; i < 4; ++i) {
    // Four buttons with consecutive ids, 63 pixels apart: 415, 478, 541 and 604, or from 31 in a
    // mirrored window.
    if (auto button = MakeBound<CHoverBitmapButton>(Handle(), kButtonLayout + i, (rtl ? 31 : 415) + 63 * i, 410, 56, 30)) {
      AddToolTip(button->Handle(), kTips[i]);
      // release() gives up the pointer and leaves the local one null, so all other work on the
      // button has to come before it; the same holds in the two loops below.
      AddSkinButton(button.release());
    }
  }
  for (int i = 0; i < 2; ++i) {
    if (auto button = MakeBound<CHoverBitmapButton>(Handle(), kButtonMinimise + i, 636 + 23 * i, 13, 20, 20)) {
      button->LoadBitmaps(432 + i, 0, 0, 0, 0);
      button->SizeToBitmap();
      SetWindowRgn(button->Handle(), RegionFromBitmap(432 + i, 2), TRUE);
      AddOwnedButton(button.release());
    }
  }
  for (int i = 0; i < 4; ++i) {
    if (auto button = MakeBound<CColorButton>(Handle(), kButtonFile + i, (rtl ? 295 : 23) + 95 * i, 46, 95, 22)) {
      button->SetColor(kMenuButtonColour);
      SetWindowTextA(button->Handle(), LoadPanelString(9157 + i).c_str());
      SendMessageA(button->Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(app_.PanelFont()), FALSE);
      AddOwnedButton(button.release());
    }
  }
}

void MainWindow::ApplyLayout(int mode) {
  const LayoutSkin& skin = SkinOfMode(mode);
  // Walks the ids from File to Help, which must therefore be consecutive, and needs the buttons
  // MakeButtons has created.
  for (int id = kButtonFile; id <= kButtonHelp; ++id) ShowWindow(Item(Handle(), id), skin.menuButtons ? SW_SHOW : SW_HIDE);
  SetSkin(skin.skin, skin.buttons[0], skin.buttons[1], skin.buttons[2], skin.buttons[3]);
  SetToolTipText(Item(Handle(), kButtonLayout), skin.layoutTip);
  InvalidateRect(status_.Handle(), nullptr, TRUE);
}

bool MainWindow::MakeChildren() {
  RECT client;
  GetClientRect(Handle(), &client);
  const int d = IsRightToLeft() ? 496 : 220;
  // The preview is 256 by 352 and centred on d: 220 gives a left edge of 92. With a client height
  // of 500 the top is 100, and the point passed below, 276, is the middle of the height.
  const int x = std::max(0, d - 128), y = std::max(0, static_cast<int>(client.bottom) - 400);
  const RECT previewRect = {x, y, x + 256, y + 352};
  preview_ = parts_.MakePreview(Handle(), previewRect, POINT{d, client.bottom - 224});
  if (preview_ == nullptr) return false;
  // The preview keeps a left-to-right layout in a mirrored window.
  SetWindowLongA(preview_->Window(), GWL_EXSTYLE, GetWindowLongA(preview_->Window(), GWL_EXSTYLE) & ~WS_EX_LAYOUTRTL);
  // The rulers are 18 pixels thick and lie against the preview's left and top edges.
  rulerV_ = parts_.MakeRuler(Handle(), RECT{x - 18, y, x, y + 352}, true);
  rulerH_ = parts_.MakeRuler(Handle(), RECT{x, y - 18, x + 256, y}, false);
  return rulerV_ != nullptr && rulerH_ != nullptr;
}

void MainWindow::PlaceToolbarAndStatus() {
  RECT window, toolbar, client;
  GetWindowRect(Handle(), &window);
  GetWindowRect(toolbar_->Window(), &toolbar);
  GetClientRect(Handle(), &client);
  const int screenW = GetSystemMetrics(SM_CXSCREEN), screenH = GetSystemMetrics(SM_CYSCREEN);
  const int width = window.right - window.left, tw = toolbar.right - toolbar.left, th = toolbar.bottom - toolbar.top;
  // The toolbar goes directly left of the centred window: on a screen 1024 wide, a window of 700
  // starts at 162 and a toolbar of 100 at 62. Where there is no room it starts at 0.
  const int tx = std::max(0, (screenW - width) / 2 - tw);
  SetWindowPos(toolbar_->Window(), nullptr, tx, (screenH - th) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(status_.Handle(), nullptr, 16, client.bottom - 40, client.right - 32, 25, SWP_NOZORDER);
  const int x = std::max(0, (screenW - width) / 2), y = std::max(0, (screenH - static_cast<int>(window.bottom - window.top)) / 2);
  SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

void MainWindow::SetWindowTheme() {
  if (context_->GetOsCode() != 8192 || preview_ == nullptr) return;
  char system[MAX_PATH];
  const UINT length = GetSystemDirectoryA(system, MAX_PATH);
  // Zero means failure and a length past the buffer means the path did not fit; the margin of 16
  // leaves room for the file name.
  if (length == 0 || length >= MAX_PATH - 16) return;
  // The full system path avoids the usual DLL search order.
  HMODULE theme = LoadLibraryA((std::string(system) + "\\uxtheme.dll").c_str());
  if (theme == nullptr) return;
  using SetThemeFn = HRESULT(WINAPI*)(HWND, LPCWSTR, LPCWSTR);
  // Blank names in place of a theme turn visual styles off for the preview window alone. The
  // function is looked up at run time, and nothing happens if it is absent.
  if (SetThemeFn set = qwin::ProcAddress<SetThemeFn>(theme, "SetWindowTheme")) set(preview_->Window(), L" ", L" ");
  FreeLibrary(theme);
}

void MainWindow::DrawRows(std::uint32_t count) {
  // There is no preview before MakeChildren or after OnDestroy, and rows are dropped then.
  if (preview_) preview_->DrawRows(count);
}

void MainWindow::OnCancel() {
  // Escape never closes the panel; the Exit and close buttons do.
  if (GetKeyState(VK_ESCAPE) < 0) return;
  EndDialog(IDCANCEL);
}

void MainWindow::OnDestroy() {
  // The application and the link let go of the window first, before the parts they could reach
  // through it are released.
  app_.SetMainWindow(nullptr);
  link_.Attach(nullptr);
  wizardPage_.reset();
  container_.reset();
  preview_.reset();
  rulerH_.reset();
  rulerV_.reset();
  toolbar_.reset();
  // Without this test a failed opening would replace the mode's job file with jobs that were never
  // loaded.
  if (opened_) SaveJobFile(*context_, JobFile(PanelMode()));
  context_->SaveDeviceInfo();
  ProcessTranslator().UnbindPolyglot();
  PanelDialog::OnDestroy();
}

LRESULT MainWindow::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA: {
      const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      if (copy == nullptr) return FALSE;
      return link_.OnCopyData(static_cast<WindowId>(wParam), static_cast<std::uint32_t>(copy->dwData), copy->cbData)
                 ? TRUE
                 : FALSE;
    }
    case WM_ENABLE:
      // The toolbar follows the main window's enabled state, so it cannot be used while the main
      // window is disabled.
      if (toolbar_) EnableWindow(toolbar_->Window(), wParam ? TRUE : FALSE);
      break;
    case WM_NCHITTEST:
      // Every point of the window's own surface counts as title bar, so it can be dragged anywhere
      // outside its child controls.
      return HTCAPTION;
    case kCodeDown:
      // Codes also arrive as window messages, with the code in wParam and its value in lParam;
      // this one enters Route and the next RouteUp.
      Route(static_cast<int>(wParam), static_cast<std::intptr_t>(lParam));
      return 0;
    case kCodeUp:
      RouteUp(static_cast<int>(wParam), static_cast<std::intptr_t>(lParam));
      return 0;
    default:
      break;
  }
  return PanelDialog::WindowProc(message, wParam, lParam);
}

}  // namespace panel::shell
