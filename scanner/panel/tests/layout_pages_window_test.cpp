// The layout pages under Wine: the Job Occasion page and the wizard page
// with their scan-to pages over the fixture catalog, the wizard's Setting
// dialog, and the classic container's tabs and routes.
#include <windows.h>

#include <commctrl.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/scanhost/core/synthetic.h"
#include "scanner/panel/core/host_records.h"
#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/classic_container.h"
#include "scanner/panel/shell/occasion_page.h"
#include "scanner/panel/shell/ole_stream_files.h"
#include "scanner/panel/shell/panel_layouts.h"
#include "scanner/panel/shell/preview_toolbar.h"
#include "scanner/panel/shell/target_sources.h"
#include "scanner/panel/shell/wizard_page.h"
#include "scanner/panel/shell/wizard_setting_dialog.h"
#include "scanner/panel/tests/desktop_values.h"
#include "scanner/panel/tests/main_window_fixture.h"
#include "scanner/panel/tests/window_looks.h"
#include "scanner/panel/tests/test_preview.h"
#include "tools/panelgen/panelgen.h"

namespace panel::shell {
namespace {

using Codes = std::vector<std::pair<UINT, WPARAM>>;

struct FixedMailKey : MailClientKey {
  bool ReadDefault(const std::string& subkey, std::string* value) override {
    *value = subkey == "Software\\clients\\mail" ? "Courier" : "\"C:\\Courier\\COURIER.EXE\" /m";
    return true;
  }
};

// Printers as a test chooses them (none: the copy occasions have no target).
struct FixedPrinters : PrinterSource {
  std::vector<std::string> names = {"Photo Jet"};
  int dpi = 1200;
  bool DefaultPrinter(std::string* name) override {
    if (names.empty()) return false;
    *name = names[0];
    return true;
  }
  std::vector<std::string> Printers() override { return names; }
  bool PrinterDevMode(const std::string&, std::vector<std::uint8_t>* devmode) override {
    devmode->assign(8, 7);
    return true;
  }
  bool Resolution(const std::string&, const std::vector<std::uint8_t>&, int* x, int* y) override {
    *x = dpi;
    *y = dpi / 2;
    return true;
  }
  bool Page(const std::string&, const std::vector<std::uint8_t>&, PrinterPage* page) override {
    *page = {1200, 600, 203, 289};
    return true;
  }
};

// The main window's pages take the process's sources: a test's, while this
// lives.
struct WindowSources {
  explicit WindowSources(const ScanToSources& s) { PanelScanToSources() = s; }
  ~WindowSources() { PanelScanToSources() = ScanToSources(); }
};

// A dialog that holds one layout page and keeps what it sends up (sent and
// posted alike).
class PageHost : public qui::Dialog {
 public:
  explicit PageHost(qui::Dialog& page) : qui::Dialog(9991), page_(page) {}
  Codes received;
  std::vector<LPARAM> values;
  bool made = false;

 protected:
  BOOL OnInitDialog() override {
    // The main window's scaling, which the pages' places in pixels assume.
    UseMainWindowScaling();
    made = page_.Create(Handle());
    if (made) ShowWindow(page_.Handle(), SW_SHOW);
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == kCodeDown || message == kCodeUp) {
      received.push_back({message, wParam});
      values.push_back(lParam);
      return 1;
    }
    return qui::Dialog::WindowProc(message, wParam, lParam);
  }

 private:
  qui::Dialog& page_;
};

void Pump() {
  MSG msg;
  for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

std::vector<LPARAM> ItemData(HWND combo) {
  std::vector<LPARAM> data;
  const auto count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) data.push_back(SendMessageA(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0));
  return data;
}

std::string ItemText(HWND combo, int item) {
  char text[300] = {};
  SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(text));
  return text;
}

// An entry of the page's list `id` picked with the mouse.
void Choose(HWND page, int id, int item) { PickFromList(GetDlgItem(page, id), item); }

bool Has(const Codes& codes, UINT message, WPARAM code) {
  for (const auto& c : codes)
    if (c.first == message && c.second == code) return true;
  return false;
}

bool Visible(TargetPage* page) { return page && IsWindowVisible(page->Handle()); }

// The screen rectangle of the group box of `page` with that caption.
RECT GroupBox(HWND page, const char* caption) {
  struct Find {
    const char* caption;
    RECT r;
  } find = {caption, {}};
  EnumChildWindows(
      page,
      [](HWND child, LPARAM data) -> BOOL {
        Find& f = *reinterpret_cast<Find*>(data);
        char text[64] = {};
        GetWindowTextA(child, text, sizeof(text));
        if ((GetWindowLongA(child, GWL_STYLE) & 0xF) != BS_GROUPBOX || std::strcmp(text, f.caption) != 0) return TRUE;
        GetWindowRect(child, &f.r);
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.r;
}

// The hints (string entries) the pages show in their hint boxes: the
// wizard page's own, the scan-to pages' (in the wizard and the Job Occasion
// page), the Common Job Settings page's and the colour pages'.
const std::vector<int> kWizardHints = {9177, 9178, 9179, 9180, 9181, 9182};
const std::vector<int> kScanToHints = {9183, 9184, 9187, 9188, 9189, 9190, 9191, 9192,
                                       9194, 9195, 9196, 9197, 9219, 9266, 9267};
const std::vector<int> kJobPageHints = {9014, 9024, 9025, 9074, 9075, 9077, 9078, 9081, 9132, 9133};
const std::vector<int> kColorHints = {9212, 9213, 9214, 9215, 9216, 9217};

// The screen rectangle of the hint box of `page`.
RECT HintBox(HWND page) {
  RECT r = {};
  GetWindowRect(GetDlgItem(page, IDC_HINT), &r);
  return r;
}

// The scan-to pages that lie outside `inside` (below its caption, within
// its frame lines) or over `clear`.
std::vector<int> PagesAstray(ScanToPages& pages, RECT inside, RECT clear) {
  InflateRect(&inside, -1, -1);
  inside.top += 8;
  std::vector<int> astray;
  for (int occasion = 0; occasion < kOccasionCount; ++occasion) {
    TargetPage* page = pages.Page(occasion);
    if (page == nullptr) continue;
    RECT r, overlap;
    GetWindowRect(page->Handle(), &r);
    if (r.left < inside.left || r.top < inside.top || r.right > inside.right || r.bottom > inside.bottom ||
        IntersectRect(&overlap, &r, &clear))
      astray.push_back(occasion);
  }
  return astray;
}

// The tip the container gives where the pointer rests on each of its tabs.
std::vector<std::string> TabTips(const CClassicTabDlg& container) {
  HWND strip = GetDlgItem(container.Handle(), IDC_CLASSIC_TABS);
  std::vector<std::string> tips;
  for (int i = 0; i < TabCtrl_GetItemCount(strip); ++i) {
    RECT r = {};
    TabCtrl_GetItemRect(strip, i, &r);
    tips.push_back(container.TabTip({(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
  }
  return tips;
}

// Keys as the user presses them on a control of `window`, given the focus
// by Tab.
void Key(HWND window, int id, WPARAM key) { KeyOn(GetDlgItem(window, id), key); }

std::string Caption(HWND window) {
  char text[64] = {};
  GetWindowTextA(window, text, sizeof(text));
  return text;
}

// What the pictures of the layout pages must show: the occasion list of
// the Job Occasion page; the wizard page's occasions, resource types and
// its Setting button; the classic container's tabs (and the job settings
// page's size and scale where that page shows).
testsupport::ShotRules OccasionRules() {
  testsupport::ShotRules rules;
  rules.shown = {IDC_OCCASIONS};
  return rules;
}

testsupport::ShotRules WizardPageRules() {
  testsupport::ShotRules rules;
  rules.shown = {IDC_WIZARD_OCCASIONS, IDC_WIZARD_RESOURCES, IDC_WIZARD_SETTING};
  return rules;
}

testsupport::ShotRules ClassicRules() {
  testsupport::ShotRules rules;
  rules.shown = {IDC_CLASSIC_TABS};
  return rules;
}

class LayoutPagesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    facts_.insideHost = true;
    ASSERT_TRUE(WriteInstalledCatalog(data_ + "\\InTargetApp.dat"));
    sources_.printers = &printers_;
    sources_.mail = &mail_;
  }
  ScanContext& Ctx() { return *TheApp()->Context(); }
  // The default jobs with a whole-bed preview at 30 dpi, so areas can be set.
  void LoadJobs() {
    ASSERT_EQ(LoadJobFile(Ctx(), install_ + kDefaultJobFile, nullptr), 1);
    Ctx().SetPreviewResolution(30);
    Ctx().previewImage.width = static_cast<std::int32_t>(Ctx().GetBedWidth() * 30);
    Ctx().previewImage.height = static_cast<std::int32_t>(Ctx().GetBedHeight() * 30);
    const double whole[5] = {0, 0, Ctx().GetBedWidth(), Ctx().GetBedHeight(), 0};
    std::copy(whole, whole + 5, Ctx().previewArea);
  }
  void SetOccasion(int occasion) {
    CommonInfoRecord common;
    std::uint8_t flag = 0;
    Ctx().GetCommonInfo(&common, &flag);
    common.occasion = static_cast<std::uint16_t>(occasion);
    Ctx().SetCommonInfo(common, flag);
  }
  // `shot`: the page's picture with what it must show (`rules`); none
  // where empty.
  Codes RunPage(qui::Dialog& page, const std::string& shot, const testsupport::ShotRules& rules,
                std::vector<std::function<void()>> steps, std::vector<LPARAM>* values = nullptr,
                const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    PageHost host(page);
    steps.insert(steps.begin(), [&] { ASSERT_TRUE(host.made); });
    if (!shot.empty())
      steps.push_back([&] {
        RedrawWindow(host.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Screenshot(host.Handle(), shot, rules);
      });
    host.received.clear();
    RunModal(host, std::move(steps), nullptr, file, line);
    if (values) *values = host.values;
    return host.received;
  }

  FixedPrinters printers_;
  FixedMailKey mail_;
  ScanToSources sources_;
};

TEST_F(LayoutPagesTest, OccasionPageListsChoosesAndCommits) {
  App();
  LoadJobs();
  SetOccasion(8);  // not offered: falls back to the file occasion
  JobOccasionPage page(sources_);
  MessageBoxAnswers answers;
  Codes sent = RunPage(page, "scanpanel_occasion_page.bmp", OccasionRules(), {[&] {
                         HWND list = GetDlgItem(page.Handle(), IDC_OCCASIONS);
                         EXPECT_EQ((std::vector<LPARAM>{47, 48, 49, 51, 52, 53, 54}), ItemData(list));
                         EXPECT_EQ("Scan to Copy", ItemText(list, 2));
                         EXPECT_EQ(0, SendMessageA(list, CB_GETCURSEL, 0, 0));
                         EXPECT_EQ(0, Ctx().Common().occasion);  // the handler ran
                         EXPECT_EQ(4000, Ctx().GetJobTarget(-1));
                         EXPECT_TRUE(Visible(page.Pages().Page(0)));
                         EXPECT_FALSE(Visible(page.Pages().Page(4)));
                         // Wallpaper: one page shown, the resolution from the wallpaper size.
                         Choose(page.Handle(), IDC_OCCASIONS, 3);
                         EXPECT_EQ(4, Ctx().Common().occasion);
                         EXPECT_TRUE(Visible(page.Pages().Page(4)));
                         EXPECT_FALSE(Visible(page.Pages().Page(0)));
                         EXPECT_EQ(4300, Ctx().GetJobTarget(-1));
                         // A commit writes the chosen target: the host file name follows it.
                         SendMessageA(page.Handle(), kCodeDown, 63, 0);
                         EXPECT_FALSE(Ctx().HostFileName().empty());
                       }});
  EXPECT_TRUE(Has(sent, kCodeDown, 93));
  EXPECT_TRUE(Has(sent, kCodeUp, 87));
  EXPECT_TRUE(Has(sent, kCodeUp, 81));
  EXPECT_EQ(answers.Asked(), std::vector<std::string>());
}

TEST_F(LayoutPagesTest, OccasionPageWithoutPrinterOr8BitsShowsTheMessageAndTheShortList) {
  App();
  LoadJobs();
  printers_.names.clear();
  SetOccasion(1);
  Ctx().SetJobDepth(4, -1, 1);  // 16 bits: File and AP editing only
  JobOccasionPage page(sources_);
  MessageBoxAnswers answers;
  std::size_t askedBefore = 0;
  std::vector<LPARAM> values;
  Codes sent = RunPage(page, "", {}, {[&] {
                         HWND list = GetDlgItem(page.Handle(), IDC_OCCASIONS);
                         EXPECT_EQ((std::vector<LPARAM>{47, 52}), ItemData(list));
                         EXPECT_EQ(0, Ctx().Common().occasion);  // the e-mail occasion fell back
                         Ctx().SetJobDepth(1, -1, 1);
                         SendMessageA(page.Handle(), kCodeDown, 51, 0);  // refilled
                         EXPECT_EQ(7, SendMessageA(list, CB_GETCOUNT, 0, 0));
                         askedBefore = answers.Asked().size();
                         Choose(page.Handle(), IDC_OCCASIONS, 2);  // Scan to Copy without a printer
                         EXPECT_EQ(0, Ctx().GetJobTarget(-1));
                       }},
                       &values);
  ASSERT_EQ(answers.Asked().size(), askedBefore + 1);
  EXPECT_EQ(answers.Asked().back(), "Please install printer before setting!");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), (std::pair<UINT, WPARAM>{kCodeUp, 81}));
  EXPECT_EQ(0, values.back());
}

TEST_F(LayoutPagesTest, WizardPresetsPrinterClampAndResourceTypes) {
  App();
  LoadJobs();
  SetOccasion(0);
  Ctx().DeviceRecord().panelMode = kModeWizard;  // the page's own layout and colour
  ASSERT_EQ(SetJobArea(Ctx(), 1, 1, 3, 4, 0, -1), 1);
  WizardPage page(sources_);
  MessageBoxAnswers answers;
  Codes sent = RunPage(
      page, "scanpanel_wizard_page.bmp", WizardPageRules(), {[&] {
        HWND occasions = GetDlgItem(page.Handle(), IDC_WIZARD_OCCASIONS);
        EXPECT_EQ((std::vector<LPARAM>{47, 48, 49, 50, 51, 52, 53, 54}), ItemData(occasions));
        EXPECT_EQ(3, SendDlgItemMessageA(page.Handle(), IDC_WIZARD_RESOURCES, CB_GETCOUNT, 0, 0));
        // A device without film unit offers only Reflective (refilled by code 48).
        PanelLaunchInfo launch = panelgen::DefaultLaunch();
        launch.device.filmUnit = 0;
        ASSERT_TRUE(Ctx().LoadDeviceInfo(&launch));
        page.Code(48, 0);
        EXPECT_EQ(1, SendDlgItemMessageA(page.Handle(), IDC_WIZARD_RESOURCES, CB_GETCOUNT, 0, 0));
        Ctx().SetJobDepth(4, -1, 1);
        Choose(page.Handle(), IDC_WIZARD_OCCASIONS, 3);  // Copy a Document: 150 dpi, black and white, 8 bits
        EXPECT_EQ(0x00960096u, Ctx().GetJobResolution(-1));
        EXPECT_EQ(4, Ctx().GetJobImageType(-1));
        EXPECT_EQ(1, Ctx().GetJobDepth(-1));
        EXPECT_TRUE(Visible(page.Pages().Page(3)));
        char text[64] = {};
        GetDlgItemTextA(page.Handle(), IDC_WIZARD_TYPE_TEXT, text, sizeof(text));
        EXPECT_STREQ("BW", text);
        GetDlgItemTextA(page.Handle(), IDC_WIZARD_RESOLUTION_TEXT, text, sizeof(text));
        EXPECT_STREQ("150 dpi", text);
        // Code 92: a printer of 250 dpi lowers a 300-dpi copy to 200 in all jobs.
        Ctx().SetJobResolution(300 | 300 << 16, -1, 1);
        page.Code(92, 250);
        EXPECT_EQ(250, page.PrinterMaximum());
        EXPECT_EQ(0x00C800C8u, Ctx().GetJobResolution(0));
        GetDlgItemTextA(page.Handle(), IDC_WIZARD_RESOLUTION_TEXT, text, sizeof(text));
        EXPECT_STREQ("200 dpi", text);
        // The hint of the control under the cursor, once.
        SendMessageA(page.Handle(), WM_SETCURSOR,
                     reinterpret_cast<WPARAM>(GetDlgItem(page.Handle(), IDC_WIZARD_RESOURCES)), 0);
        GetDlgItemTextA(page.Handle(), IDC_HINT, text, sizeof(text));
        EXPECT_STREQ("Select resource type and do preview", text);
        Choose(page.Handle(), IDC_WIZARD_OCCASIONS, 0);  // back to a file: 600 dpi colour
        EXPECT_TRUE(Visible(page.Pages().Page(0)));
        // Every occasion's page lies inside "Occasion Information", clear of
        // the hint, on the wizard's colour.
        EXPECT_EQ(std::vector<int>(), PagesAstray(page.Pages(), GroupBox(page.Handle(), "Occasion Information"),
                                                  HintBox(page.Handle())));
        RedrawWindow(page.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        HDC dc = GetDC(page.Pages().Page(0)->Handle());
        EXPECT_EQ(GetPixel(dc, 1, 1), RGB(253, 226, 133));
        ReleaseDC(page.Pages().Page(0)->Handle(), dc);
      }});
  EXPECT_TRUE(Has(sent, kCodeUp, 91));
  EXPECT_TRUE(Has(sent, kCodeUp, 51));
  EXPECT_TRUE(Has(sent, kCodeUp, 61));
  EXPECT_EQ(0x02580258u, Ctx().GetJobResolution(-1));
  EXPECT_EQ(answers.Asked(), std::vector<std::string>());
}

TEST_F(LayoutPagesTest, SettingDialogGreysAbovePrinterAndWritesEveryJobOnOk) {
  App();
  LoadJobs();
  SetOccasion(2);
  Ctx().SetJobTarget(4002, -1, 1);
  Ctx().SetJobResolution(600 | 600 << 16, -1, 1);
  {
    WizardSettingDialog dialog;
    dialog.SetPrinterMaximum(300);
    RunModal(dialog, {[&] {
               HWND list = GetDlgItem(dialog.Handle(), IDC_SETTING_RESOLUTION);
               EXPECT_EQ(4, SendMessageA(list, CB_GETCURSEL, 0, 0));  // 300 dpi
               const auto data = ItemData(list);
               ASSERT_EQ(11u, data.size());
               EXPECT_EQ(1, data[4]);
               EXPECT_EQ(0, data[5]);
               EXPECT_EQ(3, SendDlgItemMessageA(dialog.Handle(), IDC_SETTING_IMAGE_TYPE, CB_GETCOUNT, 0,
                                                0));  // copy: no 16 bits
               testsupport::ShotRules setting;
               setting.shown = {IDC_SETTING_IMAGE_TYPE,     IDC_SETTING_OUTPUT_SIZE,   IDC_SETTING_RESOLUTION,
                                IDC_SETTING_BRIGHTNESS_BAR, IDC_SETTING_CONTRAST_BAR, IDC_SETTING_SATURATION_BAR};
               Screenshot(dialog.Handle(), "scanpanel_wizard_setting.bmp", setting);
               Click(GetDlgItem(dialog.Handle(), IDCANCEL));
             }});
  }
  SetOccasion(0);
  Ctx().SetJobTarget(4000, -1, 1);
  Ctx().SetJobResolution(360 | 720 << 16, -1, 1);  // an even x: stays enabled
  ASSERT_EQ(SetJobArea(Ctx(), 0.5, 0.5, 7.5, 4.5, 0, -1), 1);
  WizardSettingDialog dialog;
  const INT_PTR result =
      RunModal(dialog, {[&] {
                 HWND list = GetDlgItem(dialog.Handle(), IDC_SETTING_RESOLUTION);
                 EXPECT_EQ(11, SendMessageA(list, CB_GETCURSEL, 0, 0));
                 EXPECT_EQ("360*720 dpi", ItemText(list, 11));
                 EXPECT_EQ(1, SendMessageA(list, CB_GETITEMDATA, 11, 0));
                 EXPECT_EQ(5, SendDlgItemMessageA(dialog.Handle(), IDC_SETTING_IMAGE_TYPE, CB_GETCOUNT, 0, 0));
                 SetDlgItemTextA(dialog.Handle(), IDC_SETTING_SATURATION, "50");
                 EXPECT_EQ(50, SendDlgItemMessageA(dialog.Handle(), IDC_SETTING_SATURATION_BAR, TBM_GETPOS, 0, 0));
                 SendDlgItemMessageA(dialog.Handle(), IDC_SETTING_SATURATION_BAR, TBM_SETPOS, TRUE, 50);
                 SendMessageA(dialog.Handle(), WM_HSCROLL, SB_LINERIGHT,
                              reinterpret_cast<LPARAM>(GetDlgItem(dialog.Handle(), IDC_SETTING_BRIGHTNESS_BAR)));
                 Choose(dialog.Handle(), IDC_SETTING_OUTPUT_SIZE, 7);  // Biz card
                 Click(GetDlgItem(dialog.Handle(), IDOK));
               }});
  EXPECT_EQ(IDOK, result);
  for (int j = 0; j < Ctx().GetJobCount(); ++j) {
    double h = 0, l = 0, s = 0, b = 0, c = 0;
    Ctx().GetJobHsl(j, &h, &l, &s);
    Ctx().GetJobBrightContrast(j, &b, &c);
    EXPECT_DOUBLE_EQ(0.5, s);
    EXPECT_EQ(5, b);
    EXPECT_EQ(static_cast<std::uint32_t>(360 | 720 << 16), Ctx().GetJobResolution(j));
  }
  float sx = 0, sy = 0;
  int size = -1;
  Ctx().GetJobOutputSize(-1, &sx, &sy, &size);
  EXPECT_EQ(7, size);
  EXPECT_NEAR(3.543 / 7, sx, 1e-4);
}

// The wizard page's Setting button opens the Setting dialog, whose type
// list asks the 16-bit and 48-bit questions in their own windows; OK tells
// the main window, Cancel changes nothing. Then the resource types by keys.
TEST_F(LayoutPagesTest, SettingButtonDepthQuestionsAndResourceTypesThroughTheWindows) {
  App();
  LoadJobs();
  SetOccasion(0);
  Ctx().SetJobImageType(2, -1, 1);
  Ctx().SetJobDepth(1, -1, 1);
  Ctx().SetJobResolution(600 | 600 << 16, -1, 1);
  WizardPage page(sources_);
  // key on the Setting dialog's type list, the question asked, its answer,
  // the entry shown after
  const struct {
    WPARAM key;
    const char* asked;
    int answer, entry;
  } types[] = {
      {VK_END, "16 bits mode", IDCANCEL, 1},  // back on Gray
      {VK_END, "16 bits mode", IDOK, 4},
      {VK_UP, "48 bits mode", IDCANCEL, 4},
  };
  // the Setting dialog's answer, the page's type text, image type and depth
  // of every job
  const struct {
    int answer;
    const char* shown;
    int type, depth;
  } settings[] = {{IDOK, "Gray 16 bits", 2, 4}, {IDCANCEL, "Gray 16 bits", 2, 4}};
  std::vector<std::string> asked;
  Codes sent = RunPage(page, "", {}, {[&] {
    for (const auto& s : settings) {
      SCOPED_TRACE(s.answer);
      WithModal([&] { Click(GetDlgItem(page.Handle(), IDC_WIZARD_SETTING)); },
                [&] {
                  HWND setting = GetActiveWindow();
                  ASSERT_EQ(Caption(setting), "Setting");
                  if (s.answer == IDOK) {
                    testsupport::ShotRules rules;
                    rules.shown = {IDC_SETTING_IMAGE_TYPE, IDC_SETTING_RESOLUTION, IDC_SETTING_OUTPUT_SIZE,
                                   IDC_SETTING_BRIGHTNESS_BAR, IDC_SETTING_CONTRAST_BAR, IDC_SETTING_SATURATION_BAR};
                    Screenshot(setting, "scanpanel_wizard_setting_opened.bmp", rules);
                    for (const auto& t : types) {
                      WithModal([&] { Key(setting, IDC_SETTING_IMAGE_TYPE, t.key); },
                                [&] {
                                  HWND question = GetActiveWindow();
                                  asked.push_back(Caption(question));
                                  Click(GetDlgItem(question, t.answer));
                                });
                      EXPECT_EQ(SendDlgItemMessageA(setting, IDC_SETTING_IMAGE_TYPE, CB_GETCURSEL, 0, 0), t.entry)
                          << t.asked;
                    }
                  }
                  Click(GetDlgItem(setting, s.answer));
                });
      Pump();
      char text[64] = {};
      GetDlgItemTextA(page.Handle(), IDC_WIZARD_TYPE_TEXT, text, sizeof(text));
      EXPECT_STREQ(s.shown, text);
      for (int j = 0; j < Ctx().GetJobCount(); ++j) {
        EXPECT_EQ(Ctx().GetJobImageType(j), s.type) << j;
        EXPECT_EQ(Ctx().GetJobDepth(j), s.depth) << j;
      }
    }
    // The resource types, each chosen from the keyboard: key, source after.
    const struct {
      WPARAM key;
      int source;
    } resources[] = {{VK_DOWN, kSourceTransparency}, {VK_DOWN, kSourceNegative}, {VK_HOME, kSourceReflective}};
    for (const auto& r : resources) {
      Key(page.Handle(), IDC_WIZARD_RESOURCES, r.key);
      EXPECT_EQ(Ctx().SourceType(), r.source) << r.source;
    }
    Pump();
  }});
  std::vector<std::string> questions;
  for (const auto& t : types) questions.push_back(t.asked);
  EXPECT_EQ(asked, questions);
  // OK once: 43 and 51 (the type changed), not 61 or 53; Cancel nothing.
  int told = 0, typed = 0, sources = 0;
  for (const auto& c : sent) {
    told += c.first == kCodeUp && c.second == 43;
    typed += c.first == kCodeUp && c.second == 51;
    sources += c.first == kCodeUp && c.second == 50;
  }
  EXPECT_EQ(told, 1);
  EXPECT_EQ(typed, 1);
  EXPECT_FALSE(Has(sent, kCodeUp, 61));
  EXPECT_FALSE(Has(sent, kCodeUp, 53));
  EXPECT_EQ(sources, 3);
}

TEST_F(LayoutPagesTest, ClassicContainerTabsByHostAndRoutes) {
  facts_.insideHost = false;
  App();
  LoadJobs();
  {
    CClassicTabDlg twain(sources_);
    RunPage(twain, "", {}, {[&] {
      EXPECT_EQ(2u, twain.Tabs().size());
      EXPECT_EQ(nullptr, twain.OccasionPage());
    }});
  }
  facts_.insideHost = true;
  App();
  LoadJobs();
  CClassicTabDlg container(sources_);
  std::vector<LPARAM> values;
  Codes sent = RunPage(container, "scanpanel_classic_occasion.bmp", ClassicRules(), {[&] {
    ASSERT_EQ(3u, container.Tabs().size());
    EXPECT_EQ(TabTips(container), (std::vector<std::string>{"Common Job Settings", "Color Adjust", "Job Occasion"}));
    container.SelectTab(2);
    EXPECT_TRUE(IsWindowVisible(container.OccasionPage()->Handle()));
    EXPECT_FALSE(IsWindowVisible(container.Page(ClassicPage::kJobSettings)->Handle()));
    // 84 with 0 ends at the job settings page; with a value it goes on up.
    EXPECT_EQ(0, SendMessageA(container.Handle(), kCodeUp, 84, 0));
    EXPECT_EQ(1, SendMessageA(container.Handle(), kCodeUp, 84, 1));
    EXPECT_EQ(1, SendMessageA(container.Handle(), kCodeUp, 61, 0));
    // The printer forward: the copy printer's horizontal resolution reaches
    // the job settings page, which greys the resolutions above it.
    printers_.dpi = 300;
    Ctx().SetJobTarget(4002, -1, 1);
    container.ForwardPrinterResolution();
    HWND resolutions = GetDlgItem(container.Page(ClassicPage::kJobSettings)->Handle(), IDC_JOB_RESOLUTION);
    EXPECT_EQ(1, SendMessageA(resolutions, CB_GETITEMDATA, 4, 0));
    EXPECT_EQ(0, SendMessageA(resolutions, CB_GETITEMDATA, 5, 0));
    Ctx().SetJobTarget(4000, -1, 1);
    // A source change rebuilds the tabs and keeps the selection's page.
    container.Code(50, 0);
    EXPECT_EQ(3u, container.Tabs().size());
    EXPECT_TRUE(IsWindowVisible(container.OccasionPage()->Handle()));
    Pump();
  }}, &values);
  int posted84 = 0;
  for (const auto& c : sent) posted84 += c.first == kCodeUp && c.second == 84 ? 1 : 0;
  EXPECT_EQ(1, posted84);
  EXPECT_TRUE(Has(sent, kCodeUp, 61));
}

// Negative film adds the Film Adjust tab inside the host; back on a
// reflective source the tab and its page go.
TEST_F(LayoutPagesTest, ClassicContainerFilmTabFollowsTheSource) {
  facts_.insideHost = true;
  App();
  LoadJobs();
  const auto setSource = [&](int type) {
    CommonInfoRecord common;
    std::uint8_t flag = 0;
    Ctx().GetCommonInfo(&common, &flag);
    common.sourceType = static_cast<std::uint16_t>(type);
    Ctx().SetCommonInfo(common, flag);
  };
  setSource(4);
  // A negative strip: two frames of a sun over a horizon on the orange
  // base, the current job around the first, so the shot's thumbnails show it.
  Ctx().SetPreviewResolution(30);
  panel_test::SetPreview(Ctx(), 90, 120, [](std::int32_t x, std::int32_t y, std::uint8_t* p) {
    const int fx = x % 45, fy = y % 60;
    int scene = 0;  // unexposed base between the frames
    if (fx > 4 && fx < 41 && fy > 6 && fy < 54) {
      const int dx = fx - 27, dy = fy - 20;
      scene = dx * dx + dy * dy < 49 ? 250 : fy < 32 ? 200 - fy * 3 : 70 + (fx * 5 + fy) % 40;
    }
    const int v = 250 - scene * 3 / 4;  // the negative: light where the scene is dark
    p[0] = static_cast<std::uint8_t>(v * 0.35);
    p[1] = static_cast<std::uint8_t>(v * 0.65);
    p[2] = static_cast<std::uint8_t>(v);
  });
  ASSERT_EQ(SetJobArea(Ctx(), 0.1, 0.15, 1.45, 1.85, 0, -1), 1);
  CClassicTabDlg container(sources_);
  RunPage(container, "", {}, {[&] {
    ASSERT_EQ(4u, container.Tabs().size());
    ASSERT_NE(nullptr, container.Page(ClassicPage::kFilmAdjust));
    EXPECT_EQ(TabTips(container),
              (std::vector<std::string>{"Common Job Settings", "Color Adjust", "Film Adjust", "Job Occasion"}));
    container.SelectTab(2);
    EXPECT_TRUE(IsWindowVisible(container.Page(ClassicPage::kFilmAdjust)->Handle()));
    EXPECT_FALSE(IsWindowVisible(container.Page(ClassicPage::kColorAdjust)->Handle()));
    HWND host = GetParent(container.Handle());
    RedrawWindow(host, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Screenshot(host, "scanpanel_classic_film.bmp", ClassicRules());
  }, [&] {
    setSource(1);
    container.Code(50, 0);
    EXPECT_EQ(3u, container.Tabs().size());
    EXPECT_EQ(nullptr, container.Page(ClassicPage::kFilmAdjust));
  }});
  setSource(1);
}

// The main window with the real layout pages: the wizard page inside the
// host, then the classic container after the layout switch, each with its
// scan-to pages, every control inside the window and every text whole,
// covering the skin's pane; the wizard's "Setting" button inside "Scan
// Option".
TEST_F(LayoutPagesTest, MainWindowMakesTheRealPagesOfBothLayoutsInsideIt) {
  PanelApp& app = App();
  app.Context()->DeviceRecord().panelMode = kModeWizard;
  WindowSources chosen(sources_);
  PanelLayouts layouts;
  TestWindow w(app, 0, layouts);
  WizardPage* wizard = nullptr;
  CClassicTabDlg* container = nullptr;
  Run(w, {[&] {
            wizard = dynamic_cast<WizardPage*>(w.ActivePage());
            ASSERT_NE(wizard, nullptr);
            EXPECT_EQ(8, SendDlgItemMessageA(wizard->Handle(), IDC_WIZARD_OCCASIONS, CB_GETCOUNT, 0, 0));
            EXPECT_TRUE(wizard->Pages().Made());
            EXPECT_EQ(std::vector<std::string>(), ChildrenOutside(w.Handle()));
            EXPECT_EQ(std::vector<std::string>(), TextsCut(w.Handle()));
            EXPECT_EQ(std::vector<int>(), PagesAstray(wizard->Pages(), GroupBox(wizard->Handle(), "Occasion Information"),
                                                      HintBox(wizard->Handle())));
            for (int occasion = 0; occasion < kOccasionCount; ++occasion) {
              wizard->Pages().Show(occasion);
              EXPECT_EQ(std::vector<std::string>(), TextsCut(w.Handle())) << "occasion " << occasion;
            }
            wizard->Pages().Show(0);
            EXPECT_EQ(std::vector<std::string>(), HintsCut(w.Handle(), wizard->Handle(), kWizardHints));
            EXPECT_EQ(std::vector<std::string>(), HintsCut(w.Handle(), wizard->Handle(), kScanToHints));
            ExpectCoversPane(w.Handle(), wizard->Handle(), 407);
            RECT option = GroupBox(wizard->Handle(), "Scan Option"), button, inside;
            GetWindowRect(GetDlgItem(wizard->Handle(), IDC_WIZARD_SETTING), &button);
            InflateRect(&option, -2, -2);  // within the frame lines
            IntersectRect(&inside, &button, &option);
            EXPECT_TRUE(EqualRect(&inside, &button));
            EXPECT_EQ(std::vector<std::string>(),
                      MissesOnceShown(w.Handle(), "scanpanel_wizard_window.bmp", MainWindowRules(w.Handle()), [&](const ShotPicture& shot) {
                        return CaptionsCrossed(shot, w.Handle(), wizard->Handle(), RGB(253, 226, 133));
                      }));
            Click(GetDlgItem(w.Handle(), kButtonLayout));
          },
          [&] {
            container = dynamic_cast<CClassicTabDlg*>(w.ActivePage());
            ASSERT_NE(container, nullptr);
            EXPECT_TRUE(IsWindowVisible(container->Handle()));
            EXPECT_FALSE(IsWindowVisible(wizard->Handle()));
            ASSERT_NE(container->OccasionPage(), nullptr);
            EXPECT_TRUE(container->OccasionPage()->Pages().Made());
            EXPECT_EQ(3u, container->Tabs().size());
            EXPECT_EQ(std::vector<std::string>(), ChildrenOutside(w.Handle()));
            EXPECT_EQ(std::vector<std::string>(), TextsCut(w.Handle()));
            ExpectCoversPane(w.Handle(), container->Handle(), 467);
            Screenshot(w.Handle(), "scanpanel_classic_window.bmp", MainWindowRules(w.Handle()));
            // Every tab's page whole, its hint box holding the longest of
            // its hints.
            const std::pair<ClassicPage, std::vector<int>> hinted[] = {
                {ClassicPage::kJobSettings, kJobPageHints},
                {ClassicPage::kColorAdjust, kColorHints},
                {ClassicPage::kJobOccasion, kScanToHints},
            };
            for (int tab = 0; tab < 3; ++tab) {
              container->SelectTab(tab);
              EXPECT_EQ(std::vector<std::string>(), TextsCut(w.Handle())) << "tab " << tab;
              EXPECT_EQ(std::vector<std::string>(),
                        HintsCut(w.Handle(), container->Page(hinted[tab].first)->Handle(), hinted[tab].second));
            }
            container->SelectTab(0);
          }});
}

// The wizard layout in the main window: resolutions picked in the Setting
// dialog's list, by mouse and by keys, each shown in the page's summary,
// taken by every job and carried by the scan request (Scan clicked); then
// "Copy a Photo" chosen with the mouse leaves only the current job (code
// 91: the job count, the other frame gone from the preview), and a grey
// resolution above the printer's picked with the mouse goes back.
TEST_F(LayoutPagesTest, WizardSettingResolutionsReachTheScanRequest) {
  PanelApp& app = App();
  app.Context()->DeviceRecord().panelMode = kModeWizard;
  WindowSources chosen(sources_);
  PanelLayouts layouts;
  TestWindow w(app, 0, layouts);
  ScanContext& ctx = *app.Context();
  // mouse (an entry clicked in the dropped list) or key, entry, dpi
  const struct {
    bool mouse;
    int entry;
    WPARAM key;
    std::uint32_t dpi;
  } picks[] = {{true, 3, 0, 200}, {false, 4, VK_DOWN, 300}, {true, 1, 0, 100}, {false, 0, VK_HOME, 75},
               {true, 6, 0, 1200}};
  std::vector<std::string> faults;
  WizardPage* page = nullptr;
  HWND preview = nullptr;
  // Opens the Setting dialog with the mouse, runs `act` in it, then OK.
  const auto setting = [&](const std::function<void(HWND)>& act) {
    WithModal([&] { Click(GetDlgItem(page->Handle(), IDC_WIZARD_SETTING)); },
              [&] {
                HWND dialog = GetActiveWindow();
                if (Caption(dialog) != "Setting") {
                  faults.push_back("no Setting dialog");
                  return;
                }
                act(dialog);
                Click(GetDlgItem(dialog, IDOK));
              });
    Pump();
  };
  COLORREF otherBefore = 0, otherAfter = 0;
  std::string countBefore, countAfter, greyShown;
  std::uint32_t afterGrey = 0;
  Run(w, {[&] {
            page = dynamic_cast<WizardPage*>(w.ActivePage());
            ASSERT_NE(page, nullptr);
            preview = GetDlgItem(w.Handle(), IDC_PREVIEW);
            // Two jobs on a grey preview: (1, 1)-(3, 4) and (4, 2)-(7, 6).
            ctx.SetPreviewResolution(30);
            panel_test::SetPreview(ctx, 255, 350, [](std::int32_t, std::int32_t, std::uint8_t* p) { p[0] = p[1] = p[2] = 90; });
            ASSERT_EQ(SetJobArea(ctx, 4, 2, 7, 6, 0, -1), 1);
            ASSERT_EQ(ctx.AppendJob(ctx.Job(0)), 1);
            ctx.SetCurrentJob(1);
            ASSERT_EQ(SetJobArea(ctx, 1, 1, 3, 4, 0, -1), 1);
            SendMessageA(w.Handle(), kCodeDown, 20, 0);
            SendMessageA(w.Handle(), kCodeDown, 48, 0);
            for (const auto& p : picks) {
              const std::string row = std::to_string(p.dpi) + (p.mouse ? " by mouse" : " by key");
              setting([&](HWND dialog) {
                HWND list = GetDlgItem(dialog, IDC_SETTING_RESOLUTION);
                if (p.mouse) {
                  PickFromList(list, p.entry);
                } else {
                  KeyOn(list, p.key);
                }
                if (SendMessageA(list, CB_GETCURSEL, 0, 0) != p.entry)
                  faults.push_back(row + ": entry " + std::to_string(SendMessageA(list, CB_GETCURSEL, 0, 0)));
              });
              char text[32] = {};
              GetDlgItemTextA(page->Handle(), IDC_WIZARD_RESOLUTION_TEXT, text, sizeof(text));
              if (text != std::to_string(p.dpi) + " dpi") faults.push_back(row + ": the page shows " + text);
              for (int i = 0; i < ctx.GetJobCount(); ++i)
                if (ctx.GetJobResolution(i) != (p.dpi | p.dpi << 16))
                  faults.push_back(row + ": job " + std::to_string(i) + " has " +
                                   std::to_string(ctx.GetJobResolution(i) & 0xFFFF));
              Click(GetDlgItem(w.Handle(), kButtonScan));
              if (RequestedResolutions(ctx) != std::vector<std::uint32_t>(2, p.dpi | p.dpi << 16))
                faults.push_back(row + ": not in the scan request");
            }
            Screenshot(w.Handle(), "scanpanel_wizard_resolution_picked.bmp", MainWindowRules(w.Handle()));
          },
          [&] {
            // "Copy a Photo": the printer's page, and only the current job.
            countBefore = w.StatusBar().PaneText(3);
            otherBefore = WindowPixel(preview, 120, 100);  // the other frame's left edge
            PickFromList(GetDlgItem(page->Handle(), IDC_WIZARD_OCCASIONS), 2);
            Pump();
            countAfter = w.StatusBar().PaneText(3);
          },
          [&] {
            otherAfter = WindowPixel(preview, 120, 100);
            // 2400 dpi lies above the 1200-dpi printer: grey, it goes back.
            setting([&](HWND dialog) {
              HWND list = GetDlgItem(dialog, IDC_SETTING_RESOLUTION);
              PickFromList(list, 7);
              Pump();
              char text[32] = {};
              GetWindowTextA(list, text, sizeof(text));
              greyShown = text;
            });
            afterGrey = ctx.GetJobResolution(-1);
            Screenshot(w.Handle(), "scanpanel_wizard_copy_one_job.bmp", MainWindowRules(w.Handle()));
          }});
  EXPECT_EQ(faults, std::vector<std::string>());
  EXPECT_EQ(countBefore, "2");
  EXPECT_EQ(countAfter, "1");
  EXPECT_EQ(ctx.GetJobCount(), 1);
  EXPECT_EQ(otherBefore, RGB(255, 255, 255));
  EXPECT_EQ(otherAfter, RGB(90, 90, 90));
  EXPECT_EQ(greyShown, "300 dpi");  // the copy's preset
  EXPECT_EQ(afterGrey, 300u | 300u << 16);
}

// "Save as a Wallpaper" chosen with the mouse in either layout: a wallpaper
// size picked on its page gives every job the resolution that makes its area
// that many pixels, and the status bar's total size follows (the page's code
// 84 up through the layout page); a frame widened on the preview and a
// Refresh that finds the chart on the bed (option 0x04) give the
// resolution of the new area (codes 47 and 84 down to the layout page); the
// host's notification after the scan (code 64) offers the former wallpaper
// again ("Restore", pressed before, enabled).
TEST_F(LayoutPagesTest, WallpaperOccasionFollowsTheFrameTheRefreshAndTheHost) {
  panel_test::DesktopValues keep;
  const std::string old = data_ + "\\former_wallpaper.bmp";
  CloseHandle(CreateFileA(old.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
  panel_test::DesktopValues::Write("Wallpaper", old);
  panel_test::DesktopValues::Write("TileWallpaper", "0");
  // The host's window, which the host's notifications come from.
  SourceInfoRecord info = {};
  std::strncpy(info.hostTitle, "Layout Test Host", sizeof(info.hostTitle) - 1);
  const auto* infoBytes = reinterpret_cast<const std::uint8_t*>(&info);
  OleStreamFiles files;
  ASSERT_EQ(panelgen::WriteStreams(files, install_ + "\\dsinfo.dat",
                                   {{kSourceStream, std::vector<std::uint8_t>(infoBytes, infoBytes + sizeof(info))}}),
            0);
  HWND host = CreateWindowExA(0, "STATIC", info.hostTitle, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  WindowSources chosen(sources_);
  for (const int mode : {kModeWizard, kModeClassic}) {
    SCOPED_TRACE(mode);
    PanelApp& app = App();
    ScanContext& ctx = *app.Context();
    ctx.DeviceRecord().panelMode = static_cast<std::int16_t>(mode);
    PanelLayouts layouts;
    TestWindow w(app, 0, layouts);
    std::vector<std::string> faults;
    HWND wallpaper = nullptr;
    bool restoreOff = false, restoreOn = false;
    // Every job's resolution against the area it must make 1024 x 768 pixels.
    const auto wallpaperSized = [&](const char* when) {
      for (int i = 0; i < ctx.GetJobCount(); ++i) {
        double r[5];
        GetJobOutputRectRaw(ctx, r, i);
        const std::uint32_t dpi = ctx.GetJobResolution(i);
        const int x = static_cast<int>(1024 / (r[2] - r[0])), y = static_cast<int>(768 / (r[3] - r[1]));
        if ((dpi & 0xFFFF) != static_cast<std::uint32_t>(x) || dpi >> 16 != static_cast<std::uint32_t>(y))
          faults.push_back(std::string(when) + ": job " + std::to_string(i) + " at " + std::to_string(dpi & 0xFFFF) +
                           "*" + std::to_string(dpi >> 16) + " dpi, not " + std::to_string(x) + "*" + std::to_string(y));
      }
    };
    const auto totalShown = [&](const char* when) {
      std::int64_t bytes = 0;
      for (int i = 0; i < ctx.GetJobCount(); ++i) bytes += ctx.GetJobOutputBytes(i);
      if (w.StatusBar().PaneText(4) != " " + FormatByteSize(bytes))
        faults.push_back(std::string(when) + ": the total size shows" + w.StatusBar().PaneText(4));
    };
    double areaBefore[5] = {}, areaRefreshed[5] = {};
    int antsOnChart = 0;
    Run(w, {[&] {
              // The host's document (a chart on a white page) at 30 dpi.
              ctx.SetPreviewResolution(30);
              panel_test::SetPreview(ctx, 255, 351, [](std::int32_t x, std::int32_t y, std::uint8_t* p) {
                const scanhost::Rgb c = scanhost::PagePixel(scanhost::Page::kDocument, (x + 0.5) / 30, (y + 0.5) / 30);
                p[0] = c.b, p[1] = c.g, p[2] = c.r;
              });
              CommonInfoRecord common;
              std::uint8_t flag = 0;
              ctx.GetCommonInfo(&common, &flag);
              common.optionFlags |= 0x04;
              ctx.SetCommonInfo(common, flag);
              ASSERT_EQ(SetJobArea(ctx, 1, 1, 3, 4, 0, -1), 1);
              SendMessageA(w.Handle(), kCodeDown, 48, 0);
              if (mode == kModeWizard) {
                auto* page = dynamic_cast<WizardPage*>(w.ActivePage());
                ASSERT_NE(page, nullptr);
                PickFromList(GetDlgItem(page->Handle(), IDC_WIZARD_OCCASIONS), 4);
                wallpaper = page->Pages().Page(kOccasionWallpaper)->Handle();
              } else {
                auto* container = dynamic_cast<CClassicTabDlg*>(w.ActivePage());
                ASSERT_NE(container, nullptr);
                HWND tabs = GetDlgItem(container->Handle(), IDC_CLASSIC_TABS);
                RECT r = {};
                TabCtrl_GetItemRect(tabs, 2, &r);
                ClickAt(tabs, {(r.left + r.right) / 2, (r.top + r.bottom) / 2});
                PickFromList(GetDlgItem(container->OccasionPage()->Handle(), IDC_OCCASIONS), 3);
                wallpaper = container->OccasionPage()->Pages().Page(kOccasionWallpaper)->Handle();
              }
              ASSERT_TRUE(IsWindowVisible(wallpaper));
              PickFromList(GetDlgItem(wallpaper, IDC_TARGET_WALLPAPER_SIZE), 7);  // 1024 x 768
            },
            [&] {
              wallpaperSized("size picked");
              totalShown("size picked");
              GetJobOutputRectRaw(ctx, areaBefore, -1);
              // The frame's right edge (x 90) dragged to x 120: 3 inches wide.
              HWND preview = GetDlgItem(w.Handle(), IDC_PREVIEW);
              Drag(preview, {{90, 75}, {120, 75}});
              DispatchWaiting();
              wallpaperSized("frame widened");
              Click(dynamic_cast<PreviewToolbar*>(w.Toolbar())->Button(IDC_TOOL_REFRESH));
              DispatchWaiting();
              GetJobOutputRectRaw(ctx, areaRefreshed, -1);
              wallpaperSized("refreshed");
            },
            [&] {
              totalShown("refreshed");
              // The preview shows the frame where the chart was found: its
              // ants along the new top edge.
              HWND preview = GetDlgItem(w.Handle(), IDC_PREVIEW);
              const int top = static_cast<int>(areaRefreshed[1] * 30 + 0.5);
              const int left = static_cast<int>(areaRefreshed[0] * 30 + 0.5), right = static_cast<int>(areaRefreshed[2] * 30 + 0.5);
              for (int x = left + 2; x < right - 2; ++x) {
                const COLORREF c = WindowPixel(preview, x, top);
                antsOnChart += c == RGB(0, 0, 0) || c == RGB(255, 255, 255);
              }
              HWND restore = GetDlgItem(wallpaper, IDC_TARGET_WALLPAPER_RESTORE);
              Click(restore);
              restoreOff = !IsWindowEnabled(restore);
              COPYDATASTRUCT copy = {EN_WIZARD_NOTIFY, 0, nullptr};
              SendMessageA(w.Handle(), WM_COPYDATA, reinterpret_cast<WPARAM>(host), reinterpret_cast<LPARAM>(&copy));
              restoreOn = IsWindowEnabled(restore) != FALSE;
              Screenshot(w.Handle(), mode == kModeWizard ? "scanpanel_wizard_wallpaper.bmp" : "scanpanel_classic_wallpaper.bmp",
                         MainWindowRules(w.Handle()));
            }});
    EXPECT_EQ(faults, std::vector<std::string>());
    EXPECT_EQ(areaBefore[2] - areaBefore[0], 2);
    EXPECT_GT(std::fabs(areaRefreshed[0] - areaBefore[0]) + std::fabs(areaRefreshed[2] - areaBefore[2] - 1), 0.1)
        << "the chart not found";
    EXPECT_GT(antsOnChart, (areaRefreshed[2] - areaRefreshed[0]) * 30 - 8);
    EXPECT_TRUE(restoreOff);
    EXPECT_TRUE(restoreOn);
  }
  DestroyWindow(host);
  DeleteFileA((install_ + "\\dsinfo.dat").c_str());
  DeleteFileA(old.c_str());
}

// After a preview the main window has the page of a printer job read the
// printer again: a printer now of 250 dpi brings a copy at 600 dpi down to
// 200 in the classic layout (the job settings page's presets) and in the
// wizard (the copy occasion's clamp).
TEST_F(LayoutPagesTest, APrinterRecheckBringsTheJobsUnderTheNewPrinter) {
  WindowSources chosen(sources_);
  for (const int mode : {kModeClassic, kModeWizard}) {
    SCOPED_TRACE(mode);
    PanelApp& app = App();
    app.Context()->DeviceRecord().panelMode = static_cast<std::int16_t>(mode);
    printers_.dpi = 1200;
    CommonInfoRecord common = panelgen::DefaultCommon();
    common.occasion = 2;  // Copy a Photo
    JobRecord job = panelgen::DefaultJob();
    job.target = 4002;
    job.resolutionX = job.resolutionY = 600;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&job);
    OleStreamFiles files;
    ASSERT_EQ(panelgen::WriteStreams(files, data_ + (mode == kModeWizard ? "\\wizard.csf" : "\\classic.csf"),
                                     {{kCommonStream, CommonInfoBytes(common, 0)},
                                      {JobStreamName(0), std::vector<std::uint8_t>(bytes, bytes + sizeof(job))}}),
              0);
    PanelLayouts layouts;
    TestWindow w(app, 0, layouts);
    std::uint32_t before = 0, after = 0;
    Run(w, {[&] {
      before = app.Context()->GetJobResolution(-1);
      printers_.dpi = 250;
      w.RecheckPrinter();
      after = app.Context()->GetJobResolution(-1);
    }});
    EXPECT_EQ(before, 600u | 600u << 16);
    EXPECT_EQ(after, 200u | 200u << 16);
  }
}

}  // namespace
}  // namespace panel::shell
