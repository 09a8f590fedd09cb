// The panel's Windows side under Wine: the generated files through OLE
// structured storage, the libraries loaded by full path (the real PixCoreS,
// ToneGrid and TargetApp, and stand-ins that lack names), and the messages.
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <cstring>

#include "platform/testsupport/debug_capture.h"
#include "scanner/panel/core/scan_context.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/shell/ole_stream_files.h"
#include "scanner/panel/shell/windows_environment.h"
#include "tools/panelgen/panelgen.h"

namespace {

// Runs the panel core against real compound files, real library loading and real message output,
// in a folder tree that the fixture makes under the temporary folder and deletes after each test.
// TestFacts answers the core's questions about Windows with paths in that tree, so a test decides
// which libraries the core can find by copying built DLLs into the install folder. Messages come
// back as debug output, so a capture has to exist before the call that is expected to report.
std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder = path;
  return folder.substr(0, folder.find_last_of('\\'));
}

// Facts of a Windows folder made for the test: the install folder is
// <root>\Twain_32\Corvina6\TX6200, the data folder <root>\docs\Vega6\TX6200.
struct TestFacts : panel::shell::WindowsFacts {
  // SetUp fills this in before a test makes its context; the Windows folder and the personal
  // folder both follow from it.
  std::string root;
  std::string WindowsFolder() override { return root; }
  bool InstallPathValue(std::string* value) override {
    *value = "Corvina6";
    return true;
  }
  bool PersonalFolder(std::string* folder) override {
    *folder = root + "\\docs";
    return true;
  }
};

struct PanelWin : ::testing::Test {
  TestFacts facts;
  panel::shell::OleStreamFiles files;
  panel::shell::WindowsLoader loader;
  panel::shell::WindowsScreen screen;
  panel::LibraryBindings libraries;
  std::string install, data;

  void SetUp() override {
    // This program has no display: the messages are read as the switch's
    // debug lines, with their flags.
    SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", L"1");
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    // GetTempPathA ends its result with a backslash, so the name is appended directly. The process
    // id keeps two runs at once out of each other's folders.
    facts.root = std::string(temp) + "panel_win_test_" + std::to_string(GetCurrentProcessId());
    install = facts.root + "\\Twain_32\\Corvina6\\TX6200";
    data = facts.root + "\\docs\\Vega6\\TX6200";
    // CreateDirectoryA makes one level at a time, so each parent stands before its children in the
    // list.
    for (const std::string& dir : {facts.root, facts.root + "\\Twain_32", facts.root + "\\Twain_32\\Corvina6", install,
                                   facts.root + "\\docs", facts.root + "\\docs\\Vega6", data})
      CreateDirectoryA(dir.c_str(), nullptr);
    std::string error;
    ASSERT_TRUE(panelgen::WriteInstall(files, install, data, &error)) << error;
  }
  void TearDown() override {
    // A null value deletes the variable, so later tests in this process do not inherit the switch.
    SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
    SHFILEOPSTRUCTA op = {};
    // SHFileOperationA reads a list of names that ends with an empty one, so the path needs two
    // terminators: one appended here and the one c_str() supplies. A literal "\0" would append
    // nothing.
    const std::string from = facts.root + std::string(1, '\0');
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    op.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    SHFileOperationA(&op);
  }
  panel::PanelEnvironment Env() { return {&facts, &files, &loader, &screen}; }
  void Install(const char* built, const char* as) {
    ASSERT_TRUE(CopyFileA((ProgramFolder() + "\\" + built).c_str(), (install + "\\" + as).c_str(), FALSE)) << built;
  }
};

TEST_F(PanelWin, GeneratedFilesRoundTripThroughCompoundFiles) {
  panel::ScanContext context(Env(), libraries);
  EXPECT_EQ(context.GetInstallFolder(), install);
  EXPECT_EQ(context.GetDataFolder(), data);
  const panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  ASSERT_EQ(context.LoadDeviceInfo(&launch), 1);
  ASSERT_EQ(panel::LoadJobFile(context, install + "\\JobInfo.dat", nullptr), 1);
  // The resolution is packed as two 16-bit halves, here 300 in each.
  EXPECT_EQ(context.GetJobResolution(0), 300u | 300u << 16);

  const std::string csf = data + "\\classic.csf";
  panel::JobRecord job = panelgen::DefaultJob();
  job.threshold = 77;
  // The generated job file holds one job, so the appended one gets index 1 and the count after
  // reloading is 2.
  context.AppendJob(&job);
  context.DeviceRecord().panelMode = 2;
  ASSERT_EQ(panel::SaveJobFile(context, csf), 1);
  ASSERT_EQ(context.SaveDeviceInfo(), 1);
  context.ClearJobs();
  ASSERT_EQ(panel::LoadJobFile(context, csf, nullptr), 1);
  EXPECT_EQ(context.GetJobCount(), 2);
  EXPECT_EQ(context.GetJobThreshold(1), 77);
  ASSERT_EQ(context.LoadDeviceInfo(&launch), 1);
  EXPECT_EQ(context.PanelMode(), 2);

  // A save that cannot replace the file (held open) keeps the old one.
  context.SetJobThreshold(5, 1, 0);
  // Sharing for reading only denies others writing and deleting while the handle is open, so the
  // save cannot put a new file in place.
  const HANDLE held = CreateFileA(csf.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  EXPECT_EQ(panel::SaveJobFile(context, csf), 0);
  CloseHandle(held);
  // The failed save must not leave its temporary file behind.
  EXPECT_EQ(GetFileAttributesA((csf + ".new").c_str()), INVALID_FILE_ATTRIBUTES);
  ASSERT_EQ(panel::LoadJobFile(context, csf, nullptr), 1);
  EXPECT_EQ(context.GetJobThreshold(1), 77);

  panel::SourceInfoRecord source;
  std::vector<std::uint8_t> title(std::begin("Corvina Host"), std::end("Corvina Host"));
  ASSERT_EQ(panelgen::WriteStreams(files, install + "\\dsinfo.dat", {{"DSInfo", title}}), S_OK);
  ASSERT_EQ(panel::ReadSourceInfo(files, context.SourceInfoPath(), &source), S_OK);
  EXPECT_STREQ(source.hostTitle, "Corvina Host");
}

TEST_F(PanelWin, DeviceStreamNameAndSize) {
  panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  // The 7 bytes are the six characters and the terminator. The stream is looked up with both kinds
  // of slash turned into '-', so this name finds "AB-C-D".
  std::memcpy(launch.device.name, "AB/C\\D", 7);
  const std::vector<std::uint8_t> record = panelgen::DeviceRecordBytes(panelgen::DefaultDevice());
  const std::string hwinfo = data + "\\HWInfo.DAT";
  panel::ScanContext context(Env(), libraries);
  ASSERT_EQ(panelgen::WriteStreams(files, hwinfo, {{"AB-C-D", record}}), S_OK);
  EXPECT_EQ(context.LoadDeviceInfo(&launch), 1);
  // The same record one byte short must be refused, not read in part.
  ASSERT_EQ(panelgen::WriteStreams(files, hwinfo,
                                   {{"AB-C-D", std::vector<std::uint8_t>(record.begin(), record.end() - 1)}}),
            S_OK);
  EXPECT_EQ(context.LoadDeviceInfo(&launch), 0);
}

TEST_F(PanelWin, ImageLibraryOnlyByFullPath) {
  testsupport::DebugCapture capture;
  // The test's own folder (the current directory) holds PixCoreS.dll.
  ASSERT_NE(GetFileAttributesA((ProgramFolder() + "\\PixCoreS.dll").c_str()), INVALID_FILE_ATTRIBUTES);
  panel::ScanContext context(Env(), libraries);
  // The install folder holds no image library yet, so opening must fail even though a copy lies
  // beside the program, where a search by bare name would find it.
  EXPECT_EQ(context.OpenImageLibrary(), 0);
  EXPECT_EQ(GetModuleHandleA("PixCoreS.dll"), nullptr) << "the planted library was loaded";
  EXPECT_TRUE(capture.Contains("MessageBox: PixCore.dll")) << capture.Text();
  EXPECT_TRUE(capture.Contains("MessageBox style: 0x")) << capture.Text();

  Install("PixCoreEarlierStub.dll", "PixCore.dll");
  capture.Clear();
  // The result tells which entry was missing: -2 less its index, so index 0 would give -2 and
  // index 3 would give -5.
  EXPECT_EQ(libraries.image.Bind(Env(), install), -2 - panel::kDoImageProcessEx);
  EXPECT_TRUE(capture.Contains("MessageBox: PixCore.dll v1.6.0.23 or laster vesion is required:\n")) << capture.Text();

  Install("PixCoreS.dll", "PixCoreS.dll");
  EXPECT_EQ(context.OpenImageLibrary(), 1);
  std::uint32_t w = 0, h = 0;
  libraries.image.GetRotateSize(100, 50, &w, &h, 90.0f);
  EXPECT_EQ(w, 50u);
  EXPECT_EQ(h, 100u);
}

TEST_F(PanelWin, ToneLibraryReadsTheGeneratedTables) {
  Install("ToneGridShort.dll", "ToneGrid.dll");
  {
    // The inner block ends this context before the real library is copied over the same file name;
    // Windows does not let a DLL be overwritten while it is loaded.
    panel::ScanContext context(Env(), libraries);
    const panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
    ASSERT_EQ(context.LoadDeviceInfo(&launch), 1);
    testsupport::DebugCapture capture;
    EXPECT_EQ(context.OpenToneLibrary(), 0);
    EXPECT_TRUE(capture.Contains("MessageBox: ToneGrid.dll v1.0.2.1 or laster vesion is required:\n"))
        << capture.Text();
  }
  Install("ToneGrid.dll", "ToneGrid.dll");
  panel::ScanContext context(Env(), libraries);
  const panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  ASSERT_EQ(context.LoadDeviceInfo(&launch), 1);
  ASSERT_EQ(context.OpenToneLibrary(), 1);
  EXPECT_NE(libraries.tone.Handle(), nullptr);

  // The table name comes from the device record. Joined to either TX6200 folder, this one leads
  // back to the folder itself, so no table file can be opened although the library loaded just
  // before.
  std::strcpy(context.DeviceRecord().tableFile, "..\\TX6200");
  testsupport::DebugCapture capture;
  EXPECT_EQ(context.OpenToneLibrary(), 0);
  EXPECT_TRUE(capture.Contains("MessageBox: Mapping table file open error!\nPlease re-install the driver."))
      << capture.Text();
}

TEST_F(PanelWin, CatalogBoundAroundAnOperation) {
  Install("TargetApp.dll", "TargetApp.dll");
  panel::CatalogLibrary& catalog = libraries.catalog;
  // Without a bound library the call reports failure; the same must hold again after Unbind below.
  EXPECT_EQ(catalog.CloseFile(), E_FAIL);
  EXPECT_EQ(catalog.Bind(loader, "TargetApp.dll"), 0) << "a bare name";
  ASSERT_EQ(catalog.Bind(loader, (install + "\\TargetApp.dll").c_str()), 1);
  EXPECT_NE(catalog.Catalog(), nullptr);
  // These are HRESULTs, so any value from 0 up counts as success.
  EXPECT_GE(catalog.OpenApFile((data + "\\TargetApp.dat").c_str(), 0x1012), 0);
  EXPECT_GE(catalog.CloseFile(), 0);
  EXPECT_NE(catalog.Unbind(loader), 0);
  EXPECT_EQ(catalog.CloseFile(), E_FAIL);
}

}  // namespace
