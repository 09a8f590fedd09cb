// The scan-to pages under Wine: each page made in a host dialog while the
// host holds the fixture catalog open (as the occasion page does), its
// list, its commit read back through TargetApp.dll, the save dialog's
// quality controls, and the wallpaper cycle through the registry.
#include <windows.h>

#include <commctrl.h>

#include <cstring>
#include <map>

#include "scanner/panel/core/scan_context.h"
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
#include "scanner/panel/tests/window_looks.h"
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
                                               std::vector<std::function<void()>> steps) {
    PageHost host(page, catalog_);
    steps.insert(steps.begin(), [&] {
      ASSERT_TRUE(host.made);
      if (shot.empty()) return;
      // Painted now, so the picture shows the page and not the host behind it.
      RedrawWindow(host.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      Screenshot(host.Handle(), shot, rules);
    });
    RunModal(host, std::move(steps));
    values_ = host.values;
    return host.received;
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
        SendMessageA(GetDlgItem(office.Handle(), IDC_TARGET_FORMAT), CB_SETCURSEL, 1, 0);
        SendMessageA(office.Handle(), WM_COMMAND, MAKEWPARAM(IDC_TARGET_FORMAT, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(GetDlgItem(office.Handle(), IDC_TARGET_FORMAT)));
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
            EXPECT_EQ(std::vector<std::string>({"BMP"}), ComboTexts(GetDlgItem(mail.Handle(), IDC_TARGET_FORMAT)));
            // A colon is refused when the box loses the focus.
            SetDlgItemTextA(mail.Handle(), IDC_TARGET_MAIL_ATTACHMENT, "scan:1");
            SendMessageA(mail.Handle(), WM_COMMAND, MAKEWPARAM(IDC_TARGET_MAIL_ATTACHMENT, EN_KILLFOCUS),
                         reinterpret_cast<LPARAM>(GetDlgItem(mail.Handle(), IDC_TARGET_MAIL_ATTACHMENT)));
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

TEST_F(TargetPagesTest, PrinterPageLeavesOutFaxPrintersAndReportsTheResolution) {
  FixedPrinters printers;
  PrinterTargetPage page(&printers);
  RunPage(page, "scanpanel_target_printer.bmp", Shown({IDC_TARGET_PRINTERS, IDC_TARGET_PRINTER_SETUP}), {[&] {
            EXPECT_EQ(std::vector<std::string>({"Laser", "Photo Jet"}),
                      ComboTexts(GetDlgItem(page.Handle(), IDC_TARGET_PRINTERS)));
            EXPECT_EQ(1, SendMessageA(GetDlgItem(page.Handle(), IDC_TARGET_PRINTERS), CB_GETCURSEL, 0, 0));
            EXPECT_NE(nullptr, GetDlgItem(page.Handle(), IDC_TARGET_PRINTER_SETUP));
            ASSERT_EQ(1, page.Commit(catalog_));
          }});
  EXPECT_EQ(1200, values_[kPrinterResolutionCode]);
  AppBaseInfo job = {};
  std::vector<std::uint8_t> extra;
  ASSERT_TRUE(ReadJob0(&job, &extra));
  EXPECT_STREQ("Photo Jet", job.szExePath);
  EXPECT_EQ(std::vector<std::uint8_t>(8, 7), extra);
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
            SendMessageA(page.Handle(), WM_COMMAND, MAKEWPARAM(IDC_TARGET_WALLPAPER_RESTORE, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(page.Handle(), IDC_TARGET_WALLPAPER_RESTORE)));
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
// JPEG type.
CFileDialogEx* gRunning = nullptr;
bool gShownForJpeg = false, gHiddenForBmp = false;

void CALLBACK InspectSaveDialog(HWND, UINT, UINT_PTR id, DWORD) {
  HWND child = gRunning->Child();
  if (child == nullptr) return;
  KillTimer(nullptr, id);
  HWND box = GetParent(child);
  char value[16] = {};
  GetDlgItemTextA(child, IDC_SAVE_QUALITY, value, sizeof(value));
  gShownForJpeg = IsWindowVisible(GetDlgItem(child, IDC_SAVE_QUALITY_BAR)) && std::string(value) == "40";
  testsupport::ShotRules quality;  // the dialog's own part below the file dialog's
  quality.shown = {IDC_SAVE_QUALITY, IDC_SAVE_QUALITY_BAR};
  CheckedScreenshot(box, "scanpanel_save_dialog.bmp", quality);
  HWND types = GetDlgItem(box, 1136);
  SendMessageA(types, CB_SETCURSEL, 1, 0);
  SendMessageA(box, WM_COMMAND, MAKEWPARAM(1136, CBN_SELCHANGE), reinterpret_cast<LPARAM>(types));
  SendMessageA(box, WM_COMMAND, MAKEWPARAM(1136, CBN_SELENDOK), reinterpret_cast<LPARAM>(types));
  gHiddenForBmp = !IsWindowVisible(GetDlgItem(child, IDC_SAVE_QUALITY_BAR));
  PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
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
  char extension[8] = "none";
  dialog.GetTypeExtension(extension);
  EXPECT_STREQ(".bmp", extension);
}

}  // namespace
}  // namespace panel::shell
