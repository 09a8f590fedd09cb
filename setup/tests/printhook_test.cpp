// printhook.dll under the device-installer host: the co-installer's answers,
// the extension's calls in order with their folders, the source folder
// exports, and the functions it leaves alone.

#include "platform/winspool/admin/spooladmin.h"
#include "setup/printhook/printhook_api.h"
#include "setup/tests/setup_fixture.h"
#include "shared/win/proc_lookup.h"

namespace setuptest {
namespace {

// This is SetupAPI's ERROR_DI_POSTPROCESSING_REQUIRED, the answer by which a co-installer asks to
// be called again after the class installer has done its work.
constexpr DWORD kPostProcessingRequired = 0xE0000226;

// A media copy whose printer set-up extension records its calls.
std::string RecordingMedia() {
  const std::string media = CopyMedia("qsetup_recorder");
  // The recorder takes the name of the real extension, so the co-installer copies and loads it
  // without knowing the difference. FALSE allows the copy to overwrite the real file in this media
  // copy.
  EXPECT_TRUE(CopyFileA(BinFile("printassist_recorder.dll").c_str(),
                        (media + "\\Printer\\PrintAssist\\PrintAssist02Ex.dll").c_str(), FALSE));
  return media;
}

// The whole record is compared as one text, so a call too many, a missing one or a changed order
// makes a test fail. An empty text stands for no call at all.
std::string Calls() { return ReadText(TempDir() + "\\qsetup_calls.txt"); }

using PrinthookTest = SetupTest;

TEST_F(PrinthookTest, InstallCallsTheExtensionInOrderAfterTheDevice) {
  const std::string media = RecordingMedia();
  SetAutoRunPatch(media);
  const devinstall::Report report = InstallPrinter(media);
  // A failed installation ends the test here with the name of the step, before the list of calls
  // is indexed.
  ASSERT_EQ(report.error, 0u) << report.failed_step;
  EXPECT_EQ(report.install_result, 0u);
  EXPECT_EQ(report.description, L"Vantor TX6200 Series MFP");
  // Asked for post-processing, called back with the installation's result.
  ASSERT_EQ(report.calls.size(), 2u);
  // The first call comes before the device is installed and the second after it. Since the first
  // one answers with the post-processing code, the host makes the second, which carries the
  // installation's result.
  EXPECT_EQ(report.calls[0].entry, "PrintCoInstaller");
  EXPECT_FALSE(report.calls[0].post_processing);
  EXPECT_EQ(report.calls[0].result, kPostProcessingRequired);
  EXPECT_TRUE(report.calls[1].post_processing);
  EXPECT_EQ(report.calls[1].install_result, 0u);
  EXPECT_EQ(report.calls[1].result, 0u);
  EXPECT_TRUE(Exists(SystemDir() + "\\printhook.dll"));
  EXPECT_TRUE(Exists(SystemDir() + "\\PrintAssist02Ex.dll"));

  // The source folder is passed without a backslash at its end, but the driver folder with one.
  // The recorder writes arguments exactly as they arrive, so this difference is part of what is
  // checked.
  const std::string source = media + "\\Printer\\Win2KXP";
  const std::string driver = DriverDir() + "\\";
  EXPECT_EQ(Calls(), "CopyPolyglotFile|" + source + "|" + driver + "\n" +  //
                         "CopyAndRunSTM|" + source + "\n" +                 //
                         "CopyUpdateFile|" + source + "|" + driver + "\n" +  //
                         "CopyTXDll|" + source + "\n");

  // The class installer's part: the driver files and the spooler's records.
  for (const char* file : {"rasterdrv.dll", "driverui.dll", "QV28PD.dat", "colorpipe.dll", "jobwatch.exe"}) {
    // The recorder copies nothing, so these files can't come from the extension; they show that
    // the device itself was installed.
    EXPECT_TRUE(Exists(DriverDir() + "\\" + file)) << file;
  }
  EXPECT_TRUE(Exists(SystemDir() + "\\langmon.dll"));
  EXPECT_TRUE(Exists(PrintProcessorDir() + "\\jobproc.dll"));
  qspool::Database db;
  ASSERT_TRUE(spooladmin::ReadDatabase(&db));
  // A driver is looked up by its name together with its environment. The pointer is asserted
  // before use, as are those of the monitor and the print processor, because a failed lookup gives
  // null.
  const qspool::Driver* d = qspool::FindDriver(db, u"Vantor TX6200 Series MFP", u"Windows NT x86");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->driver_file, u"rasterdrv.dll");
  EXPECT_EQ(d->config_file, u"driverui.dll");
  EXPECT_EQ(d->data_file, u"QV28PD.dat");
  EXPECT_EQ(d->monitor, u"TX6200 Language Monitor");
  ASSERT_NE(qspool::FindModule(db.monitors, u"TX6200 Language Monitor"), nullptr);
  EXPECT_EQ(qspool::FindModule(db.monitors, u"TX6200 Language Monitor")->file, u"langmon.dll");
  ASSERT_NE(qspool::FindModule(db.print_processors, u"jobproc"), nullptr);
  EXPECT_EQ(qspool::FindModule(db.print_processors, u"jobproc")->file, u"jobproc.dll");
}

TEST_F(PrinthookTest, OtherFunctionsAnswerAtOnceAndTouchNothing) {
  const std::string media = RecordingMedia();
  SetAutoRunPatch(media);
  // For these functions the co-installer answers 0 instead of asking for post-processing, so the
  // host calls it just once. The missing DLL and the empty record show that the extension was
  // neither copied nor called.
  for (DI_FUNCTION function : {DIF_SELECTDEVICE, DIF_REMOVE}) {
    const devinstall::Report report = InstallPrinter(media, function);
    ASSERT_EQ(report.error, 0u) << report.failed_step;
    ASSERT_EQ(report.calls.size(), 1u) << function;
    EXPECT_EQ(report.calls[0].function, function);
    EXPECT_EQ(report.calls[0].result, 0u) << function;
  }
  EXPECT_FALSE(Exists(SystemDir() + "\\PrintAssist02Ex.dll"));
  EXPECT_EQ(Calls(), "");
}

TEST_F(PrinthookTest, NoSourceFolderFindsNoExtension) {
  const std::string media = RecordingMedia();
  // Installed from a copy in the INF store's place: no AutoRunPatch and an
  // empty source list leave no media to copy from.
  const devinstall::Report report = InstallPrinter(media);
  ASSERT_EQ(report.error, 0u) << report.failed_step;
  ASSERT_EQ(report.calls.size(), 2u);
  // Finding no source folder is not an error for the installation: the second call still takes
  // place and returns 0, with no extension copied.
  EXPECT_EQ(report.calls[1].result, 0u);
  EXPECT_FALSE(Exists(SystemDir() + "\\PrintAssist02Ex.dll"));
  EXPECT_EQ(Calls(), "");
}

TEST_F(PrinthookTest, SourceFolderExports) {
  HMODULE module = LoadLibraryA(BinFile("printhook.dll").c_str());
  ASSERT_NE(module, nullptr);
  auto source_path = qwin::ProcAddress<PFN_GetPrinterSourcePath>(module, "GetPrinterSourcePath");
  auto selected = qwin::ProcAddress<PFN_GetSelectedInfPath>(module, "GetSelectedInfPath");
  // Both pointers are called below, so a missing export has to end the test here.
  ASSERT_TRUE(source_path && selected);
  // INF path, AutoRunPatch, source list (switch), folder
  const struct {
    const char* inf;
    const char* autorun;
    const char* list;
    const char* folder;
  } cases[] = {
      {"C:\\windows\\inf\\oem1.inf", "E:\\Pkg", "", "E:\\Pkg\\Printer\\Win2KXP"},
      {"C:\\windows\\inf\\oem1.inf", "", "E:\\Pkg\\Printer\\Win2KXP\\", "E:\\Pkg\\Printer\\Win2KXP"},
      {"C:\\windows\\inf\\oem1.inf", "", "E:\\Pkg\\Printer\\Win2KXP\\;F:\\Old\\Printer\\Win2KXP", "E:\\Pkg\\Printer\\Win2KXP"},
      {"C:\\windows\\inf\\oem1.inf", "", "", ""},
      {"D:\\Finch\\Printer\\Win2KXP\\printhook.inf", "E:\\Pkg", "", "D:\\Finch\\Printer\\Win2KXP"},
  };
  // Each row sets both the AutoRunPatch value and the source list again, so nothing carries over
  // from the row before. With two folders in the list, separated by a semicolon, the first one is
  // taken.
  for (const auto& c : cases) {
    SetAutoRunPatch(c.autorun);
    // A null value removes the variable from the environment, so an empty list column means no
    // list instead of one with an empty entry.
    SetEnvironmentVariableA("QTEST_SETUP_SOURCE_LIST", *c.list ? c.list : nullptr);
    // The old text shows that the export writes the buffer even when it finds no folder: the row
    // without any clue expects an empty string, not "stale".
    char folder[MAX_PATH] = "stale";
    source_path(c.inf, folder);
    EXPECT_STREQ(folder, c.folder) << c.inf << " " << c.autorun << " " << c.list;
  }
  // No selected driver: 0 and an empty path.
  HDEVINFO set = SetupDiCreateDeviceInfoList(nullptr, nullptr);
  // A device information set that has just been created has no driver selected, which is the case
  // wanted here. It must be destroyed afterwards, and the library is freed last because `selected`
  // points into it.
  ASSERT_NE(set, INVALID_HANDLE_VALUE);
  char path[MAX_PATH] = "stale";
  EXPECT_EQ(selected(set, nullptr, path), FALSE);
  EXPECT_STREQ(path, "");
  SetupDiDestroyDeviceInfoList(set);
  FreeLibrary(module);
}

}  // namespace
}  // namespace setuptest
