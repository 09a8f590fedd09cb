// The main window under Wine: both layouts, the library failure, what
// closing saves, the layout switch that finds no file, the .csf Save
// question, the popups' states against the live menus, the status panes,
// the routed codes, hovering skin buttons, the region, help and a mirrored
// window; screenshots of each into the test tree.
#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/testsupport/debug_capture.h"
#include "scanner/panel/core/host_link.h"
#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/menu_template.h"
#include "scanner/panel/core/panel_menu_rules.h"
#include "scanner/panel/core/preview_cache.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/classic_container.h"
#include "scanner/panel/shell/color_adjust_page.h"
#include "scanner/panel/shell/color_page.h"
#include "scanner/panel/shell/ole_stream_files.h"
#include "scanner/panel/shell/owner_draw_menu.h"
#include "scanner/panel/shell/panel_layouts.h"
#include "scanner/panel/tests/main_window_fixture.h"
#include "scanner/panel/tests/recording_parts.h"
#include "scanner/panel/tests/test_preview.h"
#include "scanner/panel/tests/window_looks.h"
#include "tools/panelgen/panelgen.h"

namespace panel::shell {
namespace {

HWND Child(const TestWindow& w, int id) { return GetDlgItem(w.Handle(), id); }

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

COLORREF ScreenPixel(HWND window, int x, int y) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  HDC screen = GetDC(nullptr);
  const COLORREF colour = GetPixel(screen, p.x, p.y);
  ReleaseDC(nullptr, screen);
  return colour;
}

bool HasCode(const PanelPart* part, int code) {
  if (part == nullptr) return false;
  for (const auto& r : Received(part))
    if (r.first == code) return true;
  return false;
}

// The popup menu open now (the menu window of this thread), or null.
HMENU OpenPopup(HWND* menuWindow) {
  *menuWindow = FindWindowA("#32768", nullptr);
  if (*menuWindow == nullptr) return nullptr;
  return reinterpret_cast<HMENU>(SendMessageA(*menuWindow, 0x01E1 /* MN_GETHMENU */, 0, 0));
}

bool HasCommand(HMENU menu, UINT id) {
  return GetMenuState(menu, id, MF_BYCOMMAND) != static_cast<UINT>(-1);
}

void PickMenuItem(TestWindow& w, int index, UINT item);

// A layout page that keeps the codes it gets, then hands them to the real one.
class RecordedPart : public RecordingPart {
 public:
  explicit RecordedPart(std::unique_ptr<PanelPart> page) : page_(std::move(page)) {}
  HWND Window() const override { return page_->Window(); }
  void Code(int code, std::intptr_t value) override {
    received.emplace_back(code, value);
    page_->Code(code, value);
  }
  void RefreshCommonPage() override { page_->RefreshCommonPage(); }
  void RecheckPrinter() override { page_->RecheckPrinter(); }

 private:
  std::unique_ptr<PanelPart> page_;
};

// The real layout pages, recorded.
class RecordingLayouts : public PanelLayouts {
 public:
  std::unique_ptr<PanelPart> MakeWizardPage(HWND parent, POINT at) override {
    return Recorded(PanelLayouts::MakeWizardPage(parent, at));
  }
  std::unique_ptr<PanelPart> MakeClassicContainer(HWND parent, POINT at) override {
    return Recorded(PanelLayouts::MakeClassicContainer(parent, at));
  }

 private:
  static std::unique_ptr<PanelPart> Recorded(std::unique_ptr<PanelPart> page) {
    if (page == nullptr) return nullptr;
    return std::make_unique<RecordedPart>(std::move(page));
  }
};

TEST_F(MainWindowTest, ClassicLayoutOutsideTheHostWithStatusPanesMenusAndSavesOnClose) {
  PanelApp& app = App();
  ScanContext& ctx = *app.Context();
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  std::string status[6], layoutTip;
  bool layoutEnabled = true, menuButtons = false, regionOk = false, paneShown = false;
  int tabs = 0;
  struct Seen {
    bool ownerDrawn = true;
    std::vector<std::string> failures;
  } seen;
  const char* const names[4] = {"file", "config", "special", "help"};
  std::vector<std::function<void()>> steps = {[&] {
    layoutEnabled = IsWindowEnabled(Child(w, kButtonLayout)) != FALSE;
    menuButtons = IsWindowVisible(Child(w, kButtonFile)) && IsWindowVisible(Child(w, kButtonHelp));
    for (int i = 0; i < 6; ++i) status[i] = w.StatusBar().PaneText(i);
    layoutTip = w.ToolTip().TipText(Child(w, kButtonLayout));
    // The right pane: the classic container with its two tabs outside the host.
    if (auto* container = dynamic_cast<CClassicTabDlg*>(w.ActivePage())) {
      tabs = static_cast<int>(container->Tabs().size());
      paneShown = IsWindowVisible(container->Handle()) != FALSE;
    }
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    RECT r;
    GetWindowRect(w.Handle(), &r);
    regionOk = GetWindowRgn(w.Handle(), region) != ERROR && !PtInRegion(region, 1, 1) &&
               PtInRegion(region, (r.right - r.left) / 2, (r.bottom - r.top) / 2);
    DeleteObject(region);
    Screenshot(w.Handle(), "scanpanel_classic.bmp", MainWindowRules(w.Handle()));
    Screenshot(w.StatusBar().Handle(), "scanpanel_status_classic.bmp", StatusBarRules());
  }};
  // Popup `i` opened and read against the live menu; its picture wants the
  // items drawn and the check mark of each item the rules check.
  std::vector<UINT> marked;
  const auto lookAt = [&](int i, const std::string& shot) {
    // The menu's button clicked: its menu runs a loop of its own, in which
    // the next step reads it.
    steps.push_back([&w, i] { PostClick(Child(w, kButtonFile + i)); });
    steps.push_back([&, i, shot] {
      HWND menuWindow = nullptr;
      HMENU popup = OpenPopup(&menuWindow);
      if (popup == nullptr) {
        seen.failures.push_back(std::string("no popup ") + names[i]);
        return;
      }
      // The rules against the live menu.
      const JobRecord* job = ctx.Job(-1);
      const MenuPlan plan = PlanMenu(i, {(ctx.Common().optionFlags & 0x40) != 0, ctx.SourceType(),
                                         job->imageType == 1, ctx.GetJobColorMatching(-1),
                                         static_cast<int>(ctx.Device().calibration), ctx.GetFadedColorSupport(),
                                         ctx.GetJobFadedColor(-1)});
      std::vector<UINT> checked;
      for (const MenuItemRule& rule : plan.items) {
        const UINT state = GetMenuState(popup, rule.id, MF_BYCOMMAND);
        if (state == static_cast<UINT>(-1) || ((state & MF_GRAYED) == 0) != rule.enabled ||
            ((state & MF_CHECKED) != 0) != rule.checked)
          seen.failures.push_back(std::string(names[i]) + " item " + std::to_string(rule.id));
        if (rule.checked) checked.push_back(rule.id);
      }
      for (std::uint16_t id : plan.removed)
        if (HasCommand(popup, id)) seen.failures.push_back("not removed " + std::to_string(id));
      for (int k = 0; k < GetMenuItemCount(popup); ++k) {
        MENUITEMINFOA info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_FTYPE;
        GetMenuItemInfoA(popup, static_cast<UINT>(k), TRUE, &info);
        seen.ownerDrawn = seen.ownerDrawn && (info.fType & MFT_OWNERDRAW) != 0;
      }
      marked.insert(marked.end(), checked.begin(), checked.end());
      Screenshot(menuWindow, "scanpanel_menu_" + shot + ".bmp", MenuRules(menuWindow, checked));
      EndMenu();
    });
  };
  for (int i = 0; i < 4; ++i) lookAt(i, names[i]);
  // Auto Preview and Color Matching picked: their menus show them checked.
  steps.push_back([&] {
    marked.clear();
    PickMenuItem(w, 1, kMenuAutoPreview);
  });
  steps.push_back([&] { PickMenuItem(w, 2, kMenuColorMatching); });
  lookAt(1, "config_checked");
  lookAt(2, "special_checked");
  steps.push_back([&] { DeleteFileA((data_ + "\\classic.csf").c_str()); });
  Run(w, steps);

  EXPECT_EQ(ctx.PanelMode(), kModeClassic);
  EXPECT_FALSE(layoutEnabled);  // outside the host the layout stays
  EXPECT_TRUE(menuButtons);
  EXPECT_TRUE(regionOk);
  EXPECT_EQ(layoutTip, "Switch to wizard mode");
  EXPECT_TRUE(paneShown);
  EXPECT_EQ(tabs, 2);
  EXPECT_EQ(status[0], "Press F1 for help");
  EXPECT_EQ(status[2], " 100%");
  EXPECT_EQ(status[3], std::to_string(ctx.GetJobCount()));
  std::int64_t bytes = 0;
  for (int i = 0; i < ctx.GetJobCount(); ++i) bytes += ctx.GetJobOutputBytes(i);
  EXPECT_EQ(status[4], " " + FormatByteSize(bytes));
  EXPECT_GT(status[5].size(), 3u);
  EXPECT_TRUE(seen.ownerDrawn);
  EXPECT_TRUE(seen.failures.empty()) << seen.failures.front();
  EXPECT_EQ(marked, (std::vector<UINT>{kMenuAutoPreview, kMenuColorMatching}));
  // Closing wrote the layout's job file anew.
  EXPECT_NE(GetFileAttributesA((data_ + "\\classic.csf").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(MainWindowTest, WizardLayoutInsideTheHostAndTheLayoutSwitch) {
  facts_.insideHost = true;
  PanelApp& app = App();
  ScanContext& ctx = *app.Context();
  ctx.DeviceRecord().panelMode = kModeWizard;
  ASSERT_TRUE(WriteInstalledCatalog(data_ + "\\InTargetApp.dat"));
  RecordingLayouts parts;
  TestWindow w(app, 0, parts);
  int modes[5] = {}, occasions = 0;
  bool wizardButtons = true, containerShown = false, keptAfterFailure = false, toldClassic = false;
  bool wizardBack = false, classicButtonsBack = true, wizardFromShipped = false;
  COLORREF statusColour = 0, statusBack = 0;
  std::string tip, tipBack, summaryBack, summaryShipped;
  std::uint32_t resolutionBack = 0, resolutionShipped = 0;
  // The wizard page's resolution summary.
  const auto summary = [&] {
    char text[32] = {};
    GetDlgItemTextA(w.ActivePage()->Window(), IDC_WIZARD_RESOLUTION_TEXT, text, sizeof(text));
    return std::string(text);
  };
  const std::string jobInfo = install_ + "\\JobInfo.dat", aside = install_ + "\\JobInfo.aside";
  Run(w, {[&] {
            modes[0] = ctx.PanelMode();
            wizardButtons = IsWindowVisible(Child(w, kButtonFile)) != FALSE;
            statusColour = ScreenPixel(w.StatusBar().Handle(), 30, 20);
            // The right pane: the wizard page with the host's occasions.
            occasions = static_cast<int>(
                SendDlgItemMessageA(w.ActivePage()->Window(), IDC_WIZARD_OCCASIONS, CB_GETCOUNT, 0, 0));
            Screenshot(w.Handle(), "scanpanel_wizard.bmp", MainWindowRules(w.Handle()));
            Screenshot(w.StatusBar().Handle(), "scanpanel_status_wizard.bmp", StatusBarRules());
            // The wizard's jobs at 150 dpi (its Setting dialog), which its file keeps.
            WithModal([&] { Click(GetDlgItem(w.ActivePage()->Window(), IDC_WIZARD_SETTING)); },
                      [&] {
                        HWND setting = GetActiveWindow();
                        PickFromList(GetDlgItem(setting, IDC_SETTING_RESOLUTION), 2);
                        Click(GetDlgItem(setting, IDOK));
                      });
            Click(Child(w, kButtonLayout));
          },
          [&] {
            modes[1] = ctx.PanelMode();
            containerShown = w.Container() && IsWindowVisible(w.Container()->Window());
            toldClassic = HasCode(w.Container(), kCodeLayoutClassic);
            tip = w.ToolTip().TipText(Child(w, kButtonLayout));
            // Back to the wizard: its page, skin and jobs, the menu buttons gone.
            ctx.SetJobResolution(600 | 600u << 16, -1, 1);
            Click(Child(w, kButtonLayout));
          },
          [&] {
            modes[2] = ctx.PanelMode();
            wizardBack = w.ActivePage() != w.Container() && IsWindowVisible(w.ActivePage()->Window()) &&
                         !IsWindowVisible(w.Container()->Window());
            classicButtonsBack = IsWindowVisible(Child(w, kButtonFile)) != FALSE;
            tipBack = w.ToolTip().TipText(Child(w, kButtonLayout));
            resolutionBack = ctx.GetJobResolution(-1);
            summaryBack = summary();
            Screenshot(w.Handle(), "scanpanel_wizard_again.bmp", MainWindowRules(w.Handle()));
            statusBack = ScreenPixel(w.StatusBar().Handle(), 30, 20);
            Click(Child(w, kButtonLayout));
          },
          [&] {
            // The wizard's file cannot be read: the shipped jobs, and the
            // page's summary of them.
            std::ofstream(data_ + "\\wizard.csf") << "not a compound file";
            Click(Child(w, kButtonLayout));
            modes[3] = ctx.PanelMode();
            wizardFromShipped = w.ActivePage() != w.Container() && IsWindowVisible(w.ActivePage()->Window());
            resolutionShipped = ctx.GetJobResolution(-1);
            summaryShipped = summary();
            Click(Child(w, kButtonLayout));
          },
          [&] {
            // Neither the wizard's file nor the shipped one can be read now.
            std::ofstream(data_ + "\\wizard.csf") << "not a compound file";
            MoveFileA(jobInfo.c_str(), aside.c_str());
            Click(Child(w, kButtonLayout));
            modes[4] = ctx.PanelMode();
            keptAfterFailure = IsWindowVisible(w.Container()->Window()) && IsWindowVisible(Child(w, kButtonFile)) &&
                               (w.ActivePage() == w.Container());
            MoveFileA(aside.c_str(), jobInfo.c_str());
          }});
  EXPECT_EQ(modes[0], kModeWizard);
  EXPECT_EQ(occasions, 8);
  EXPECT_FALSE(wizardButtons);
  EXPECT_EQ(statusColour, CPanelStatusBar::kWizardColour);
  EXPECT_EQ(modes[1], kModeClassic);
  EXPECT_TRUE(containerShown);
  EXPECT_TRUE(toldClassic);
  EXPECT_EQ(tip, "Switch to wizard mode");
  EXPECT_EQ(modes[2], kModeWizard);
  EXPECT_TRUE(wizardBack);
  EXPECT_FALSE(classicButtonsBack);
  EXPECT_EQ(tipBack, "Switch to classic mode");
  // The summary tells the jobs the wizard holds now.
  EXPECT_EQ(resolutionBack, 150u | 150u << 16);
  EXPECT_EQ(summaryBack, std::to_string(resolutionBack & 0xFFFF) + " dpi");
  EXPECT_EQ(statusBack, CPanelStatusBar::kWizardColour);
  EXPECT_EQ(modes[3], kModeWizard);
  EXPECT_TRUE(wizardFromShipped);
  EXPECT_EQ(resolutionShipped, 300u | 300u << 16);  // JobInfo.dat's
  EXPECT_EQ(summaryShipped, std::to_string(resolutionShipped & 0xFFFF) + " dpi");
  EXPECT_EQ(modes[4], kModeClassic);
  EXPECT_TRUE(keptAfterFailure);
  // The device record kept the layout last used.
  PanelApp& again = App();
  EXPECT_EQ(again.Context()->PanelMode(), kModeClassic);
}

TEST_F(MainWindowTest, AToneLibraryThatWillNotOpenClosesTheWindowWithItsMessage) {
  const std::string tone = install_ + "\\ToneGrid.dll", aside = install_ + "\\ToneGrid.aside";
  ASSERT_TRUE(MoveFileA(tone.c_str(), aside.c_str()));
  testsupport::DebugCapture capture;
  PanelApp& app = App();
  RecordingParts parts;
  TestWindow w(app, 0, parts);
  bool shown = false;
  std::vector<std::string> asked;
  {
    // The library's message, from inside the window's opening, answered
    // by a click; the window never shows.
    MessageBoxAnswers answers;
    Run(w, {[&] { shown = IsWindowVisible(w.Handle()) != FALSE; }});
    asked = answers.Asked();
  }
  MoveFileA(aside.c_str(), tone.c_str());
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked.empty() ? std::string::npos : asked[0].find("ToneGrid.dll"), 0u);
  EXPECT_FALSE(shown);
  EXPECT_TRUE(capture.Contains("MainWindow::OnInitDialog: jobs or libraries missing")) << capture.Text();
  // Nothing opened, so nothing of the jobs is written.
  EXPECT_EQ(GetFileAttributesA((data_ + "\\classic.csf").c_str()), INVALID_FILE_ATTRIBUTES);
}

// An item of popup `index` picked with the mouse: its button clicked, the
// item clicked in the menu that shows.
void PickMenuItem(TestWindow& w, int index, UINT item) {
  WithModal([&] { Click(Child(w, kButtonFile + index)); },
            [&] {
              HWND menuWindow = nullptr;
              HMENU popup = OpenPopup(&menuWindow);
              RECT r = {};
              int at = -1;
              for (int i = 0; popup && i < GetMenuItemCount(popup); ++i)
                if (GetMenuItemID(popup, i) == item) at = i;
              if (at < 0 || !GetMenuItemRect(nullptr, popup, static_cast<UINT>(at), &r)) {
                ADD_FAILURE() << "no item " << item;
                EndMenu();
                return;
              }
              const POINT centre = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
              SetCursorPos(centre.x, centre.y);
              PostMessageA(menuWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(centre.x, centre.y));
              PostMessageA(menuWindow, WM_LBUTTONUP, 0, MAKELPARAM(centre.x, centre.y));
            });
}

// The file dialog showing now answered: `name` typed, OK clicked; false
// when none shows.
bool AnswerShownFileDialog(const std::string& name) {
  HWND box = FileDialogShown();
  if (box == nullptr) return false;
  AnswerFileDialog(box, name, true);
  return true;
}

// Save... picked from the File menu by mouse, through the real Save As
// dialog and the real question: a name typed without the extension is
// saved with ".csf" and nothing asked; saved over again with the jobs
// changed, the question names the file, No keeps it and Yes replaces it;
// a name holding ".csf" is saved as typed. Load... of a file that is no
// settings file leaves the jobs.
TEST_F(MainWindowTest, SaveAppendsTheExtensionAndAsksBeforeReplacing) {
  PanelApp& app = App();
  RecordingParts parts;
  TestWindow w(app, 0, parts);
  w.realDialogs = true;
  const std::string user = data_ + "\\user", kept = data_ + "\\kept.csf.bak", none = kept + ".none";
  DeleteFileA((user + ".csf").c_str());
  DeleteFileA(kept.c_str());
  std::ofstream(none) << "nothing";
  // the name typed, the question's answer (0: none asked), the file saved
  const struct {
    std::string typed;
    int answer;
    std::string file;
  } saves[] = {{user, 0, user + ".csf"}, {user, IDNO, user + ".csf"}, {user, IDYES, user + ".csf"}, {kept, 0, kept}};
  std::string saved[4], asked[4];
  int jobsBefore = 0, jobsAfter = 0;
  std::vector<std::function<void()>> steps;
  for (int i = 0; i < 4; ++i) {
    steps.push_back([&, i] {
      // The jobs no longer what the file holds.
      if (i == 1) app.Context()->SetJobColorMatching(app.Context()->GetJobColorMatching(-1) ^ 2, -1, 1);
      PickMenuItem(w, 0, kMenuSave);
    });
    steps.push_back([&, i] { EXPECT_TRUE(AnswerShownFileDialog(saves[i].typed)) << "save " << i; });
    steps.push_back([&, i] {
      // The question as a message box, answered by a click; one asked
      // where none should be is answered No.
      asked[i] = AnswerMessageBox(saves[i].answer != 0 ? saves[i].answer : IDNO);
    });
    steps.push_back([&, i] { saved[i] = ReadFile(saves[i].file); });
  }
  steps.push_back([&] {
    jobsBefore = app.Context()->GetJobCount();
    PickMenuItem(w, 0, kMenuLoad);
  });
  steps.push_back([&] { EXPECT_TRUE(AnswerShownFileDialog(none)); });
  steps.push_back([&] { jobsAfter = app.Context()->GetJobCount(); });
  Run(w, steps);
  const std::string question =
      "The file " + user + ".csf already exists.\nWould you like to replace the existing file?";
  EXPECT_EQ(asked[0], "(none)");
  EXPECT_EQ(asked[1], question);
  EXPECT_EQ(asked[2], question);
  EXPECT_EQ(asked[3], "(none)");
  EXPECT_FALSE(saved[0].empty());
  EXPECT_EQ(saved[1], saved[0]);  // No
  EXPECT_NE(saved[2], saved[0]);  // Yes
  EXPECT_FALSE(saved[3].empty());
  EXPECT_EQ(GetFileAttributesA((kept + ".csf").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(jobsAfter, jobsBefore);
  for (const std::string& file : {user + ".csf", kept, none}) DeleteFileA(file.c_str());
}

// Load... and Save... of the File menu, picked with the mouse, open the
// real file dialogs: a name typed and OK saves (".csf" appended) or loads
// (the file's two jobs in the status bar); Cancel saves and loads nothing.
TEST_F(MainWindowTest, LoadAndSaveThroughTheFileDialogs) {
  const std::string saved = data_ + "\\typed settings", cancelled = data_ + "\\not saved",
                    load = data_ + "\\two jobs.csf";
  for (const std::string& file : {saved + ".csf", cancelled + ".csf"}) DeleteFileA(file.c_str());
  panel::JobRecord job = panelgen::DefaultJob();
  job.resolutionX = job.resolutionY = 150;
  const auto* jobBytes = reinterpret_cast<const std::uint8_t*>(&job);
  const std::vector<std::uint8_t> jobStream(jobBytes, jobBytes + sizeof(job));
  panel::CommonInfoRecord common = panelgen::DefaultCommon();
  common.jobCount = 2;
  OleStreamFiles files;
  ASSERT_EQ(panelgen::WriteStreams(files, load,
                                   {{kCommonStream, CommonInfoBytes(common, 0)},
                                    {JobStreamName(0), jobStream},
                                    {JobStreamName(1), jobStream}}),
            0);
  PanelApp& app = App();
  ScanContext& ctx = *app.Context();
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  w.realDialogs = true;
  // the File menu's item, the name typed, OK or Cancel
  const struct {
    UINT item;
    std::string typed;
    bool ok;
  } answers[] = {{kMenuSave, saved, true}, {kMenuSave, cancelled, false}, {kMenuLoad, load, false},
                 {kMenuLoad, load, true}};
  std::vector<std::string> captions;
  int jobsAfterCancel = 0;
  std::vector<std::function<void()>> steps;
  for (const auto& a : answers) {
    steps.push_back([&] { PickMenuItem(w, 0, a.item); });
    // The dialog shows (the runner waits for it): typed into, answered.
    steps.push_back([&] {
      HWND box = FileDialogShown();
      if (box == nullptr) {
        captions.push_back("(none)");
        return;
      }
      char caption[64] = {};
      GetWindowTextA(box, caption, sizeof(caption));
      captions.push_back(caption);
      AnswerFileDialog(box, a.typed, a.ok);
    });
    if (a.item == kMenuLoad && !a.ok) steps.push_back([&] { jobsAfterCancel = ctx.GetJobCount(); });
  }
  std::string count;
  steps.push_back([&] {
    count = w.StatusBar().PaneText(3);
    Screenshot(w.Handle(), "scanpanel_settings_loaded.bmp", MainWindowRules(w.Handle()));
  });
  Run(w, steps);
  EXPECT_EQ(captions, (std::vector<std::string>{"Save As", "Save As", "Open", "Open"}));
  EXPECT_NE(GetFileAttributesA((saved + ".csf").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetFileAttributesA((cancelled + ".csf").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(jobsAfterCancel, 1);
  EXPECT_EQ(ctx.GetJobCount(), 2);
  EXPECT_EQ(ctx.GetJobResolution(1), 150u | 150u << 16);
  EXPECT_EQ(count, "2");
  for (const std::string& file : {saved + ".csf", load}) DeleteFileA(file.c_str());
}

// The pointer resting on the classic layout: the tabs' tooltips (the
// classic container's and the colour container's) and the pages' hints in
// their hint boxes (the job settings page's for the control under the
// pointer, a colour page's for itself).
TEST_F(MainWindowTest, HintsAndTooltipsWhereThePointerRests) {
  PanelApp& app = App();
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  CClassicTabDlg* container = nullptr;
  // The centre of tab `index` of the tab control `tabs`.
  const auto tabCentre = [](HWND tabs, int index) {
    RECT r = {};
    TabCtrl_GetItemRect(tabs, index, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  // Where the pointer rests (on the Color Adjust tab's page or not), and
  // what shows: the tab control's tooltip, or the hint box of the page `box`.
  struct Rest {
    const char* what;
    bool colourTab;
    std::function<HWND()> control;
    std::function<POINT(HWND)> at;
    std::function<HWND()> box;  // none: the tooltip
    const char* shown;
  };
  const auto centre = [](HWND control) {
    RECT r;
    GetClientRect(control, &r);
    return POINT{r.right / 2, r.bottom / 2};
  };
  const auto classicTabs = [&] { return GetDlgItem(container->Handle(), IDC_CLASSIC_TABS); };
  const auto jobPage = [&] { return container->Page(ClassicPage::kJobSettings)->Handle(); };
  const auto colorPage = [&] { return container->Page(ClassicPage::kColorAdjust)->Handle(); };
  const auto tabAt = [&](int index) { return [&, index](HWND t) { return tabCentre(t, index); }; };
  const auto colourTabs = [&] { return GetDlgItem(colorPage(), IDC_COLOR_TABS); };
  // Every tab of both strips (outside the host the classic container has
  // two; a colour job's colour container five), each with its own tip.
  const Rest rests[] = {
      {"classic_tab_0", false, classicTabs, tabAt(0), nullptr, "Common Job Settings"},
      {"classic_tab_1", false, classicTabs, tabAt(1), nullptr, "Color Adjust"},
      {"resolution", false, [&] { return GetDlgItem(jobPage(), IDC_JOB_RESOLUTION); }, centre, jobPage,
       "Select scan resolution"},
      {"width", false, [&] { return GetDlgItem(jobPage(), IDC_JOB_WIDTH); }, centre, jobPage,
       "The width of selected area"},
      {"colour_tab_0", true, colourTabs, tabAt(0), nullptr, "BC"},
      {"colour_tab_1", true, colourTabs, tabAt(1), nullptr, "Color Balance"},
      {"colour_tab_2", true, colourTabs, tabAt(2), nullptr, "Curve"},
      {"colour_tab_3", true, colourTabs, tabAt(3), nullptr, "Level"},
      {"colour_tab_4", true, colourTabs, tabAt(4), nullptr, "HSL"},
      {"brightness", true,
       [&] {
         auto* colours = dynamic_cast<CColorAdjustPage*>(container->Page(ClassicPage::kColorAdjust));
         return GetDlgItem(colours->TabPage(colours->CurrentTab())->Handle(), IDC_BC_BRIGHTNESS);
       },
       centre, colorPage,
       "Adjust brightness and contrast manually or automatically"},
  };
  std::vector<std::string> faults;
  Run(w, {[&] {
    container = dynamic_cast<CClassicTabDlg*>(w.ActivePage());
    ASSERT_NE(container, nullptr);
    // The user's window is the active one (tooltips show only there).
    SetForegroundWindow(w.Handle());
    for (const Rest& r : rests) {
      if (r.colourTab && container->CurrentTab() != 1) ClickAt(classicTabs(), tabCentre(classicTabs(), 1));
      HWND control = r.control();
      Hover(control, r.at(control));
      std::string shown;
      if (r.box == nullptr) {
        // The tooltip shows after its delay: waited for, 5 s at most.
        HWND tip = TabCtrl_GetToolTips(control);
        for (const DWORD start = GetTickCount(); !IsWindowVisible(tip) && GetTickCount() - start < 5000;) {
          MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
          DispatchWaiting();
        }
        char text[80] = {};
        if (IsWindowVisible(tip)) SendMessageA(tip, WM_GETTEXT, sizeof(text), reinterpret_cast<LPARAM>(text));
        shown = text;
        if (shown == r.shown) {
          testsupport::ShotRules rules;  // the tip's text, drawn
          RECT client;
          GetClientRect(tip, &client);
          rules.drawnAreas = {{tip, client, "the tip"}};
          CheckedScreenshot(tip, std::string("scanpanel_tooltip_") + r.what + ".bmp", rules);
        }
        SendMessageA(tip, TTM_POP, 0, 0);
      } else {
        char text[120] = {};
        GetDlgItemTextA(r.box(), IDC_HINT, text, sizeof(text));
        shown = text;
      }
      if (shown != r.shown) faults.push_back(std::string(r.what) + ": \"" + shown + "\"");
    }
  Screenshot(w.Handle(), "scanpanel_color_hint.bmp", MainWindowRules(w.Handle()));
  }});
  EXPECT_EQ(faults, std::vector<std::string>());
}

TEST_F(MainWindowTest, CodesGoWhereTheRouterSendsThem) {
  PanelApp& app = App();
  RecordingParts parts;
  TestWindow w(app, 0, parts);
  std::string hint, pointer, zoom;
  bool scanEnabled = true;
  using Codes = std::vector<std::pair<int, std::intptr_t>>;
  Codes preview, rulerV, rulerH, page, toolbar;
  Run(w, {[&] {
    for (PanelPart* p : {w.Preview(), w.Ruler(false), w.Ruler(true), w.ActivePage(), w.Toolbar()})
      static_cast<RecordingPart*>(p)->received.clear();
    SendMessageA(w.Handle(), kCodeDown, 1, 7);
    SendMessageA(w.Handle(), kCodeDown, 13, 0);
    SendMessageA(w.Handle(), kCodeDown, 47, 0);
    SendMessageA(w.Handle(), kCodeDown, 30, 3);
    SendMessageA(w.Handle(), kCodeDown, 81, 0);
    scanEnabled = IsWindowEnabled(Child(w, kButtonScan)) != FALSE;
    SendMessageA(w.Handle(), kCodeDown, 31, 0);
    hint = w.StatusBar().PaneText(0);
    const std::int32_t at[2] = {60, 70000};  // beyond 16 bits
    SendMessageA(w.Handle(), kCodeDown, 40, reinterpret_cast<LPARAM>(at));
    pointer = w.StatusBar().PaneText(1);
    SendMessageA(w.Handle(), kCodeDown, 58, 150);
    zoom = w.StatusBar().PaneText(2);
    SendMessageA(w.Handle(), kCodeUp, 84, 1);
    w.Notify(80, 0);  // after a preview: the rulers take its resolution
    preview = Received(w.Preview());
    rulerV = Received(w.Ruler(true));
    rulerH = Received(w.Ruler(false));
    page = Received(w.ActivePage());
    toolbar = Received(w.Toolbar());
  }});
  EXPECT_EQ(preview, (Codes{{1, 7}, {13, 0}}));
  EXPECT_EQ(rulerV, (Codes{{13, 0}, {58, 150}, {61, 1}, {80, 0}}));
  EXPECT_EQ(rulerH, rulerV);
  EXPECT_EQ(page, (Codes{{47, 0}, {30, 3}, {81, 0}, {80, 0}}));  // the container is the classic page
  EXPECT_EQ(toolbar, (Codes{{81, 0}}));
  EXPECT_FALSE(scanEnabled);
  EXPECT_EQ(hint, "Activate this job");
  const std::uint32_t resolution = app.Context()->GetJobResolution(-1);
  EXPECT_EQ(pointer, PointerText(kPointerFormat, kPointerPixelFormat, app.Context()->Common().unit, 60, 70000,
                                 resolution & 0xFFFF, resolution >> 16));
  EXPECT_EQ(zoom, " 150%");
}

// A cache file of `width` x `height` pixels: the upper half `top`, the
// lower half `bottom`.
void WriteCache(const std::string& path, int width, int height, COLORREF top, COLORREF bottom) {
  const std::uint32_t rowBytes = (3 * static_cast<std::uint32_t>(width) + 3) & ~3u;
  std::vector<std::uint8_t> bytes = CacheFileHeaders(width, height, rowBytes * static_cast<std::uint32_t>(height));
  for (int row = 0; row < height; ++row) {  // bottom-up
    const COLORREF c = height - 1 - row < height / 2 ? top : bottom;
    std::vector<std::uint8_t> line(rowBytes, 0);
    for (int x = 0; x < width; ++x) {
      line[3 * x] = GetBValue(c);
      line[3 * x + 1] = GetGValue(c);
      line[3 * x + 2] = GetRValue(c);
    }
    bytes.insert(bytes.end(), line.begin(), line.end());
  }
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

// The saved jobs open with their cached preview: shown, framed, and areas
// can be set and added on it. Reset and Load while a zoom preview is shown
// bring the full preview back with the whole bed.
TEST_F(MainWindowTest, OpensOverSavedJobsWithTheirCachedPreviewAndReloadsItAfterAZoom) {
  constexpr COLORREF kTop = RGB(200, 60, 60), kBottom = RGB(60, 60, 200), kZoomed = RGB(40, 200, 40);
  panel::CommonInfoRecord common = panelgen::DefaultCommon();
  panel::JobRecord job = panelgen::DefaultJob();
  job.outLeft = job.areaLeft = 1;
  job.outTop = job.areaTop = 1;
  job.outRight = job.areaRight = 3;
  job.outBottom = job.areaBottom = 4;
  const auto* jobBytes = reinterpret_cast<const std::uint8_t*>(&job);
  OleStreamFiles files;
  const std::string saved = data_ + "\\opened.csf";
  for (const std::string& path : {data_ + "\\classic.csf", saved})
    ASSERT_EQ(panelgen::WriteStreams(files, path,
                                     {{kCommonStream, CommonInfoBytes(common, 0)},
                                      {JobStreamName(0), std::vector<std::uint8_t>(jobBytes, jobBytes + sizeof(job))}}),
              0);
  const std::string cache = data_ + "\\PrevImgC.dat";
  WriteCache(cache, 255, 351, kTop, kBottom);
  PanelApp& app = App();
  ScanContext& ctx = *app.Context();
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  HWND preview = nullptr;
  int width = 0, height = 0, jobs = 0, frameInk = 0;
  COLORREF top = 0, bottom = 0;
  bool areaSet = false;
  struct Reload {
    const char* how;
    int zoomAfter = -1, width = 0, height = 0;
    double right = 0;
    COLORREF shown = 0, zoomed = 0;
  } reloads[] = {{"reset"}, {"load"}};
  std::vector<std::function<void()>> steps = {[&] {
    preview = GetDlgItem(w.Handle(), IDC_PREVIEW);
    width = ctx.previewImage.width;
    height = ctx.previewImage.height;
    top = WindowPixel(preview, 150, 40);
    bottom = WindowPixel(preview, 150, 300);
    // The current frame's top edge (30, 30)-(90, 30) is drawn over the red.
    for (int x = 32; x < 88; ++x) frameInk += WindowPixel(preview, x, 30) != kTop;
    Screenshot(w.Handle(), "scanpanel_opened.bmp", MainWindowRules(w.Handle()));
    areaSet = SetJobArea(ctx, 4, 4, 6, 6, 0, 0x8000) == 1;
    Click(GetDlgItem(w.Toolbar()->Window(), IDC_TOOL_ADD));
    ClickAt(preview, {60, 250});
    jobs = ctx.GetJobCount();
  }};
  w.realDialogs = true;
  for (Reload& r : reloads) {
    const bool load = std::string(r.how) == "load";
    steps.push_back([&, load] {
      // A zoom preview shown: its own pixels over a part of the bed.
      ctx.zoom = 1;
      ctx.zoomPreviewResolution = 90;
      panel_test::SetPreview(ctx, 256, 352, [](std::int32_t, std::int32_t, std::uint8_t* p) {
        p[0] = GetBValue(kZoomed), p[1] = GetGValue(kZoomed), p[2] = GetRValue(kZoomed);
      });
      const double part[5] = {1, 1, 1 + 256 / 90.0, 1 + 352 / 90.0, 0};
      std::copy(part, part + 5, ctx.previewArea);
      SendMessageA(preview, kCodeDown, 48, 0);
      r.zoomed = WindowPixel(preview, 150, 40);
      PickMenuItem(w, 0, load ? kMenuLoad : kMenuReset);
    });
    // Load's file dialog shows (the runner waits for it): the saved jobs' file.
    if (load) steps.push_back([&] { EXPECT_TRUE(AnswerShownFileDialog(saved)); });
    steps.push_back([&] {
      r.zoomAfter = ctx.zoom;
      r.width = ctx.previewImage.width;
      r.height = ctx.previewImage.height;
      r.right = ctx.previewArea[2];
      r.shown = WindowPixel(preview, 150, 40);
    });
  }
  Run(w, steps);
  EXPECT_EQ(width, 255);
  EXPECT_EQ(height, 351);
  EXPECT_EQ(top, kTop);
  EXPECT_EQ(bottom, kBottom);
  EXPECT_GT(frameInk, 20);
  EXPECT_TRUE(areaSet);
  EXPECT_EQ(jobs, 2);  // the add tool placed one
  for (const Reload& r : reloads) {
    SCOPED_TRACE(r.how);
    EXPECT_EQ(r.zoomed, kZoomed);
    EXPECT_EQ(r.zoomAfter, 0);
    EXPECT_EQ(r.width, 255);
    EXPECT_EQ(r.height, 351);
    EXPECT_NEAR(r.right, 8.5, 1e-5);
    EXPECT_EQ(r.shown, kTop);
  }
  DeleteFileA(cache.c_str());
  DeleteFileA(saved.c_str());
}

// The window opened over jobs saved with the preview turned by one, two or
// three quarter turns shows the cached preview turned so: the preview window
// lying across for an odd count, without scroll bars (the picture fits), the
// picture's top half (red) on the right, at the bottom or on the left, and
// the rulers turned with it.
TEST_F(MainWindowTest, OpensWithTheSavedQuarterTurns) {
  constexpr COLORREF kTop = RGB(200, 60, 60), kBottom = RGB(60, 60, 200);
  const std::string cache = data_ + "\\PrevImgC.dat";
  // quarter turns, preview window width and height (no bars), a point
  // showing the picture's top and one showing its bottom
  const struct {
    int turns, width, height;
    POINT top, bottom;
  } cases[] = {{1, 352, 256, {300, 128}, {50, 128}}, {2, 256, 352, {128, 300}, {128, 50}},
               {3, 352, 256, {50, 128}, {300, 128}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.turns);
    panel::CommonInfoRecord common = panelgen::DefaultCommon();
    common.quarterTurns = static_cast<std::uint16_t>(c.turns);
    const panel::JobRecord job = panelgen::DefaultJob();
    const auto* jobBytes = reinterpret_cast<const std::uint8_t*>(&job);
    OleStreamFiles files;
    ASSERT_EQ(panelgen::WriteStreams(files, data_ + "\\classic.csf",
                                     {{kCommonStream, CommonInfoBytes(common, 0)},
                                      {JobStreamName(0), std::vector<std::uint8_t>(jobBytes, jobBytes + sizeof(job))}}),
              0);
    WriteCache(cache, 255, 351, kTop, kBottom);
    PanelApp& app = App();
    PanelLayouts parts;
    TestWindow w(app, 0, parts);
    RECT placed = {}, ruler = {};
    std::vector<std::string> wrong;
    Run(w, {[&] {
      HWND preview = GetDlgItem(w.Handle(), IDC_PREVIEW);
      GetClientRect(preview, &placed);
      GetClientRect(GetDlgItem(w.Handle(), IDC_RULER_HORIZONTAL), &ruler);
      const std::string shot = Screenshot(w.Handle(), "scanpanel_opened_turned_" + std::to_string(c.turns) + ".bmp",
                                          MainWindowRules(w.Handle()));
      wrong = PreviewShows(shot, w.Handle(), preview, {{c.top, kTop}, {c.bottom, kBottom}});
    }});
    EXPECT_EQ(app.Context()->Common().quarterTurns, c.turns);
    EXPECT_EQ(placed.right, c.width);
    EXPECT_EQ(placed.bottom, c.height);
    // The ruler made horizontal lies along the preview's left side after an
    // odd count.
    EXPECT_EQ(c.turns % 2 ? ruler.bottom : ruler.right, c.turns % 2 ? c.height : c.width);
    EXPECT_EQ(c.turns % 2 ? ruler.right : ruler.bottom, 18);
    EXPECT_EQ(wrong, std::vector<std::string>());
  }
  DeleteFileA(cache.c_str());
}

TEST_F(MainWindowTest, SkinButtonsHoverInsideTheirShapeAndHelpIsACall) {
  PanelApp& app = App();
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  COLORREF normal = 0, hover = 0, away = 0;
  bool closeRound = false, escapeKept = false;
  testsupport::DebugCapture capture;
  Run(w, {[&] {
            HWND preview = Child(w, kButtonPreview);
            normal = WindowPixel(preview, 5, 15);
            SendMessageA(preview, WM_MOUSEMOVE, 0, MAKELPARAM(20, 15));
            UpdateWindow(preview);
            hover = WindowPixel(preview, 5, 15);
            Screenshot(w.Handle(), "scanpanel_hover.bmp", MainWindowRules(w.Handle()));
            SendMessageA(preview, WM_MOUSEMOVE, 0, MAKELPARAM(200, 200));
            UpdateWindow(preview);
            away = WindowPixel(preview, 5, 15);
            HRGN region = CreateRectRgn(0, 0, 0, 0);
            closeRound = GetWindowRgn(Child(w, kButtonClose), region) != ERROR && !PtInRegion(region, 0, 0) &&
                         PtInRegion(region, 10, 10);
            DeleteObject(region);
          },
          [&] { PickMenuItem(w, 3, kMenuContents); },
          [&] { PickMenuItem(w, 3, kMenuOnlineHelp); },
          // Escape pressed (the dialog's Cancel, with the key down) does not
          // close the panel.
          [&] { PressChord(GetFocus(), {VK_ESCAPE}); },
          [&] { escapeKept = IsWindow(w.Handle()) != FALSE; }});
  EXPECT_EQ(normal, RGB(255, 250, 230));
  EXPECT_EQ(hover, RGB(255, 230, 150));
  EXPECT_EQ(away, normal);
  EXPECT_TRUE(closeRound);
  EXPECT_TRUE(escapeKept);
  EXPECT_TRUE(capture.Contains("HtmlHelp: topic " + install_ + "\\Driver.chm")) << capture.Text();
  EXPECT_TRUE(capture.Contains("Launch: open https://support.example.com/scanner/")) << capture.Text();
}

int HelpCalls(const testsupport::DebugCapture& capture) {
  const std::string text = capture.Text();
  int n = 0;
  for (std::size_t at = text.find("HtmlHelp: topic"); at != std::string::npos; at = text.find("HtmlHelp: topic", at + 1))
    ++n;
  return n;
}

// Keys pressed with the focus in the toolbar or in a modal dialog: F1
// shows help, Shift+Alt+D the engine options.
TEST_F(MainWindowTest, ShortcutsWorkFromTheToolbarAndFromModalDialogs) {
  PanelApp& app = App();
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  testsupport::DebugCapture capture;
  int fromToolbar = 0, fromDialog = 0;
  bool optionsOpened = false;
  const auto resolutionEdit = [] { return GetDlgItem(FindWindowA(nullptr, "Preview Resolution"), IDC_PREVIEW_RESOLUTION); };
  Run(w, {[&] {
            HWND toolbar = w.Toolbar()->Window();
            HWND button = GetWindow(toolbar, GW_CHILD);
            Click(button);  // the focus, as a hand gives it
            PressChord(button, {VK_F1});
          },
          [&] {
            fromToolbar = HelpCalls(capture);
            PickMenuItem(w, 1, kMenuPreviewResolution);
          },
          [&] {
            HWND edit = resolutionEdit();
            ASSERT_NE(edit, nullptr);
            Click(edit);
            PressChord(edit, {VK_F1});
          },
          [&] {
            fromDialog = HelpCalls(capture) - fromToolbar;
            PressChord(resolutionEdit(), {VK_SHIFT, VK_MENU, 'D'});
          },
          [&] {
            HWND options = FindWindowA(nullptr, "DEBUG");
            optionsOpened = options != nullptr && IsWindowVisible(options);
            if (options) Click(GetDlgItem(options, IDCANCEL));
          },
          [&] {
            if (HWND d = FindWindowA(nullptr, "Preview Resolution")) Click(GetDlgItem(d, IDCANCEL));
          }});
  EXPECT_EQ(fromToolbar, 1);
  EXPECT_EQ(fromDialog, 1);
  EXPECT_TRUE(optionsOpened);
}

// Mirrored, the window still reads left to right: the status panes' texts,
// the resolution in its list, the area's size in its edits and the scale's
// labels show whole and unmirrored; the page covers the skin's pane.
TEST_F(MainWindowTest, HebrewMirrorsTheWindowAndItsTextsReadRight) {
  facts_.language = 0x040D;
  PanelApp& app = App();
  PanelLayouts parts;
  TestWindow w(app, 0, parts);
  LONG exStyle = 0, previewStyle = 0;
  struct Seen {
    const char* text;
    int id;  // the control it stands in (0: the status bar)
    COLORREF colour, background;
  };
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT), field = GetSysColor(COLOR_WINDOW);
  const Seen seen[] = {
      // text, control, text colour, background
      {"Press F1 for help", 0, GetSysColor(COLOR_BTNTEXT), RGB(248, 242, 213)},
      {"100%", 0, GetSysColor(COLOR_BTNTEXT), RGB(248, 242, 213)},
      {"300 dpi", IDC_JOB_RESOLUTION, ink, field},
      {"8.5000", IDC_JOB_WIDTH, ink, field},
      {"11.7000", IDC_JOB_HEIGHT, ink, field},
      {"25%", IDC_JOB_SCALE_LOW, ink, RGB(173, 207, 247)},
      {"800%", IDC_JOB_SCALE_HIGH, ink, RGB(173, 207, 247)},
  };
  std::vector<std::string> unread;
  Run(w, {[&] {
    exStyle = GetWindowLongA(w.Handle(), GWL_EXSTYLE);
    previewStyle = GetWindowLongA(w.Preview()->Window(), GWL_EXSTYLE);
    unread = MissesOnceShown(w.Handle(), "scanpanel_classic_rtl.bmp", MainWindowRules(w.Handle()), [&](const ShotPicture& shot) {
      std::vector<std::string> missed;
      for (const Seen& s : seen) {
        HWND control = s.id ? Descendant(w.Handle(), s.id) : w.StatusBar().Handle();
        if (!ShowsText(shot, RectInShot(control, w.Handle()), control, s.text, s.colour, s.background))
          missed.push_back(s.text);
      }
      return missed;
    });
    ExpectCoversPane(w.Handle(), w.ActivePage()->Window(), 467);
  }});
  EXPECT_TRUE(exStyle & WS_EX_LAYOUTRTL);
  EXPECT_FALSE(previewStyle & WS_EX_LAYOUTRTL);
  EXPECT_EQ(unread, std::vector<std::string>());
}

}  // namespace
}  // namespace panel::shell

namespace panel::shell {
namespace {

TEST_F(MainWindowTest, Menu468IsReadFromItsResourceAndDrawnByThePanel) {
  App();
  HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_MAIN_MENU), MAKEINTRESOURCEA(4));
  ASSERT_NE(found, nullptr);
  const auto* bytes = static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found)));
  std::vector<MenuTemplateItem> items;
  std::string error;
  ASSERT_TRUE(ParseMenuTemplate(bytes, SizeofResource(nullptr, found), &items, &error)) << error;
  ASSERT_EQ(items.size(), 4u);
  EXPECT_EQ(items[0].text, u"File");
  ASSERT_EQ(items[0].items.size(), 4u);
  EXPECT_EQ(items[0].items[0].id, kMenuLoad);
  EXPECT_TRUE(items[0].items[2].IsSeparator());
  ASSERT_EQ(items[2].items.size(), 5u);
  ASSERT_TRUE(items[2].items[4].IsPopup());
  EXPECT_EQ(items[2].items[4].items[2].id, kMenuFadedEnhanced);

  OwnerDrawMenu menu;
  ASSERT_TRUE(menu.LoadOwnerDrawMenu(IDR_MAIN_MENU));
  MENUITEMINFOA info = {};
  info.cbSize = sizeof(info);
  info.fMask = MIIM_FTYPE | MIIM_DATA;
  ASSERT_TRUE(GetMenuItemInfoA(menu.Handle(), 0, TRUE, &info));
  EXPECT_EQ(info.fType & MFT_OWNERDRAW, 0u);  // the top items are plain strings
  HMENU help = GetSubMenu(menu.Handle(), 3);
  ASSERT_TRUE(GetMenuItemInfoA(help, 0, TRUE, &info));
  const auto* contents = reinterpret_cast<const OwnerDrawItem*>(info.dwItemData);
  ASSERT_NE(contents, nullptr);
  const std::string text = contents->text;
  EXPECT_EQ(text.rfind("Contents ", 0), 0u) << text;  // padded up to the widest text
  EXPECT_EQ(text.substr(text.size() - 3), "\tF1");
  ASSERT_TRUE(GetMenuItemInfoA(help, 2, TRUE, &info));
  MEASUREITEMSTRUCT separator = {ODT_MENU, 0, 0, 77, 77, info.dwItemData};
  ASSERT_TRUE(OwnerDrawMenu::MeasureMenuItem(&separator));
  EXPECT_EQ(separator.itemWidth, 0u);
  EXPECT_EQ(static_cast<int>(separator.itemHeight), GetSystemMetrics(SM_CYMENU) / 2);
  // Removing by command reaches into the popups and keeps the rest.
  EXPECT_TRUE(menu.RemoveOwnerDrawItem(kMenuFadedStandard, MF_BYCOMMAND));
  HMENU holder = nullptr;
  int position = -1;
  EXPECT_FALSE(menu.FindCommandMenu(kMenuFadedStandard, &holder, &position));
  EXPECT_TRUE(menu.FindCommandMenu(kMenuFadedEnhanced, &holder, &position));
  EXPECT_EQ(position, 1);
}

}  // namespace
}  // namespace panel::shell
