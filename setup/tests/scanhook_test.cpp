// scanhook.dll under the device-installer host: the scanner installed from
// the media on D:, the host program registered, the extension's calls in
// order, the shortcuts and files it leaves, the printer INF pre-installed,
// and the functions it leaves alone.
#include <windows.h>
#include <setupapi.h>

#include "setup/printhook/printhook_api.h"
#include "setup/scanhook/scanhook_api.h"
#include "setup/tests/scan_fixture.h"
#include "shared/win/proc_lookup.h"

namespace setuptest {
namespace {

constexpr DWORD kPostProcessingRequired = 0xE0000226;

std::string HostProgram() { return ScannerHostDir() + "\\corvina.exe"; }
std::string MenuFolder() { return CommonPrograms() + "\\Vantor TX6200"; }

using ScanhookTest = ScanSetupTest;

TEST_F(ScanhookTest, InstallsFromTheMediaDrive) {
  // Wine's all-users folders, where the shortcuts go.
  EXPECT_TRUE(SamePath(CommonDesktop(), "C:\\users\\Public\\Desktop")) << CommonDesktop();
  EXPECT_TRUE(SamePath(CommonPrograms(), "C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs"))
      << CommonPrograms();
  const std::string media = MediaOnDriveD();
  const devinstall::Report report = InstallScanner(ScannerInfOnD());
  ExpectInstalled(report);
  EXPECT_EQ(report.calls[0].entry, "ScanCoInstaller");
  EXPECT_EQ(report.description, L"Vantor TX6200 Series Scanner");

  // Registered with the Still Image service: StiApPath and the program in
  // <windir>\twain_32\<TwainPath>\<SubDir>, the folder PrintAssist fills.
  // One call, the path compared without regard to case (the INF writes
  // "twain_32", Windows' own folder is "Twain_32": one folder).
  EXPECT_TRUE(SamePath(StiCalls(), "Corvina6\\TX6200\\corvina.exe|" + HostProgram() + "\n")) << StiCalls();

  // The shortcuts.
  const LinkInfo desktop = ReadLink(CommonDesktop() + "\\TX6200 Scan.lnk");
  ASSERT_TRUE(desktop.loaded);
  EXPECT_TRUE(SamePath(desktop.path, HostProgram())) << desktop.path;
  EXPECT_TRUE(SameFile(CommonDesktop() + "\\TX6200 Scan.lnk", MenuFolder() + "\\TX6200 Scan.lnk"));
  const LinkInfo uninstall = ReadLink(MenuFolder() + "\\Uninstall TX6200.lnk");
  ASSERT_TRUE(uninstall.loaded);
  EXPECT_TRUE(SamePath(uninstall.path, SystemDir() + "\\rundll32.exe")) << uninstall.path;
  EXPECT_EQ(uninstall.arguments, " TXInst02.dll,TXUnSetup");
  EXPECT_TRUE(SamePath(uninstall.icon, SystemDir() + "\\Uninst02.ico")) << uninstall.icon;
  EXPECT_EQ(uninstall.icon_index, 0);

  // Language and update files in the host folder; the uninstaller's files.
  EXPECT_TRUE(SameFile(MediaRoot() + "\\Scanner\\Polyglot\\ENU\\UI.msg", ScannerHostDir() + "\\UI.msg"));
  EXPECT_TRUE(SameFile(MediaRoot() + "\\Scanner\\Update\\ScanUpd.dat", ScannerHostDir() + "\\ScanUpd.dat"));
  EXPECT_TRUE(SameFile(MediaRoot() + "\\SetupDll\\Polyglot\\Polyglot.dll", SystemDir() + "\\FinchII\\Polyglot.dll"));
  EXPECT_TRUE(SameFile(MediaRoot() + "\\SetupDll\\Polyglot\\ENU\\Install.msg", SystemDir() + "\\FinchII\\Install.msg"));
  EXPECT_TRUE(SameFile(MediaRoot() + "\\SetupDll\\TXInst02.dll", SystemDir() + "\\TXInst02.dll"));
  EXPECT_TRUE(SameFile(MediaRoot() + "\\Scanner\\ScanAssist\\ScanAssist02Ex.dll", SystemDir() + "\\ScanAssist02Ex.dll"));
  EXPECT_TRUE(Exists(SystemDir() + "\\StiBridge.dll"));

  // The printer INF taken into the INF store from D:\Finch\Printer\Win2KXP.
  const std::vector<std::string> infs = PrinterInfsInStore();
  ASSERT_EQ(infs.size(), 1u);
  EXPECT_TRUE(SamePath(InfOriginalFile(infs[0]), media + "\\Printer\\Win2KXP\\printhook.inf"))
      << InfOriginalFile(infs[0]);
}

// The recording stand-in as the media's extension.
std::string RecordingMediaOnD() {
  const std::string media = MediaOnDriveD();
  EXPECT_TRUE(CopyFileA(BinFile("scanassist_recorder.dll").c_str(),
                        (media + "\\Scanner\\ScanAssist\\ScanAssist02Ex.dll").c_str(), FALSE));
  return media;
}

TEST_F(ScanhookTest, CallsTheExtensionInOrder) {
  RecordingMediaOnD();
  ExpectInstalled(InstallScanner(ScannerInfOnD()));
  const std::string source = "D:\\Finch\\Scanner\\Win2KXP";
  const std::string host = WindowsDir() + "\\twain_32\\Corvina6\\TX6200";
  EXPECT_EQ(ExtensionCalls(), "CreateLinkAndMenu|" + host + "\\corvina.exe|TX6200 Scan|Uninstall TX6200|Vantor TX6200\n" +
                                  "CopyPolyglotFile|" + source + "|" + host + "\n" +  //
                                  "CopyUpdateFile|" + source + "|" + host + "\n" +    //
                                  "CopyTXDll|" + source + "\n");
}

TEST_F(ScanhookTest, InfFromTheStoreTakesAutoRunPatch) {
  // Installed from a folder whose path does not name the media: the source
  // folder is AutoRunPatch's, or none; the host program is registered either
  // way and no printer INF is pre-installed.
  const std::string media = CopyMedia("qsetup_store");
  ASSERT_TRUE(CopyFileA(BinFile("scanassist_recorder.dll").c_str(),
                        (media + "\\Scanner\\ScanAssist\\ScanAssist02Ex.dll").c_str(), FALSE));
  const std::string inf = media + "\\Scanner\\Win2KXP\\scanhook.inf";
  ExpectInstalled(InstallScanner(inf));
  EXPECT_FALSE(Exists(SystemDir() + "\\ScanAssist02Ex.dll"));
  EXPECT_EQ(ExtensionCalls(), "");
  EXPECT_NE(StiCalls(), "");

  SetAutoRunPatch(media);
  ExpectInstalled(InstallScanner(inf));
  const std::string calls = ExtensionCalls();
  EXPECT_NE(calls.find("\nCopyTXDll|" + media + "\\Scanner\\Win2KXP\n"), std::string::npos) << calls;
  EXPECT_TRUE(PrinterInfsInStore().empty());
}

TEST_F(ScanhookTest, OtherFunctionsAnswerAtOnceAndTouchNothing) {
  RecordingMediaOnD();
  for (DI_FUNCTION function : {DIF_SELECTDEVICE, DIF_REMOVE}) {
    const devinstall::Report report = InstallScanner(ScannerInfOnD(), function);
    ASSERT_EQ(report.error, 0u) << report.failed_step;
    ASSERT_EQ(report.calls.size(), 1u) << function;
    EXPECT_EQ(report.calls[0].result, 0u) << function;
  }
  EXPECT_FALSE(Exists(SystemDir() + "\\ScanAssist02Ex.dll"));
  EXPECT_EQ(ExtensionCalls(), "");
  EXPECT_EQ(StiCalls(), "");
  EXPECT_TRUE(PrinterInfsInStore().empty());
}

TEST_F(ScanhookTest, WithoutStiEnrollTheRestIsInstalled) {
  RemoveTree(SystemDir() + "\\StiEnroll.dll");
  MediaOnDriveD();
  ExpectInstalled(InstallScanner(ScannerInfOnD()));
  EXPECT_EQ(StiCalls(), "");
  EXPECT_TRUE(ReadLink(CommonDesktop() + "\\TX6200 Scan.lnk").loaded);
  EXPECT_TRUE(ReadLink(MenuFolder() + "\\Uninstall TX6200.lnk").loaded);
  EXPECT_TRUE(Exists(ScannerHostDir() + "\\UI.msg"));
  EXPECT_TRUE(Exists(ScannerHostDir() + "\\ScanUpd.dat"));
}

TEST_F(ScanhookTest, SourceFolderExport) {
  HMODULE module = LoadLibraryA(BinFile("scanhook.dll").c_str());
  ASSERT_NE(module, nullptr);
  auto source_path = qwin::ProcAddress<PFN_GetScannerSourcePath>(module, "GetScannerSourcePath");
  ASSERT_NE(source_path, nullptr);
  // The source list is the printer's fallback only.
  SetEnvironmentVariableA("QTEST_SETUP_SOURCE_LIST", "E:\\Pkg\\Scanner\\Win2KXP\\");
  // INF path, AutoRunPatch, folder
  const struct {
    const char* inf;
    const char* autorun;
    const char* folder;
  } cases[] = {
      {"C:\\windows\\inf\\oem1.inf", "E:\\Pkg", "E:\\Pkg\\Scanner\\Win2KXP"},
      {"C:\\windows\\inf\\oem1.inf", "", ""},
      {"D:\\FINCH\\Scanner\\Win2KXP\\scanner.inf", "E:\\Pkg", "D:\\FINCH\\Scanner\\Win2KXP"},
  };
  for (const auto& c : cases) {
    SetAutoRunPatch(c.autorun);
    char folder[MAX_PATH] = "stale";
    source_path(c.inf, folder);
    EXPECT_STREQ(folder, c.folder) << c.inf << " " << c.autorun;
  }
  FreeLibrary(module);
}

// A device of the INF's class with the scanner's hardware id and the INF as
// its only driver source, its best driver selected; the set, or
// INVALID_HANDLE_VALUE.
HDEVINFO DeviceWithDriverFrom(const std::string& inf, SP_DEVINFO_DATA* device) {
  GUID guid;
  char class_name[MAX_CLASS_NAME];
  if (!SetupDiGetINFClassA(inf.c_str(), &guid, class_name, MAX_CLASS_NAME, nullptr)) return INVALID_HANDLE_VALUE;
  HDEVINFO set = SetupDiCreateDeviceInfoList(&guid, nullptr);
  if (set == INVALID_HANDLE_VALUE) return set;
  device->cbSize = sizeof *device;
  static const char kIds[] = "USB\\VID_1F3E&PID_6A17&MI_01\0";
  SP_DEVINSTALL_PARAMS_A params = {};
  params.cbSize = sizeof params;
  const bool made = SetupDiCreateDeviceInfoA(set, class_name, &guid, nullptr, nullptr, DICD_GENERATE_ID, device) &&
                    SetupDiSetDeviceRegistryPropertyA(set, device, SPDRP_HARDWAREID,
                                                      reinterpret_cast<const BYTE*>(kIds), sizeof kIds) &&
                    SetupDiGetDeviceInstallParamsA(set, device, &params);
  if (made && inf.size() < MAX_PATH) {
    lstrcpyA(params.DriverPath, inf.c_str());
    params.Flags |= DI_ENUMSINGLEINF;
    if (SetupDiSetDeviceInstallParamsA(set, device, &params) &&
        SetupDiBuildDriverInfoList(set, device, SPDIT_COMPATDRIVER) && SetupDiSelectBestCompatDrv(set, device))
      return set;
  }
  SetupDiDestroyDeviceInfoList(set);
  return INVALID_HANDLE_VALUE;
}

TEST_F(ScanhookTest, SelectedInfExport) {
  MediaOnDriveD();
  HMODULE module = LoadLibraryA(BinFile("scanhook.dll").c_str());
  ASSERT_NE(module, nullptr);
  auto selected = qwin::ProcAddress<PFN_GetSelectedInfPath>(module, "GetSelectedInfPath");
  ASSERT_NE(selected, nullptr);
  SP_DEVINFO_DATA device = {};
  HDEVINFO set = DeviceWithDriverFrom(ScannerInfOnD(), &device);
  ASSERT_NE(set, INVALID_HANDLE_VALUE) << GetLastError();
  char path[MAX_PATH] = "stale";
  EXPECT_EQ(selected(set, &device, path), TRUE);
  EXPECT_TRUE(SamePath(path, ScannerInfOnD())) << path;
  EXPECT_EQ(selected(set, &device, nullptr), FALSE) << "no place for the path";
  SetupDiDestroyDeviceInfoList(set);
  // A set without a selected driver: 0 and an empty path.
  HDEVINFO empty = SetupDiCreateDeviceInfoList(nullptr, nullptr);
  ASSERT_NE(empty, INVALID_HANDLE_VALUE);
  lstrcpyA(path, "stale");
  EXPECT_EQ(selected(empty, nullptr, path), FALSE);
  EXPECT_STREQ(path, "");
  SetupDiDestroyDeviceInfoList(empty);
  FreeLibrary(module);
}

}  // namespace
}  // namespace setuptest
