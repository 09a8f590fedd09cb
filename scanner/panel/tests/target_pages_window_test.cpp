// The scan-to pages under Wine: each page made in a host dialog while the
// host holds the fixture catalog open (as the occasion page does), its
// list, its commit read back through TargetApp.dll, the save dialog's
// quality controls, and the wallpaper cycle through the registry.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "scanner/panel/core/job_areas.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/core/target_list.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/shell/save_dialog.h"
#include "scanner/panel/shell/target_app_pages.h"
#include "scanner/panel/shell/target_file_page.h"
#include "scanner/panel/shell/target_mail_page.h"
#include "scanner/panel/shell/target_printer_page.h"
#include "scanner/panel/shell/target_wallpaper_page.h"
#include "scanner/panel/tests/desktop_values.h"
#include "scanner/panel/tests/main_window_fixture.h"
#include "scanner/panel/tests/stand_in_printers.h"
#include "scanner/panel/tests/window_looks.h"
#include "platform/winspool/admin/spooladmin.h"
#include "scanner/targetapp/core/catalog.h"
#include "scanner/targetapp/shell/ole_files.h"
#include "scanner/targetapp/shell/windows_sources.h"
#include "tools/targetgen/targetgen.h"
#include "shared/win/proc_lookup.h"

namespace panel::shell {
namespace {

using panel_test::DesktopValues;

// A dialog that holds one page, as the occasion page does, and keeps what
// the page sends up.
class PageHost : public qui::Dialog {
 public:
  explicit PageHost(TargetPage& page, std::string catalog) : qui::Dialog(9990), page_(page), catalog_(catalog) {}
  std::vector<std::pair<UINT, WPARAM>> received;
  std::map<WPARAM, LPARAM> values;
  bool made = false;

 protected:
  BOOL OnInitDialog() override {
    CatalogSession session(*TheApp()->Context(), catalog_);
    UseMainWindowScaling();  // the page at the size it has in the window
    made = session.Open() && page_.Create(Handle());
    if (made) ShowWindow(page_.Handle(), SW_SHOW);
    return TRUE;
  }
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= kPageCommandMessage && message <= kPageHintMessage) {
      received.push_back({message, wParam});
      values[wParam] = lParam;
      return 1;
    }
    return qui::Dialog::WindowProc(message, wParam, lParam);
  }

 private:
  TargetPage& page_;
  std::string catalog_;
};

std::vector<std::string> ComboTexts(HWND combo) {
  std::vector<std::string> texts;
  const auto count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count; ++i) {
    char text[300] = {};
    SendMessageA(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    texts.push_back(text);
  }
  return texts;
}

struct FixedMailKey : MailClientKey {
  bool ReadDefault(const std::string& subkey, std::string* value) override {
    *value = subkey == "Software\\clients\\mail" ? "Courier" : "\"C:\\Courier\\COURIER.EXE\" /m";
    return true;
  }
};

struct FixedPrinters : PrinterSource {
  bool DefaultPrinter(std::string* name) override {
    *name = "Photo Jet";
    return true;
  }
  std::vector<std::string> Printers() override { return {"Office Fax", "Laser", "Photo Jet"}; }
  bool PrinterDevMode(const std::string&, std::vector<std::uint8_t>* devmode) override {
    devmode->assign(8, 7);
    return true;
  }
  bool Resolution(const std::string& name, const std::vector<std::uint8_t>&, int* x, int* y) override {
    *x = name == "Photo Jet" ? 1200 : 300;
    *y = 600;
    return true;
  }
  bool Page(const std::string&, const std::vector<std::uint8_t>&, PrinterPage* page) override {
    *page = {1200, 600, 203, 289};
    return true;
  }
};

// A page's picture that must show the controls `ids`.
testsupport::ShotRules Shown(std::initializer_list<int> ids) {
  testsupport::ShotRules rules;
  rules.shown = ids;
  return rules;
}

// The wallpaper page's: its size and style and its picture of the desktop,
// drawn.
testsupport::ShotRules WallpaperPicture() {
  testsupport::ShotRules rules = Shown({IDC_TARGET_WALLPAPER_SIZE, IDC_TARGET_WALLPAPER_STYLE});
  rules.detailed = {IDC_TARGET_WALLPAPER_PICTURE};
  return rules;
}

class TargetPagesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // A folder of this test's own: a scanner host left running by another
    // test of this prefix may still hold the data folder's catalog open.
    const std::string folder = data_ + "\\TargetPagesTest";
    CreateDirectoryA(folder.c_str(), nullptr);
    catalog_ = folder + "\\InTargetApp.dat";
    ASSERT_TRUE(WriteInstalledCatalog(catalog_));
    App();
  }
  // Runs the page in a host; `steps` run while it shows, after its picture
  // (none where `shot` is empty), checked for what `rules` add. What the
  // page sent up.
  std::vector<std::pair<UINT, WPARAM>> RunPage(TargetPage& page, const std::string& shot,
                                               const testsupport::ShotRules& rules,
                                               std::vector<std::function<void()>> steps,
                                               const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    PageHost host(page, catalog_);
    steps.insert(steps.begin(), [&] {
      ASSERT_TRUE(host.made);
      if (shot.empty()) return;
      // Painted now, so the picture shows the page and not the host behind it.
      RedrawWindow(host.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Screenshot(host.Handle(), shot, rules);
    });
    RunModal(host, std::move(steps), nullptr, file, line);
    values_ = host.values;
    return host.received;
  }
  std::vector<std::pair<UINT, WPARAM>> RunPage(TargetPage& page, const std::string& shot,
                                               std::vector<std::function<void()>> steps,
                                               const testsupport::ShotRules& rules,
                                               const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    return RunPage(page, shot, rules, std::move(steps), file, line);
  }
  // Job 0's record and extra data read through TargetApp.dll.
  bool ReadJob0(AppBaseInfo* record, std::vector<std::uint8_t>* extra) {
    HMODULE dll = LoadLibraryA((install_ + "\\TargetApp.dll").c_str());
    if (dll == nullptr) return false;
    auto make = qwin::ProcAddress<targetapp::api::PFN_NewTargetApp>(dll, "NewTargetApp");
    auto open = qwin::ProcAddress<targetapp::api::PFN_OpenApFile>(dll, "OpenApFile");
    auto info = qwin::ProcAddress<targetapp::api::PFN_Index2Info>(dll, "Index2Info");
    auto data = qwin::ProcAddress<targetapp::api::PFN_Index2ExtData>(dll, "Index2ExtData");
    auto release = qwin::ProcAddress<targetapp::api::PFN_FreeTargetApp>(dll, "FreeTargetApp");
    targetapp::api::Handle h = nullptr;
    bool ok = make && open && info && data && release && make(&h) == 0 && open(h, catalog_.c_str(), 0x10) == 0 &&
              info(h, 0, record) == 0;
    if (ok) {
      extra->assign(record->dwExtraSize, 0);
      ok = extra->empty() || data(h, 0, extra->data(), record->dwExtraSize) == 0;
    }
    if (h) release(&h);
    FreeLibrary(dll);
    return ok;
  }

  std::string catalog_;
  std::map<WPARAM, LPARAM> values_;
};

TEST_F(TargetPagesTest, ApplicationPageListsItsClassAndCommitsWithTheRecordsOwnExtraData) {
  AppTargetPage page;
  TheApp()->Context()->SetJobTarget(4152, -1, 1);
  const auto sent = RunPage(page, "scanpanel_target_application.bmp", Shown({IDC_TARGET_APPS}), {[&] {
                              HWND combo = GetDlgItem(page.Handle(), IDC_TARGET_APPS);
                              EXPECT_EQ(std::vector<std::string>({"Photo Studio", "Picture Board"}), ComboTexts(combo));
                              EXPECT_EQ(1, SendMessageA(combo, CB_GETCURSEL, 0, 0));
                              EXPECT_EQ(4152, page.QueryTargetId());
                              ASSERT_EQ(1, page.Commit(catalog_));
                              // Hovering the list sends its hint once.
                              SendMessageA(page.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(combo), 0);
                              SendMessageA(page.Handle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(combo), 0);
                            }});
  EXPECT_EQ((std::vector<std::pair<UINT, WPARAM>>{{kPageHintMessage, 9183}}), sent);
  AppBaseInfo job = {};
  std::vector<std::uint8_t> extra;
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ("Picture Board", job.szDisplayName);
  EXPECT_STREQ(".bmp", job.szExtension);
  EXPECT_EQ((std::vector<std::uint8_t>{'b', 'o', 'a', 'r', 'd', 0}), extra);
}

TEST_F(TargetPagesTest, OcrOfficeAndMailPagesListTheirClasses) {
  OcrTargetPage ocr;
  RunPage(ocr, "scanpanel_target_ocr.bmp", Shown({IDC_TARGET_OCR_PROGRAMS}), {[&] {
            HWND combo = GetDlgItem(ocr.Handle(), IDC_TARGET_OCR_PROGRAMS);
            // Compound files list a storage's elements shorter names first.
            EXPECT_EQ(std::vector<std::string>({"Letter Lens", "Glyph Reader", "Han Text OCR"}), ComboTexts(combo));
            EXPECT_EQ(4108, ocr.QueryTargetId());
            ASSERT_EQ(1, ocr.Commit(catalog_));
          }});
  AppBaseInfo job = {};
  std::vector<std::uint8_t> extra;
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ("Letter Lens", job.szDisplayName);

  OfficeTargetPage office;
  RunPage(
      office, "scanpanel_target_office.bmp", Shown({IDC_TARGET_OFFICE_APPS}), {[&] {
        EXPECT_EQ(std::vector<std::string>({"Grid Sheets", "Page Writer"}),
                  ComboTexts(GetDlgItem(office.Handle(), IDC_TARGET_OFFICE_APPS)));
        EXPECT_EQ(std::vector<std::string>({"Letter Lens", "Han Text OCR"}),
                  ComboTexts(GetDlgItem(office.Handle(), IDC_TARGET_OCR_ENGINES)));
        EXPECT_EQ(std::vector<std::string>({"TXT", "XLS"}), ComboTexts(GetDlgItem(office.Handle(), IDC_TARGET_FORMAT)));
        PickFromList(GetDlgItem(office.Handle(), IDC_TARGET_FORMAT), 1);
        ASSERT_EQ(1, office.Commit(catalog_));
      }});
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ("Grid Sheets", job.szDisplayName);
  EXPECT_STREQ(".xls", job.szExtension);
  ASSERT_EQ(sizeof(OcrEngineBlock), extra.size());
  EXPECT_EQ(4108, extra[0] | extra[1] << 8);

  FixedMailKey key;
  MailTargetPage mail(&key);
  RunPage(mail, "scanpanel_target_mail.bmp", Shown({IDC_TARGET_MAIL_PROGRAMS}), {[&] {
            EXPECT_EQ(std::vector<std::string>({"Pigeon Post", "Courier Mail"}),
                      ComboTexts(GetDlgItem(mail.Handle(), IDC_TARGET_MAIL_PROGRAMS)));
            EXPECT_EQ(1, SendMessageA(GetDlgItem(mail.Handle(), IDC_TARGET_MAIL_PROGRAMS), CB_GETCURSEL, 0, 0));
            EXPECT_EQ(std::vector<std::string>({"BMP", "JPG"}), ComboTexts(GetDlgItem(mail.Handle(), IDC_TARGET_FORMAT)));
            // A colon typed is refused when Tab takes the focus from the box,
            // with a message answered by a click.
            HWND attachment = GetDlgItem(mail.Handle(), IDC_TARGET_MAIL_ATTACHMENT);
            TypeText(attachment, "scan:1");
            {
              MessageBoxAnswers answers;
              TabTo(GetNextDlgTabItem(GetAncestor(attachment, GA_ROOT), attachment, FALSE));
              ASSERT_EQ(answers.Asked().size(), 1u);
              EXPECT_EQ(answers.Asked()[0].find("A filename cannot contain any of the following characters:"), 0u)
                  << answers.Asked()[0];
            }
            char text[64] = {};
            GetDlgItemTextA(mail.Handle(), IDC_TARGET_MAIL_ATTACHMENT, text, sizeof(text));
            EXPECT_STREQ("attach", text);
            SetDlgItemTextA(mail.Handle(), IDC_TARGET_MAIL_ATTACHMENT, "holiday_1");
            ASSERT_EQ(1, mail.Commit(catalog_));
          }});
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ("Courier Mail", job.szDisplayName);
  EXPECT_STREQ("holiday_1", job.szFileName);
  EXPECT_STREQ(".bmp", job.szExtension);
}

// The e-mail page's choices with the mouse and keys, each committed: JPG
// shows the quality slider (on the page's colour), whose keys set the
// quality shown and written; a
// mail program whose record asks for JPEG keeps it, one that does not
// brings BMP back and hides the slider; every job takes the program.
TEST_F(TargetPagesTest, MailProgramFormatAndQualityChosenReachTheCommit) {
  ScanContext& ctx = *TheApp()->Context();
  ASSERT_EQ(LoadJobFile(ctx, install_ + kDefaultJobFile, nullptr), 1);  // a colour job
  FixedMailKey key;
  MailTargetPage mail(&key);
  // what is done (a program or format entry clicked, or a key on the
  // slider: a step of its own and 5 more, a page of its own and 20 more),
  // the quality shown (none: hidden), and the target committed: program,
  // format (1 BMP, 8 JPEG), extension, quality
  const struct {
    int list;
    int entry;
    WPARAM key;
    const char* quality;
    const char* program;
    std::uint32_t format;
    const char* extension;
    int written;
  } steps[] = {
      {IDC_TARGET_FORMAT, 1, 0, "95 %", "Courier Mail", 8, ".jpg", 95},
      {IDC_TARGET_QUALITY_BAR, 0, VK_LEFT, "89 %", "Courier Mail", 8, ".jpg", 89},
      {IDC_TARGET_QUALITY_BAR, 0, VK_PRIOR, "50 %", "Courier Mail", 8, ".jpg", 50},
      {IDC_TARGET_QUALITY_BAR, 0, VK_END, "100 %", "Courier Mail", 8, ".jpg", 100},
      {IDC_TARGET_QUALITY_BAR, 0, VK_HOME, "1 %", "Courier Mail", 8, ".jpg", 1},
      {IDC_TARGET_MAIL_PROGRAMS, 0, 0, "1 %", "Pigeon Post", 8, ".jpg", 1},
      {IDC_TARGET_MAIL_PROGRAMS, 1, 0, nullptr, "Courier Mail", 1, ".bmp", 1},
      {IDC_TARGET_FORMAT, 1, 0, "1 %", "Courier Mail", 8, ".jpg", 1},
      {IDC_TARGET_FORMAT, 0, 0, nullptr, "Courier Mail", 1, ".bmp", 1},
  };
  std::vector<std::string> faults;
  COLORREF sliderCorner = 0;
  RunPage(mail, "", {}, {[&] {
            HWND p = mail.Handle();
            for (const auto& t : steps) {
              const std::string row = std::to_string(t.list) + " " + std::to_string(t.entry) + " " + std::to_string(t.key);
              HWND control = GetDlgItem(p, t.list);
              if (t.key == 0) {
                PickFromList(control, t.entry);
              } else {
                KeyOn(control, t.key);
              }
              char text[16] = {};
              GetDlgItemTextA(p, IDC_TARGET_QUALITY, text, sizeof(text));
              const bool shown = IsWindowVisible(GetDlgItem(p, IDC_TARGET_QUALITY_BAR)) != FALSE;
              if (t.quality != nullptr && (!shown || std::string(text) != t.quality))
                faults.push_back(row + ": the quality shows \"" + text + "\"" + (shown ? "" : ", hidden"));
              if (t.quality == nullptr && shown) faults.push_back(row + ": the quality shows");
              ASSERT_EQ(1, mail.Commit(catalog_));
              AppBaseInfo job = {};
              std::vector<std::uint8_t> extra;
              ASSERT_TRUE(ReadJob0(&job, &extra));
              if (std::string(job.szDisplayName) != t.program || job.dwOutputFormat != t.format ||
                  std::string(job.szExtension) != t.extension || job.wJpegQuality != t.written)
                faults.push_back(row + ": committed " + job.szDisplayName + " format " +
                                 std::to_string(job.dwOutputFormat) + " " + job.szExtension + " " +
                                 std::to_string(job.wJpegQuality));
              for (int i = 0; t.list == IDC_TARGET_MAIL_PROGRAMS && i < ctx.GetJobCount(); ++i)
                if (ctx.GetJobTarget(i) != job.wTargetId) faults.push_back(row + ": job " + std::to_string(i));
            }
            // JPG again: the slider and its quality in the picture.
            PickFromList(GetDlgItem(p, IDC_TARGET_FORMAT), 1);
            RedrawWindow(GetParent(p), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            const std::string shot = Screenshot(GetParent(p), "scanpanel_target_mail_jpeg.bmp",
                                                Shown({IDC_TARGET_FORMAT, IDC_TARGET_QUALITY_BAR, IDC_TARGET_QUALITY}));
            // The slider lies on the page's colour.
            ShotPicture picture;
            RECT bar, frame;
            GetWindowRect(GetDlgItem(p, IDC_TARGET_QUALITY_BAR), &bar);
            GetWindowRect(GetParent(p), &frame);
            if (ReadShot(shot, &picture)) sliderCorner = picture.At(bar.left + 1 - frame.left, bar.top + 1 - frame.top);
          }});
  EXPECT_EQ(faults, std::vector<std::string>());
  EXPECT_EQ(sliderCorner, RGB(173, 207, 247));
}

// The office page's application and text recognition engine picked with
// the mouse over a catalog whose table application saves XLS alone (which
// only the full engine makes): each commit's target id and extension, the
// engine in its extra data; with nothing to save the commit writes nothing.
TEST_F(TargetPagesTest, OfficeApplicationAndEngineChosenReachTheCommit) {
  {
    std::vector<targetgen::FixtureTarget> targets = targetgen::FixtureTargets();
    for (auto& t : targets)
      if (t.record.wTargetId == 4110) t.record.dwOfficeFormats = 0x800;
    DeleteFileA(catalog_.c_str());
    targetapp::shell::OleFiles files;
    targetapp::shell::WindowsSources sources;
    targetapp::AppCatalog catalog(files, sources);
    ASSERT_GE(catalog.OpenApFile(catalog_.c_str(), 0x1012), 0);
    ASSERT_EQ(targetgen::WriteTargets(catalog, targets), 0);
    catalog.CloseFile();
  }
  ScanContext& ctx = *TheApp()->Context();
  ASSERT_EQ(LoadJobFile(ctx, install_ + kDefaultJobFile, nullptr), 1);
  OfficeTargetPage office;
  // list clicked (0: none), entry, format entry clicked after (-1: none),
  // formats listed, then the committed name, extension, engine and id
  const struct {
    int list, entry, format;
    std::vector<std::string> formats;
    const char *name, *extension;
    int engine, id;
  } picks[] = {
      {0, 0, -1, {"XLS"}, "Grid Sheets", ".xls", 4108, 4110},
      {IDC_TARGET_OCR_ENGINES, 1, -1, {}, "Grid Sheets", ".xls", 4108, 4110},  // nothing new written
      {IDC_TARGET_OFFICE_APPS, 1, 1, {"TXT", "DOC"}, "Page Writer", ".doc", 4107, 4109},
      {IDC_TARGET_OCR_ENGINES, 0, 2, {"TXT", "DOC", "RTF"}, "Page Writer", ".rtf", 4108, 4109},
      {IDC_TARGET_OCR_ENGINES, 1, -1, {"TXT", "DOC"}, "Page Writer", ".txt", 4107, 4109},
  };
  std::vector<std::string> faults;
  RunPage(office, "", {}, {[&] {
            HWND p = office.Handle();
            for (const auto& k : picks) {
              const std::string row = std::string(k.name) + k.extension;
              if (k.list) PickFromList(GetDlgItem(p, k.list), k.entry);
              if (ComboTexts(GetDlgItem(p, IDC_TARGET_FORMAT)) != k.formats) faults.push_back(row + ": other formats");
              if (k.format >= 0) PickFromList(GetDlgItem(p, IDC_TARGET_FORMAT), k.format);
              if (office.QueryTargetId() != k.id) faults.push_back(row + ": target " + std::to_string(office.QueryTargetId()));
              ASSERT_EQ(1, office.Commit(catalog_));
              AppBaseInfo job = {};
              std::vector<std::uint8_t> extra;
              ASSERT_TRUE(ReadJob0(&job, &extra));
              const int engine = extra.size() >= 2 ? extra[0] | extra[1] << 8 : 0;
              if (std::string(job.szDisplayName) != k.name || std::string(job.szExtension) != k.extension ||
                  job.wTargetId != k.id || engine != k.engine)
                faults.push_back(row + ": committed " + job.szDisplayName + " " + job.szExtension + " " +
                                 std::to_string(job.wTargetId) + " " + std::to_string(engine));
              for (int i = 0; k.list == IDC_TARGET_OFFICE_APPS && i < ctx.GetJobCount(); ++i)
                if (ctx.GetJobTarget(i) != k.id) faults.push_back(row + ": job " + std::to_string(i));
            }
            RedrawWindow(GetParent(p), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            Screenshot(GetParent(p), "scanpanel_target_office_picked.bmp",
                       Shown({IDC_TARGET_OFFICE_APPS, IDC_TARGET_OCR_ENGINES, IDC_TARGET_FORMAT}));
          }});
  EXPECT_EQ(faults, std::vector<std::string>());
}

TEST_F(TargetPagesTest, FilePageCommitsTheDefaultPathAndStoresItsBlock) {
  FileTargetPage page;
  RunPage(page, "scanpanel_target_file.bmp", Shown({IDC_TARGET_FILE_PATHS, IDC_TARGET_FILE_BROWSE}), {[&] {
            const auto paths = ComboTexts(GetDlgItem(page.Handle(), IDC_TARGET_FILE_PATHS));
            ASSERT_EQ(1u, paths.size());
            EXPECT_NE(std::string::npos, paths[0].find("\\My Pictures\\Scan Pictures\\Image.bmp"));
            EXPECT_EQ(4000, page.QueryTargetId());
            ASSERT_EQ(1, page.Commit(catalog_));
          }});
  AppBaseInfo job = {};
  std::vector<std::uint8_t> extra;
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ("Save as File", job.szDisplayName);
  EXPECT_STREQ("Image", job.szFileName);
  EXPECT_STREQ(".bmp", job.szExtension);
  EXPECT_EQ(95, +job.wJpegQuality);
  ASSERT_EQ(sizeof(RecentPathBlock), extra.size());
  RecentPathBlock block;
  std::memcpy(&block, extra.data(), sizeof(block));
  EXPECT_EQ(1, +block.count);
}

// Keys as the user presses them on a control of `window`, given the focus
// by Tab.
void Key(HWND window, int id, WPARAM key) { KeyOn(GetDlgItem(window, id), key); }

// The first visible dialog of this thread other than `besides`.
HWND OtherDialog(HWND besides) {
  struct Find {
    HWND besides, found;
  } find = {besides, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM data) -> BOOL {
        Find& f = *reinterpret_cast<Find*>(data);
        char name[16] = {};
        GetClassNameA(window, name, sizeof(name));
        if (window == f.besides || !IsWindowVisible(window) || std::strcmp(name, "#32770") != 0) return TRUE;
        f.found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// Runs `act` on the dialog that `open` brings up (other than `besides`),
// from a timer that waits for it to show.
std::function<void(HWND)> gOnDialog;
HWND gBesides = nullptr;
void CALLBACK WaitForDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND dialog = OtherDialog(gBesides);
  if (dialog == nullptr || !IsWindowEnabled(dialog)) return;
  KillTimer(nullptr, id);
  std::function<void(HWND)> act = std::move(gOnDialog);
  gOnDialog = nullptr;
  if (act) act(dialog);
}
void OnDialog(HWND besides, const std::function<void()>& open, std::function<void(HWND)> act) {
  gOnDialog = std::move(act);
  gBesides = besides;
  SetTimer(nullptr, 0, 100, &WaitForDialog);
  open();
}

// The window of that id and class inside `window`, however deep.
HWND Descendant(HWND window, int id, const char* kind) {
  struct Find {
    int id;
    const char* kind;
    HWND found;
  } find = {id, kind, nullptr};
  EnumChildWindows(
      window,
      [](HWND child, LPARAM data) -> BOOL {
        Find& f = *reinterpret_cast<Find*>(data);
        char name[32] = {};
        GetClassNameA(child, name, sizeof(name));
        if (GetDlgCtrlID(child) != f.id || lstrcmpiA(name, f.kind) != 0) return TRUE;
        f.found = child;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&find));
  return find.found;
}

// "..." opens the save dialog, a name is typed into it and a type chosen
// there; the new path joins the list, chosen; the list's entries are then
// chosen by keys. Each commit is read back as job 0's target.
TEST_F(TargetPagesTest, FilePageBrowseTypesIntoTheSaveDialogAndPathsChosenByKeys) {
  ASSERT_EQ(LoadJobFile(*TheApp()->Context(), install_ + kDefaultJobFile, nullptr), 1);  // a colour job
  FileTargetPage page;
  const std::string typed = data_ + "\\TargetPagesTest\\typed scan";
  DeleteFileA((typed + ".tif").c_str());
  // key on the path list (0: none), entry chosen, name and extension committed
  const struct {
    WPARAM key;
    int entry;
    const char *name, *extension;
  } picks[] = {{0, 1, "typed scan", ".tif"}, {VK_UP, 0, "Image", ".bmp"}, {VK_END, 1, "typed scan", ".tif"}};
  std::string caption, folderPath;
  testsupport::ShotRules fileRules;
  fileRules.shown = {IDC_TARGET_FILE_PATHS, IDC_TARGET_FILE_BROWSE};
  RunPage(page, "scanpanel_target_file_browse.bmp", {[&] {
    HWND p = page.Handle();
    HWND host = GetParent(p);
    OnDialog(host, [&] { Click(GetDlgItem(p, IDC_TARGET_FILE_BROWSE)); },
             [&](HWND box) {
               char text[64] = {};
               GetWindowTextA(box, text, sizeof(text));
               caption = text;
               // The name field: an edit inside the combo inside the extended combo.
               HWND edit = Descendant(box, 1148, "Edit");
               if (edit == nullptr) {
                 ADD_FAILURE() << "the save dialog shows no name field";
                 Click(GetDlgItem(box, IDCANCEL));
                 return;
               }
               TypeText(edit, typed);
               // The type list dropped, one down (BMP to TIF), taken with Enter.
               HWND types = GetDlgItem(box, 1136);
               for (WPARAM key : {VK_F4, VK_DOWN, VK_RETURN}) Key(box, 1136, key);
               char type[64] = {};
               SendMessageA(types, CB_GETLBTEXT, static_cast<WPARAM>(SendMessageA(types, CB_GETCURSEL, 0, 0)),
                            reinterpret_cast<LPARAM>(type));
               EXPECT_STREQ(type, "TIF(*.tif)");
               testsupport::ShotRules rules;
               rules.shown = {1136, IDOK, IDCANCEL};
               Screenshot(box, "scanpanel_target_file_save_dialog.bmp", rules);
               Click(GetDlgItem(box, IDOK));
             });
    HWND paths = GetDlgItem(p, IDC_TARGET_FILE_PATHS);
    for (const auto& k : picks) {
      SCOPED_TRACE(k.entry);
      if (k.key) Key(p, IDC_TARGET_FILE_PATHS, k.key);
      EXPECT_EQ(SendMessageA(paths, CB_GETCURSEL, 0, 0), k.entry);
      ASSERT_EQ(1, page.Commit(catalog_));
      AppBaseInfo job = {};
      std::vector<std::uint8_t> extra;
      ASSERT_TRUE(ReadJob0(&job, &extra));
      EXPECT_STREQ(k.name, job.szFileName);
      EXPECT_STREQ(k.extension, job.szExtension);
    }
    const auto texts = ComboTexts(paths);
    ASSERT_EQ(2u, texts.size());
    EXPECT_EQ(typed + ".tif", texts[1]);
    // "..." choosing a path the list holds, selected or not: the list and
    // its selection stay, the selected path's tooltip with them. The key
    // before the dialog, the type taken there (keys on its type list), and
    // the entry selected after.
    const struct {
      WPARAM key;
      std::vector<WPARAM> typeKeys;
      int entry;
    } again[] = {{0, {}, 1}, {VK_HOME, {VK_F4, VK_DOWN, VK_RETURN}, 0}};
    for (const auto& a : again) {
      SCOPED_TRACE(a.entry);
      if (a.key) Key(p, IDC_TARGET_FILE_PATHS, a.key);
      OnDialog(host, [&] { Click(GetDlgItem(p, IDC_TARGET_FILE_BROWSE)); },
               [&](HWND box) {
                 TypeText(FileNameField(box), typed);
                 for (WPARAM key : a.typeKeys) Key(box, 1136, key);
                 Click(GetDlgItem(box, IDOK));
               });
      EXPECT_EQ(ComboTexts(paths), texts);
      EXPECT_EQ(SendMessageA(paths, CB_GETCURSEL, 0, 0), a.entry);
      EXPECT_EQ(page.ToolTip().TipText(paths), texts[a.entry]);
    }
  }}, fileRules);
  EXPECT_EQ(caption, "Save As");
}

// The default printer chosen and committed; then the other one picked with
// the mouse: its resolution reported (the larger of its two), its name the
// list's tooltip, and the printer the commit writes.
TEST_F(TargetPagesTest, PrinterPageLeavesOutFaxPrintersAndReportsTheResolution) {
  FixedPrinters printers;
  PrinterTargetPage page(&printers);
  AppBaseInfo job = {};
  std::vector<std::uint8_t> extra;
  std::string first, tip;
  RunPage(page, "scanpanel_target_printer.bmp", Shown({IDC_TARGET_PRINTERS, IDC_TARGET_PRINTER_SETUP}),
          {[&] {
             EXPECT_EQ(std::vector<std::string>({"Laser", "Photo Jet"}),
                       ComboTexts(GetDlgItem(page.Handle(), IDC_TARGET_PRINTERS)));
             EXPECT_EQ(1, SendMessageA(GetDlgItem(page.Handle(), IDC_TARGET_PRINTERS), CB_GETCURSEL, 0, 0));
             EXPECT_NE(nullptr, GetDlgItem(page.Handle(), IDC_TARGET_PRINTER_SETUP));
             ASSERT_EQ(1, page.Commit(catalog_));
             ASSERT_TRUE(ReadJob0(&job, &extra));
             first = job.szExePath;
           },
           [&] {
             HWND list = GetDlgItem(page.Handle(), IDC_TARGET_PRINTERS);
             PickFromList(list, 0);
             tip = page.ToolTip().TipText(list);
             ASSERT_EQ(1, page.Commit(catalog_));
           }});
  EXPECT_EQ("Photo Jet", first);
  EXPECT_EQ(600, values_[kPrinterResolutionCode]);  // Laser: 300 x 600
  EXPECT_EQ("Laser", tip);
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ("Laser", job.szExePath);
  EXPECT_EQ(std::vector<std::uint8_t>(8, 7), extra);
}

// The printer settings dialog "Printer Setup" opened, found by its caption.
HWND SettingsDialog(const char* printer) {
  return FindWindowA(nullptr, (std::string(printer) + " Document Properties").c_str());
}

// The printers of the spooler (the stand-in, as on a system with printers):
// the fax printer left out, the default one chosen; "Printer Setup" opens
// the chosen printer's settings, and what the user sets there with OK the
// page keeps for that printer (the dialog shows it again) and reports the
// resolution anew; Cancel keeps and reports nothing. The printers' own
// records stay as they were. Wine's GDI makes no information context for
// these printers: the resolution is the 600 dpi that stands for none.
TEST_F(TargetPagesTest, PrinterPageListsTheSpoolersPrintersAndOpensTheChosenOnesSettings) {
  ASSERT_TRUE(panel_test::AddStandInPrinters()) << GetLastError();
  PrinterTargetPage page;
  std::vector<std::string> listed;
  int selected = -1, orientation[2] = {}, copies[2] = {};
  std::string shown;
  bool landscapeShown = false, cancelledGone = false;
  std::vector<std::pair<UINT, WPARAM>> sent;
  HWND dialog = nullptr;
  const auto held = [&](int at) {
    const std::vector<std::uint8_t>& dm = page.Model().DevMode();
    if (dm.size() < sizeof(DEVMODEA)) return;
    DEVMODEA copy;
    std::memcpy(&copy, dm.data(), sizeof(copy));
    orientation[at] = copy.dmOrientation;
    copies[at] = copy.dmCopies;
  };
  sent = RunPage(
      page, "scanpanel_target_printer_spooler.bmp", Shown({IDC_TARGET_PRINTERS}),
      {[&] {
         listed = ComboTexts(GetDlgItem(page.Handle(), IDC_TARGET_PRINTERS));
         selected = static_cast<int>(SendMessageA(GetDlgItem(page.Handle(), IDC_TARGET_PRINTERS), CB_GETCURSEL, 0, 0));
         EXPECT_EQ(4002, page.QueryTargetId());
         PostClick(GetDlgItem(page.Handle(), IDC_TARGET_PRINTER_SETUP));
       },
       [&] {
         dialog = SettingsDialog("TX6200");
         ASSERT_NE(nullptr, dialog);
         char text[100] = {};
         GetDlgItemTextA(dialog, 100, text, sizeof(text));
         shown = text;
         testsupport::ShotRules rules;
         rules.shown = {102, 103, 105, IDOK, IDCANCEL};
         Screenshot(dialog, "scanpanel_target_printer_setup.bmp", rules);
         Click(GetDlgItem(dialog, 103));  // Landscape
         SetDlgItemTextA(dialog, 105, "2");                  // copies
         Click(GetDlgItem(dialog, IDOK));
       },
       [&] {
         held(0);
         PostClick(GetDlgItem(page.Handle(), IDC_TARGET_PRINTER_SETUP));
       },
       [&] {
         dialog = SettingsDialog("TX6200");
         ASSERT_NE(nullptr, dialog);
         landscapeShown = IsDlgButtonChecked(dialog, 103) == BST_CHECKED;
         Click(GetDlgItem(dialog, 102));  // Portrait
         SetDlgItemTextA(dialog, 105, "7");
         Click(GetDlgItem(dialog, IDCANCEL));
       },
       [&] {
         cancelledGone = SettingsDialog("TX6200") == nullptr;
         held(1);
       }});
  EXPECT_EQ(std::vector<std::string>({"Draft Laser", "TX6200"}), listed);
  EXPECT_EQ(1, selected);
  EXPECT_EQ("Printer: TX6200", shown);
  // Code 92 after the list was filled and after the OK, not after Cancel.
  EXPECT_EQ(2, std::count(sent.begin(), sent.end(), std::pair<UINT, WPARAM>(kPageCommandMessage, kPrinterResolutionCode)));
  EXPECT_EQ(600, values_[kPrinterResolutionCode]);
  EXPECT_EQ(DMORIENT_LANDSCAPE, orientation[0]);
  EXPECT_EQ(2, copies[0]);
  EXPECT_TRUE(landscapeShown);
  EXPECT_TRUE(cancelledGone);
  EXPECT_EQ(DMORIENT_LANDSCAPE, orientation[1]);
  EXPECT_EQ(2, copies[1]);
  // The printer's own record is not the page's to change.
  char* const name = const_cast<char*>("TX6200");
  const LONG size = DocumentPropertiesA(nullptr, nullptr, name, nullptr, nullptr, 0);
  ASSERT_GE(size, static_cast<LONG>(sizeof(DEVMODEA)));
  std::vector<std::uint8_t> own(static_cast<std::size_t>(size));
  auto* dm = reinterpret_cast<DEVMODEA*>(own.data());
  ASSERT_EQ(IDOK, DocumentPropertiesA(nullptr, nullptr, name, dm, nullptr, DM_OUT_BUFFER));
  EXPECT_NE(DMORIENT_LANDSCAPE, dm->dmOrientation);
  EXPECT_TRUE(spooladmin::Reset());
}

TEST_F(TargetPagesTest, WallpaperPageAppliesAndRestoresThroughTheRegistry) {
  DesktopValues keep;
  const std::string old = data_ + "\\old_wallpaper.bmp", scanned = data_ + "\\scan_wallpaper.bmp";
  for (const std::string& file : {old, scanned}) {
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, h);
    CloseHandle(h);
  }
  DesktopValues::Write("Wallpaper", old);
  DesktopValues::Write("TileWallpaper", "1");
  WallpaperTargetPage page;
  RunPage(page, "scanpanel_target_wallpaper.bmp", WallpaperPicture(), {[&] {
            EXPECT_EQ(9, SendMessageA(GetDlgItem(page.Handle(), IDC_TARGET_WALLPAPER_SIZE), CB_GETCOUNT, 0, 0));
            EXPECT_EQ(2,
                      SendMessageA(GetDlgItem(page.Handle(), IDC_TARGET_WALLPAPER_STYLE), CB_GETCURSEL, 0, 0));  // tile
            EXPECT_EQ(4300, page.QueryTargetId());
            ASSERT_EQ(1, page.Commit(catalog_));
            // The host program sets the scan as the wallpaper, then the
            // parent passes code 64 on.
            DesktopValues::Write("Wallpaper", scanned);
            DesktopValues::Write("TileWallpaper", "0");
            SendMessageA(page.Handle(), kPageCommandMessage, kWallpaperScannedCode, 0);
            EXPECT_TRUE(IsWindowEnabled(GetDlgItem(page.Handle(), IDC_TARGET_WALLPAPER_RESTORE)));
            Click(GetDlgItem(page.Handle(), IDC_TARGET_WALLPAPER_RESTORE));
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(page.Handle(), IDC_TARGET_WALLPAPER_RESTORE)));
            EXPECT_EQ("1", DesktopValues::Read("TileWallpaper").second);
            EXPECT_EQ(old, DesktopValues::Read("Wallpaper").second);
          }});
  AppBaseInfo job = {};
  std::vector<std::uint8_t> extra;
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ("Wallpaper", job.szDisplayName);
  ASSERT_EQ(sizeof(WallpaperOptions), extra.size());
  EXPECT_EQ(1, extra[0]);  // the tile style in place at the start
  for (const std::string& file : {old, scanned}) DeleteFileA(file.c_str());
}

// The application and text recognition lists worked by keys: each entry
// chosen is the target the commit writes.
TEST_F(TargetPagesTest, ApplicationAndOcrListsChosenByKeys) {
  AppTargetPage apps;
  OcrTargetPage ocr;
  // page, its list, key pressed, display name committed
  const struct {
    TargetPage* page;
    int list;
    WPARAM key;
    const char* committed;
  } keys[] = {
      {&apps, IDC_TARGET_APPS, VK_UP, "Photo Studio"},        {&apps, IDC_TARGET_APPS, VK_END, "Picture Board"},
      {&apps, IDC_TARGET_APPS, VK_HOME, "Photo Studio"},      {&ocr, IDC_TARGET_OCR_PROGRAMS, VK_DOWN, "Glyph Reader"},
      {&ocr, IDC_TARGET_OCR_PROGRAMS, VK_END, "Han Text OCR"}, {&ocr, IDC_TARGET_OCR_PROGRAMS, VK_HOME, "Letter Lens"},
  };
  TheApp()->Context()->SetJobTarget(4152, -1, 1);
  for (TargetPage* page : {static_cast<TargetPage*>(&apps), static_cast<TargetPage*>(&ocr)}) {
    testsupport::ShotRules listRules;
    listRules.shown = {page == &apps ? IDC_TARGET_APPS : IDC_TARGET_OCR_PROGRAMS};
    RunPage(*page, page == &apps ? "scanpanel_target_application_keys.bmp" : "scanpanel_target_ocr_keys.bmp", {[&] {
              for (const auto& k : keys) {
                if (k.page != page) continue;
                SCOPED_TRACE(k.committed);
                Key(page->Handle(), k.list, k.key);
                ASSERT_EQ(1, page->Commit(catalog_));
                AppBaseInfo job = {};
                std::vector<std::uint8_t> extra;
                ASSERT_TRUE(ReadJob0(&job, &extra));
                EXPECT_STREQ(k.committed, job.szDisplayName);
                EXPECT_EQ(page->QueryTargetId(), +job.wTargetId);
              }
            }},
            listRules);
  }
}

// The wallpaper page's size and style chosen by keys: every job's
// resolution makes a 4 x 3 inch area that many pixels, the style reaches
// the committed options; the file type list stays empty (BMP).
TEST_F(TargetPagesTest, WallpaperSizeAndStyleChosenByKeys) {
  DesktopValues keep;
  const std::string old = data_ + "\\old_wallpaper.bmp";
  HANDLE h = CreateFileA(old.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  CloseHandle(h);
  DesktopValues::Write("Wallpaper", old);
  DesktopValues::Write("TileWallpaper", "0");
  DesktopValues::Write("WallpaperStyle", "2");
  ScanContext& ctx = *TheApp()->Context();
  ASSERT_EQ(LoadJobFile(ctx, install_ + kDefaultJobFile, nullptr), 1);
  ctx.SetPreviewResolution(30);
  ctx.previewImage.width = static_cast<std::int32_t>(ctx.GetBedWidth() * 30);
  ctx.previewImage.height = static_cast<std::int32_t>(ctx.GetBedHeight() * 30);
  const double whole[5] = {0, 0, ctx.GetBedWidth(), ctx.GetBedHeight(), 0};
  std::copy(whole, whole + 5, ctx.previewArea);
  ASSERT_EQ(SetJobArea(ctx, 1, 1, 5, 4, 0, -1), 1);
  ASSERT_EQ(ctx.AppendJob(ctx.Job(0)), 1);
  WallpaperTargetPage page;
  // key on the size list, entry, resolution of every job
  const struct {
    WPARAM key;
    int entry, x, y;
  } sizes[] = {{VK_UP, 7, 256, 256}, {VK_UP, 6, 200, 200}, {VK_HOME, 0, 50, 50}, {VK_END, 8, 320, 341}};
  // key on the style list, entry, style committed
  const struct {
    WPARAM key;
    int entry, style;
  } styles[] = {{VK_DOWN, 1, 0}, {VK_END, 2, 1}, {VK_HOME, 0, 2}};
  std::vector<std::string> seen;
  RunPage(page, "scanpanel_target_wallpaper_keys.bmp", {[&] {
            HWND p = page.Handle();
            EXPECT_EQ(8, SendDlgItemMessageA(p, IDC_TARGET_WALLPAPER_SIZE, CB_GETCURSEL, 0, 0));  // the screen's
            for (const auto& z : sizes) {
              SCOPED_TRACE(z.entry);
              Key(p, IDC_TARGET_WALLPAPER_SIZE, z.key);
              EXPECT_EQ(z.entry, SendDlgItemMessageA(p, IDC_TARGET_WALLPAPER_SIZE, CB_GETCURSEL, 0, 0));
              for (int i = 0; i < ctx.GetJobCount(); ++i)
                EXPECT_EQ(static_cast<std::uint32_t>(z.x | z.y << 16), ctx.GetJobResolution(i)) << "job " << i;
            }
            for (const auto& y : styles) {
              SCOPED_TRACE(y.entry);
              Key(p, IDC_TARGET_WALLPAPER_STYLE, y.key);
              EXPECT_EQ(y.entry, SendDlgItemMessageA(p, IDC_TARGET_WALLPAPER_STYLE, CB_GETCURSEL, 0, 0));
              ASSERT_EQ(1, page.Commit(catalog_));
              AppBaseInfo job = {};
              std::vector<std::uint8_t> extra;
              ASSERT_TRUE(ReadJob0(&job, &extra));
              ASSERT_EQ(sizeof(WallpaperOptions), extra.size());
              EXPECT_EQ(y.style, extra[0]);
              EXPECT_STREQ(".bmp", job.szExtension);
            }
            // No format to choose: the list is empty, and hidden from the hand.
            EXPECT_EQ(0, SendDlgItemMessageA(p, IDC_TARGET_FORMAT, CB_GETCOUNT, 0, 0));
            EXPECT_FALSE(IsWindowVisible(GetDlgItem(p, IDC_TARGET_FORMAT)));
          }},
          WallpaperPicture());
  EXPECT_EQ(1, values_[84]);  // each size told the parent, with 1
  DeleteFileA(old.c_str());
}

// A desktop whose settings cannot be read: the wallpaper page closes itself.
struct LockedDesktop : DesktopSettings {
  bool WebDesktop() override { return false; }
  bool ActiveDesktopWallpaper(std::string*) override { return false; }
  bool ApplyActiveDesktop(const std::string&, std::uint32_t) override { return false; }
  bool OpenDesktopKey() override { return false; }
  bool ReadDesktopValue(const char*, std::size_t, std::string*) override { return false; }
  bool WriteDesktopValue(const char*, const std::string&) override { return false; }
  void CloseDesktopKey() override {}
  bool SetDeskWallpaper(const std::string&) override { return false; }
  bool FileExists(const std::string&) override { return false; }
};

TEST_F(TargetPagesTest, WallpaperPageWithoutReadableSettingsClosesItself) {
  LockedDesktop desktop;
  WallpaperTargetPage page(&desktop);
  // No picture: the host shows nothing of its own once the page is gone.
  RunPage(page, "", {}, {[&] { EXPECT_FALSE(IsWindow(page.Handle())); }});
}

// The save dialog run from a timer: the quality controls show only for the
// JPEG type; the quality slider worked by keys (each key's value shown, and
// the slider's page size).
CFileDialogEx* gRunning = nullptr;
bool gShownForJpeg = false, gHiddenForBmp = false;
const WPARAM kSliderKeys[] = {VK_END, VK_LEFT, VK_HOME, VK_RIGHT, VK_RIGHT, VK_PRIOR, VK_NEXT};
std::vector<std::string> gSliderShown;
int gSliderPage = 0;

void CALLBACK InspectSaveDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND child = gRunning->Child();
  if (child == nullptr) return;
  KillTimer(nullptr, id);
  HWND box = GetParent(child);
  char value[16] = {};
  GetDlgItemTextA(child, IDC_SAVE_QUALITY, value, sizeof(value));
  gShownForJpeg = IsWindowVisible(GetDlgItem(child, IDC_SAVE_QUALITY_BAR)) && std::string(value) == "40";
  testsupport::ShotRules rules;
  rules.shown = {IDC_SAVE_QUALITY_BAR, IDC_SAVE_QUALITY};
  CheckedScreenshot(box, "scanpanel_save_dialog.bmp", rules);
  HWND slider = GetDlgItem(child, IDC_SAVE_QUALITY_BAR);
  gSliderPage = static_cast<int>(SendMessageA(slider, TBM_GETPAGESIZE, 0, 0));
  for (WPARAM key : kSliderKeys) {
    SendMessageA(slider, WM_KEYDOWN, key, 0);
    SendMessageA(slider, WM_KEYUP, key, 0xC0000000);
    GetDlgItemTextA(child, IDC_SAVE_QUALITY, value, sizeof(value));
    gSliderShown.push_back(value);
  }
  // BMP picked from the type list with the mouse, then Cancel clicked.
  PickFromList(GetDlgItem(box, 1136), 1);
  gHiddenForBmp = !IsWindowVisible(GetDlgItem(child, IDC_SAVE_QUALITY_BAR));
  Click(GetDlgItem(box, IDCANCEL));
}

TEST_F(TargetPagesTest, SaveDialogShowsQualityOnlyForJpeg) {
  CFileDialogEx dialog(false, nullptr, "scan", OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       "jpg(*.jpg)|*.jpg|BMP(*.bmp)|*.bmp||", nullptr);
  dialog.SetQuality(40);
  dialog.SetInitialFolder(data_);
  gRunning = &dialog;
  const UINT_PTR timer = SetTimer(nullptr, 0, 500, &InspectSaveDialog);
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
  KillTimer(nullptr, timer);
  gRunning = nullptr;
  EXPECT_TRUE(gShownForJpeg);
  EXPECT_TRUE(gHiddenForBmp);
  // The slider's own step, then 5 more for a line and 20 more for a page,
  // within 1..100; its ends give 1 and 100.
  const int page = gSliderPage;
  const std::vector<std::string> shown = {"100", "94", "1", "7", "13", "1", std::to_string(std::min(100, 1 + page + 20))};
  EXPECT_EQ(shown, gSliderShown);
  EXPECT_EQ(dialog.GetQuality(), std::stoi(shown.back()));
  char extension[8] = "none";
  dialog.GetTypeExtension(extension);
  EXPECT_STREQ(".bmp", extension);
}

}  // namespace
}  // namespace panel::shell
