// ScanPanel.dll with the simulated scanner host under Wine: the entry and
// its device record, previews in batches, a delivered scan read back, the
// scripted failures, who may talk to the panel, and both host flags.
#include <windows.h>
#include <objbase.h>

#include <commctrl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/scanhost/core/synthetic.h"
#include "platform/testsupport/process_start.h"
#include "platform/testsupport/screenshot.h"
#include "platform/winspool/admin/spooladmin.h"
#include "scanner/panel/core/color_config.h"
#include "scanner/panel/core/facts.h"
#include "scanner/panel/core/host_link.h"
#include "scanner/panel/core/panel_menu_rules.h"
#include "scanner/panel/core/preview_cache.h"
#include "scanner/panel/core/preview_store.h"
#include "scanner/panel/core/settings_files.h"
#include "scanner/panel/core/shared_mapping.h"
#include "scanner/panel/resource_ids.h"
#include "scanner/panel/scanpanel_api.h"
#include "scanner/panel/shell/host_windows.h"
#include "scanner/panel/shell/ole_stream_files.h"
#include "scanner/panel/shell/preview_files.h"
#include "scanner/panel/shell/windows_environment.h"
#include "scanner/panel/tests/desktop_values.h"
#include "scanner/panel/tests/stand_in_printers.h"
#include "shared/win/proc_lookup.h"
#include "tools/panelgen/panelgen.h"
#include "tools/tonefilegen/tonefilegen.h"

namespace {

std::string ExeFolder() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path);
  return folder.substr(0, folder.rfind('\\'));
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
  const std::string text = ReadText(path);
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

bool Has(const std::string& log, const std::string& line) { return log.find(line + "\n") != std::string::npos; }

int Count(const std::string& log, const std::string& prefix) {
  int n = 0;
  for (std::size_t at = log.find(prefix); at != std::string::npos; at = log.find(prefix, at + 1))
    if (at == 0 || log[at - 1] == '\n') ++n;
  return n;
}

// Where the host takes the picture `name`: none of an earlier run is left
// there to stand for one this run did not take.
std::string FreshShot(const std::string& name) {
  const std::string path = testsupport::ScreenshotPath(name);
  DeleteFileA(path.c_str());
  return path;
}

// The simulator ends by itself within its run's own limit (60 s unless its
// script says) and the panel's closing; past this it is stopped.
constexpr DWORD kHostMs = 120000;

// A run the host ended where it waited ("timeout at action 3 \"preview\":
// what it leads to never came") fails its test, named.
void FailOnTimeout(const std::string& name, const std::string& log) {
  for (std::size_t at = log.find("timeout at "); at != std::string::npos; at = log.find("timeout at ", at + 1))
    if (at == 0 || log[at - 1] == '\n') ADD_FAILURE() << name << ": " << log.substr(at, log.find('\n', at) - at);
}

// What a host picture of the classic layout must show besides the preview
// and the status bar: the job settings page's output width and height and
// its scale bar.
const std::string kJobPageShown = " shown 9132 9133 9077";

// The install and data folders as the panel finds them, with the libraries,
// the shipped files and a small job of 60 dpi over the colour chart.
class PanelHostTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    CoInitialize(nullptr);
    panel::shell::WindowsFacts facts;
    install_ = panel::InstallFolder(facts);
    data_ = panel::DataFolder(facts, install_);
    for (std::size_t at = install_.find('\\', 3); at != std::string::npos; at = install_.find('\\', at + 1))
      CreateDirectoryA(install_.substr(0, at).c_str(), nullptr);
    CreateDirectoryA(install_.c_str(), nullptr);
    CreateDirectoryA(data_.substr(0, data_.rfind('\\')).c_str(), nullptr);
    CreateDirectoryA(data_.c_str(), nullptr);
    for (const char* dll : {"ScanPanel.dll", "ToneGrid.dll", "PixCoreS.dll", "TargetApp.dll"})
      ASSERT_TRUE(CopyFileA((ExeFolder() + "\\" + dll).c_str(), (install_ + "\\" + dll).c_str(), FALSE)) << dll;
    panel::shell::OleStreamFiles files;
    std::string error;
    ASSERT_TRUE(panelgen::WriteInstall(files, install_, data_, &error)) << error;
    ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));
    work_ = ExeFolder() + "\\panel_host_work";
    CreateDirectoryA(work_.c_str(), nullptr);
    // The host's process finds the stand-in spooler beside it as this one does.
    ASSERT_TRUE(panel_test::AddStandInPrinters()) << GetLastError();
  }

  static void TearDownTestSuite() { spooladmin::Reset(); }


  // No test opens over another's preview or the jobs another saved: each
  // starts from both layouts' one job, whichever ran before it.
  void SetUp() override {
    for (const char* cache : {"\\PrevImgC.dat", "\\PrevImgW.dat", "\\PrevImgT.dat", "\\ZoomSav.dat"})
      DeleteFileA((data_ + cache).c_str());
    ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));
  }

  // Both layouts' job files: one job of `depth` at 60 dpi over the colour
  // chart (2 x 1.5 in), with the option flags, source, invert flag, image
  // type and job occasion given.
  static bool WriteLayoutFiles(std::uint16_t depth, std::uint16_t optionFlags = 0,
                               std::uint16_t source = panel::kSourceReflective, std::uint32_t invert = 0,
                               std::uint16_t imageType = panel::kTypeColor, std::uint16_t occasion = 0) {
    panel::shell::OleStreamFiles files;
    panel::CommonInfoRecord common = panelgen::DefaultCommon();
    common.optionFlags = optionFlags;
    common.sourceType = source;
    common.occasion = occasion;
    panel::JobRecord job = panelgen::DefaultJob();
    job.depth = depth;
    job.invert = invert;
    job.imageType = imageType;
    job.resolutionX = job.resolutionY = 60;
    job.outLeft = job.areaLeft = 0.5;
    job.outTop = job.areaTop = 0.5;
    job.outRight = job.areaRight = 2.5;
    job.outBottom = job.areaBottom = 2.0;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&job);
    for (const char* layout : {"\\classic.csf", "\\wizard.csf"})
      if (panelgen::WriteStreams(files, data_ + layout,
                                 {{panel::kCommonStream, panel::CommonInfoBytes(common, 0)},
                                  {panel::JobStreamName(0), std::vector<std::uint8_t>(bytes, bytes + sizeof(job))}}) != 0)
        return false;
    return true;
  }

  // Runs corvina.exe with the script's lines; the log's text.
  static std::string RunHost(const std::string& name, const std::string& lines, bool wait = true,
                             PROCESS_INFORMATION* started = nullptr) {
    const std::string script = work_ + "\\" + name + ".txt", log = work_ + "\\" + name + ".log";
    DeleteFileA(log.c_str());
    std::ofstream(script) << "log " << log << "\n" << lines;
    std::string command = "\"" + ExeFolder() + "\\corvina.exe\" \"" + script + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!testsupport::StartProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                    &process))
      return "not started (error " + std::to_string(GetLastError()) + ")\n";
    if (!wait) {
      *started = process;
      return std::string();
    }
    const bool ended = WaitForSingleObject(process.hProcess, kHostMs) == WAIT_OBJECT_0;
    if (!ended) TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    const std::string text = ReadText(log);
    FailOnTimeout(name, text);
    return text + (ended ? "" : "(the host did not end in time and was stopped)\n");
  }

  static std::string Target(const std::string& name) { return "target " + work_ + "\\" + name + "\n"; }

  // The scan request as the core builds it from what the panel left on
  // closing: its saved job file and its preview cache (the host's file
  // name, which this process's host flag gives otherwise, carried over).
  static std::vector<std::uint8_t> CoreRequest(const std::string& jobFile) {
    panel::LibraryBindings libraries;
    panel::ScanContext ctx(panel::shell::ProcessEnvironment(), libraries);
    const panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
    panel::shell::DiskPreviewFiles files;
    panel::PreviewImageStore store(ctx, files);
    panel::HostLink link(ctx, panel::shell::ProcessHostEnvironment(), store);
    store.Attach(&link);
    ctx.SetPreviewStore(&store);  // the job file brings its preview
    if (ctx.LoadDeviceInfo(&launch) != 1 || panel::LoadJobFile(ctx, jobFile, nullptr) != 1 ||
        ctx.OpenImageLibrary() != 1 || ctx.OpenToneLibrary() != 1)
      return {};
    ctx.SetHostFileName("Save as file");
    if (link.BuildScanRequest() != 1) return {};
    return std::vector<std::uint8_t>(ctx.requestBlock.View(), ctx.requestBlock.View() + ctx.requestBlock.size);
  }
  // The first offset where two blocks differ; the logged block's size when
  // they are equal.
  static std::size_t FirstDifference(const std::vector<std::uint8_t>& built, const std::vector<std::uint8_t>& logged) {
    std::size_t at = 0;
    while (at < built.size() && at < logged.size() && built[at] == logged[at]) ++at;
    return at == built.size() && at == logged.size() ? logged.size() : at;
  }

  static std::string install_, data_, work_;
};
std::string PanelHostTest::install_, PanelHostTest::data_, PanelHostTest::work_;

// A preview of the document as the host scans it: the request's area at
// its resolution, rows bottom-up.
struct HostPreview {
  panel::PreviewRequestBlock block;
  std::vector<std::uint8_t> rows;
  scanhost::Rgb At(int x, int y) const {
    const std::size_t at = static_cast<std::size_t>(block.height - 1 - y) * block.rowBytes + 3 * x;
    return {rows[at + 2], rows[at + 1], rows[at]};
  }
};

HostPreview DocumentPreview(int dpi, double left, double top, double right, double bottom) {
  HostPreview p;
  p.block = {};
  p.block.resolution = static_cast<std::uint16_t>(dpi);
  p.block.sourceType = panel::kSourceReflective;
  p.block.left = left, p.block.top = top, p.block.right = right, p.block.bottom = bottom;
  p.block.width = static_cast<std::uint32_t>(std::floor(dpi * (right - left) + 0.5));
  p.block.height = static_cast<std::uint32_t>(std::floor(dpi * (bottom - top) + 0.5));
  p.block.rowBytes = panel::ColorRowBytes(p.block.width);
  p.rows.assign(static_cast<std::size_t>(p.block.rowBytes) * p.block.height, 0);
  scanhost::RenderPreviewRows(scanhost::Page::kDocument, p.block, 0, p.block.height, p.rows.data());
  return p;
}

// The host's picture at `path` read back, reaching at least to the window
// point (`right`, `bottom`); false, and the test failed naming the picture,
// when it is missing or short of that (a row that failed took none, or one
// of another window).
bool ReadHostShot(const std::string& path, std::uint32_t right, std::uint32_t bottom, scanhost::ScannedImage* shot) {
  if (!scanhost::ReadBmp(ReadBytes(path), shot) || shot->channels != 3) {
    ADD_FAILURE() << "no picture " << path;
    return false;
  }
  if (shot->width < right || shot->height < bottom) {
    ADD_FAILURE() << "picture " << path << " is " << shot->width << " x " << shot->height << ", short of " << right
                  << " x " << bottom;
    return false;
  }
  return true;
}

// What a shot of the main window shows of the preview window, which sits
// at (92, 100) of it: the points of `preview` (window pixels, zoom 1) that
// differ from the picture by more than a tone table's rounding.
std::vector<std::string> PreviewShown(const std::string& shotPath, const HostPreview& preview,
                                      const std::vector<POINT>& points) {
  scanhost::ScannedImage shot;
  if (!ReadHostShot(shotPath, 92 + 256, 100 + 352, &shot)) return {"no shot " + shotPath};
  std::vector<std::string> wrong;
  for (const POINT& p : points) {
    const scanhost::Rgb want = preview.At(p.x, p.y);
    const int got[3] = {shot.At(92 + p.x, 100 + p.y, 0), shot.At(92 + p.x, 100 + p.y, 1), shot.At(92 + p.x, 100 + p.y, 2)};
    const int wanted[3] = {want.r, want.g, want.b};
    for (int c = 0; c < 3; ++c)
      if (std::abs(got[c] - wanted[c]) > 3) {
        wrong.push_back("(" + std::to_string(p.x) + "," + std::to_string(p.y) + ") channel " + std::to_string(c) +
                        " " + std::to_string(got[c]) + " not " + std::to_string(wanted[c]));
        break;
      }
  }
  return wrong;
}

// Black (or white) points along a row of the preview window in a shot:
// the marching ants of the current frame's edge.
int AntsAlong(const std::string& shotPath, int y, int x0, int x1, bool white = false) {
  scanhost::ScannedImage shot;
  if (!ReadHostShot(shotPath, 92 + x1, 100 + y + 1, &shot)) return 0;
  int ants = 0;
  for (int x = x0; x < x1; ++x) {
    bool all = true;
    for (int c = 0; c < 3; ++c) all = all && (white ? shot.At(92 + x, 100 + y, c) > 215 : shot.At(92 + x, 100 + y, c) < 40);
    ants += all;
  }
  return ants;
}

TEST_F(PanelHostTest, AMissingOrShortDeviceRecordShowsNothing) {
  for (const char* record : {"missing", "short"}) {
    const std::string log = RunHost(std::string("record-") + record, std::string("record ") + record + "\n");
    EXPECT_TRUE(Has(log, "result 0")) << log;
    EXPECT_EQ(Count(log, "open "), 0) << log;
  }
}

TEST_F(PanelHostTest, OpensReturnsOneOnCloseAndReadsTheRecordAgain) {
  const std::string log = RunHost("two-calls", "calls 2\nsecond-record missing\naction status\naction close\n");
  // Without a cache the job file brings a black bed at the preview resolution.
  EXPECT_TRUE(Has(log, "status Preview 255 x 351 at 30 dpi")) << log;
  EXPECT_TRUE(Has(log, "result 1")) << log;
  EXPECT_TRUE(Has(log, "result 0")) << log;  // the second call found no record
  EXPECT_LT(log.find("result 1"), log.find("result 0")) << log;
  EXPECT_EQ(Count(log, "open "), 1) << log;
}

TEST_F(PanelHostTest, PreviewArrivesInBatchesAndAScanIsDelivered) {
  const std::string log = RunHost("preview-scan", "batch-rows 64\n" + Target("page") +
                                                      "action preview\naction status\naction scan\naction enabled\n"
                                                      "action close\n");
  EXPECT_TRUE(Has(log, "preview-request 30 1 0.00000 0.00000 8.50000 11.70000 255 351 768")) << log;
  EXPECT_TRUE(Has(log, "prevdata-size 286041")) << log;
  EXPECT_EQ(Count(log, "lines 64 answer 1"), 5) << log;
  EXPECT_TRUE(Has(log, "lines 31 answer 1")) << log;
  EXPECT_TRUE(Has(log, "preview-done answer 1")) << log;
  EXPECT_TRUE(Has(log, "status Preview 255 x 351 at 30 dpi")) << log;
  // 50 + 1326 + 256 x 4; the Job Occasion page committed the save-as-file target.
  EXPECT_TRUE(Has(log, "scan-request 1 1 0.0 0 size 2400 host [Save as file]")) << log;
  EXPECT_TRUE(Has(log, "scan-done answer 1")) << log;
  EXPECT_TRUE(Has(log, "enabled 1")) << log;
  EXPECT_TRUE(Has(log, "result 1")) << log;

  // The image: the job's area at its resolution, the chart through its table.
  const std::vector<std::uint8_t> block = ReadBytes(work_ + "\\preview-scan.log.scan.bin");
  ASSERT_EQ(block.size(), 2400u);
  panel::ScanJobEntry entry;
  std::memcpy(&entry, block.data() + sizeof(panel::ScanRequestHeader), sizeof(entry));
  ASSERT_EQ(entry.tableOffset, 50u + 1326);
  scanhost::JobTable table = {block.data() + entry.tableOffset, panelgen::kTableDepth, false};
  scanhost::ScannedImage expected, got;
  ASSERT_TRUE(scanhost::ScanJob(scanhost::Page::kDocument, entry.job, table, 1u << 24, &expected));
  ASSERT_TRUE(scanhost::ReadBmp(ReadBytes(work_ + "\\page.bmp"), &got));
  ASSERT_EQ(got.width, 120u);
  ASSERT_EQ(got.height, 90u);
  ASSERT_EQ(got.channels, 3);
  EXPECT_TRUE(got.samples == expected.samples);
  const scanhost::Rgb chart = scanhost::PagePixel(scanhost::Page::kDocument, 0.5 + 60.5 / 60, 0.5 + 45.5 / 60);
  EXPECT_EQ(got.At(60, 45, 2), scanhost::ThroughTable(table, 2, chart.b, 8));
}

// The host's pictures are checked as the tests' own: a number the job page
// shows, left undrawn, and the page's scale bar, hidden, fail the shot. The
// hidden bar is refused to a press as hidden, as the window tests' presses
// name it.
TEST_F(PanelHostTest, AShotFailsWhereAnEditLeavesItsNumberUndrawnOrAControlIsHidden) {
  const std::string shot = FreshShot("scanpanel_classic_textless.bmp");
  const std::string log = RunHost("textless", "layout classic\n" + Target("textless") +
                                                  "action preview\naction textless 9132\naction hide 9077\n"
                                                  "action shot " + shot + kJobPageShown +
                                                  "\naction click 9077\naction close\n");
  EXPECT_TRUE(Has(log, "textless 9132 set")) << log;
  EXPECT_TRUE(Has(log, "hide 9077 done")) << log;
  EXPECT_TRUE(Has(log, "click 9077 refused: 9077 msctls_trackbar32 hidden")) << log;
  const std::size_t fault = log.find("shot fault 9132 Edit");
  ASSERT_NE(fault, std::string::npos) << log;
  EXPECT_NE(log.find("not drawn", fault), std::string::npos) << log;
  EXPECT_TRUE(Has(log, "shot fault control 9077 not shown")) << log;
  EXPECT_TRUE(Has(log, "shot " + shot + " 0")) << log;
}

// Inside the host both layouts make their pages (the wizard page, the
// classic container with its Job Occasion page): the save-as-file target
// is chosen and committed, and the scan arrives where it says.
TEST_F(PanelHostTest, BothLayoutsPreviewAndDeliverThroughTheSaveAsFilePage) {
  for (const std::string layout : {"wizard", "classic"}) {
    const std::string name = "layout-" + layout;
    const std::string shot = FreshShot("scanpanel_" + layout + "_after_preview.bmp");
    const std::string log =
        RunHost(name, "layout " + layout + "\n" + Target(name) + "action preview\naction shot " + shot +
                          (layout == "classic" ? kJobPageShown : "") + "\naction enabled\naction scan\naction close\n");
    EXPECT_TRUE(Has(log, "preview-done answer 1")) << log;
    EXPECT_TRUE(Has(log, "shot " + shot + " 1")) << log;
    // The preview of the page beside the job's frame.
    EXPECT_EQ(PreviewShown(shot, DocumentPreview(30, 0, 0, 8.5, 11.7), {{5, 5}, {100, 150}, {150, 250}}),
              std::vector<std::string>()) << layout;
    EXPECT_TRUE(Has(log, "enabled 1")) << log;  // the save-as-file target enabled Scan
    // The page's commit before the scan handed the host its target's name.
    EXPECT_TRUE(Has(log, "scan-request 1 1 0.0 0 size 2400 host [Save as file]")) << log;
    EXPECT_TRUE(Has(log, "scan-done answer 1")) << log;
    EXPECT_TRUE(Has(log, "result 1")) << log;
    const std::vector<std::uint8_t> block = ReadBytes(work_ + "\\" + name + ".log.scan.bin");
    ASSERT_EQ(block.size(), 2400u) << layout;
    panel::ScanJobEntry entry;
    std::memcpy(&entry, block.data() + sizeof(panel::ScanRequestHeader), sizeof(entry));
    scanhost::JobTable table = {block.data() + entry.tableOffset, panelgen::kTableDepth, false};
    scanhost::ScannedImage expected, got;
    ASSERT_TRUE(scanhost::ScanJob(scanhost::Page::kDocument, entry.job, table, 1u << 24, &expected));
    ASSERT_TRUE(scanhost::ReadBmp(ReadBytes(work_ + "\\" + name + ".bmp"), &got)) << layout;
    EXPECT_EQ(got.width, 120u);
    EXPECT_EQ(got.height, 90u);
    EXPECT_TRUE(got.samples == expected.samples) << layout;
  }
}

// The baseline uncompressed TIFF the host writes: size, channels, bits and
// the one strip's samples.
bool ReadTiff(const std::vector<std::uint8_t>& file, scanhost::ScannedImage* image) {
  auto u16 = [&](std::size_t at) { return at + 2 <= file.size() ? file[at] | file[at + 1] << 8 : 0; };
  auto u32 = [&](std::size_t at) { return static_cast<std::uint32_t>(u16(at) | u16(at + 2) << 16); };
  if (file.size() < 8 || file[0] != 'I' || file[1] != 'I' || u16(2) != 42) return false;
  const std::uint32_t ifd = u32(4);
  std::uint32_t strip = 0, bitsAt = 0;
  for (int i = 0; i < u16(ifd); ++i) {
    const std::size_t e = ifd + 2 + 12 * static_cast<std::size_t>(i);
    const std::uint32_t value = u16(e + 2) == 3 && u32(e + 4) == 1 ? static_cast<std::uint32_t>(u16(e + 8)) : u32(e + 8);
    switch (u16(e)) {
      case 256: image->width = value; break;
      case 257: image->height = value; break;
      case 258: bitsAt = value; break;
      case 273: strip = value; break;
      case 277: image->channels = static_cast<int>(value); break;
      default: break;
    }
  }
  image->bits = image->channels == 3 ? u16(bitsAt) : static_cast<int>(bitsAt);
  const std::size_t count = static_cast<std::size_t>(image->width) * image->height * image->channels;
  const std::size_t bytes = image->bits == 16 ? 2 : 1;
  if (strip == 0 || strip + count * bytes > file.size()) return false;
  image->samples.resize(count);
  for (std::size_t i = 0; i < count; ++i)
    image->samples[i] = static_cast<std::uint16_t>(bytes == 2 ? u16(strip + 2 * i) : file[strip + i]);
  return true;
}

// A job of 16 bits per channel arrives as a TIFF through its own table.
TEST_F(PanelHostTest, SixteenBitJobsArriveAsTiffThroughTheirTable) {
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth16));
  const std::string log = RunHost("deep", Target("deep") + "action preview\naction scan\naction close\n");
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));  // the panel saved its 16-bit job on closing
  EXPECT_TRUE(Has(log, "scan-done answer 1")) << log;
  const std::vector<std::uint8_t> block = ReadBytes(work_ + "\\deep.log.scan.bin");
  ASSERT_GT(block.size(), sizeof(panel::ScanRequestHeader) + sizeof(panel::ScanJobEntry));
  panel::ScanJobEntry entry;
  std::memcpy(&entry, block.data() + sizeof(panel::ScanRequestHeader), sizeof(entry));
  EXPECT_EQ(entry.job.depth, panel::kDepth16);
  const panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  scanhost::JobTable table = {block.data() + entry.tableOffset, launch.device.tableDepth, launch.device.channelBits > 8};
  scanhost::ScannedImage expected, got;
  ASSERT_TRUE(scanhost::ScanJob(scanhost::Page::kDocument, entry.job, table, 1u << 24, &expected));
  ASSERT_TRUE(ReadTiff(ReadBytes(work_ + "\\deep.tif"), &got)) << log;
  EXPECT_EQ(got.width, 120u);
  EXPECT_EQ(got.height, 90u);
  EXPECT_EQ(got.bits, 16);
  EXPECT_TRUE(got.samples == expected.samples);
}

// Edits with the preview toolbar between preview and scan: the job copied
// (a second job), the preview turned clockwise and flipped left to right.
// The request carries both jobs, 90 degrees and the left-right flag; each
// delivered image is its job's scan turned and flipped: the transpose. The
// request is byte for byte the one the core builds from the saved jobs.
TEST_F(PanelHostTest, ToolbarEditsReachTheDeliveredImages) {
  const std::string log = RunHost("edited", Target("edited") +
                                                "action preview\naction click 9147\naction click 9150\n"
                                                "action click 9152\naction scan\naction close\n");
  // The panel saved its two turned jobs on closing: kept for the rebuild below.
  const std::string saved = work_ + "\\edited.csf";
  ASSERT_TRUE(CopyFileA((data_ + "\\classic.csf").c_str(), saved.c_str(), FALSE));
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));
  for (const char* click : {"click 9147 let-go-held", "click 9150 let-go-held", "click 9152 let-go-held"})
    EXPECT_TRUE(Has(log, click)) << log;
  EXPECT_EQ(Count(log, "scan-request 2 1 90.0 1 "), 1) << log;
  EXPECT_EQ(Count(log, "delivered "), 2) << log;
  const std::vector<std::uint8_t> block = ReadBytes(work_ + "\\edited.log.scan.bin");
  ASSERT_GE(block.size(), sizeof(panel::ScanRequestHeader) + 2 * sizeof(panel::ScanJobEntry)) << log;
  for (int j = 0; j < 2; ++j) {
    panel::ScanJobEntry entry;
    std::memcpy(&entry, block.data() + sizeof(panel::ScanRequestHeader) + j * sizeof(entry), sizeof(entry));
    scanhost::JobTable table = {block.data() + entry.tableOffset, panelgen::kTableDepth, false};
    scanhost::ScannedImage scanned, got;
    ASSERT_TRUE(scanhost::ScanJob(scanhost::Page::kDocument, entry.job, table, 1u << 24, &scanned));
    ASSERT_EQ(scanned.width, 120u);
    ASSERT_TRUE(scanhost::ReadBmp(ReadBytes(work_ + (j ? "\\edited-1.bmp" : "\\edited.bmp")), &got)) << j;
    ASSERT_EQ(got.width, 90u) << j;
    ASSERT_EQ(got.height, 120u) << j;
    int wrong = 0;
    for (std::uint32_t y = 0; y < got.height; ++y)
      for (std::uint32_t x = 0; x < got.width; ++x)
        for (int c = 0; c < 3; ++c) wrong += got.At(x, y, c) != scanned.At(y, x, c);
    EXPECT_EQ(wrong, 0) << j;
  }

  EXPECT_EQ(FirstDifference(CoreRequest(saved), block), block.size());
}

// The lines of the log that start with `prefix`, in order.
std::vector<std::string> Lines(const std::string& log, const std::string& prefix) {
  std::vector<std::string> lines;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line);
  return lines;
}

// The toolbar after each preview: a zoom preview disables the buttons
// that would act on the whole bed or the jobs (turns, flips, Refresh, Zoom
// scan, Add, Copy, Delete, Next) while the zoom tools stay; a second zoom
// cannot be asked from inside the first; the next full preview enables
// them all again (two jobs), and a zoom from it asks the same area as the
// first did.
TEST_F(PanelHostTest, TheToolbarFollowsAZoomPreviewAndTheFullPreviewAfterIt) {
  // Each toolbar state is waited for, then logged as it is.
  const std::string zooming = "9143 9145 9146 9147 9148 9149 9150 9151 9152 9153";
  const std::string log = RunHost("zoom_toolbar",
                                  "action preview\naction click 9147\naction toolbar none\n"
                                  "action click-preview 9143\naction toolbar " + zooming + "\n"
                                  "action click 9150\naction click 9144\naction click 9143\n"
                                  "action preview\naction toolbar none\naction click-preview 9143\naction close\n");
  const std::vector<std::string> toolbar = Lines(log, "toolbar ");
  const std::vector<std::string> expected = {"toolbar off none", "toolbar off " + zooming, "toolbar off none"};
  EXPECT_EQ(toolbar, expected) << log;
  for (const char* click : {"click 9147 let-go-held", "click 9150 disabled", "click 9144 let-go-held", "click 9143 disabled"})
    EXPECT_TRUE(Has(log, click)) << click << "\n" << log;
  // Full, zoom, full, zoom: both zooms measured from the full preview.
  const std::vector<std::string> requests = Lines(log, "preview-request ");
  ASSERT_EQ(requests.size(), 4u) << log;
  EXPECT_EQ(requests[0], requests[2]);
  EXPECT_EQ(requests[1], requests[3]);
  EXPECT_NE(requests[0], requests[1]);
  EXPECT_EQ(Count(log, "preview-done answer"), 4) << log;
}

// Every command of the main window given as a person gives it: the menus
// opened by their buttons and an item picked with the keys or the mouse
// (the faded levels through their submenu), the skin's and the toolbar's
// buttons clicked, the dialogs shown (their pictures checked) and answered.
// Each row: what is done, and the lines the log shows for it in order (what
// the window showed and what the host received); the job the last scan
// carried and the settings saved on closing follow the rows. A second
// opening starts its preview by itself (Auto Preview).
TEST_F(PanelHostTest, EveryCommandOfTheMainWindowThroughItsMenusAndButtons) {
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));
  const std::string info = FreshShot("scanpanel_host_scanner_info.bmp");
  const std::string autoFunction = FreshShot("scanpanel_host_auto_function.bmp");
  const std::string turned = FreshShot("scanpanel_host_turned.bmp");
  const std::string reset = FreshShot("scanpanel_host_reset.bmp");
  const std::string refreshed = FreshShot("scanpanel_host_refreshed.bmp");
  std::string menus[2];
  for (int i = 0; i < 2; ++i)
    menus[i] = FreshShot("scanpanel_host_menu_" + std::to_string(i) + ".bmp");
  const std::string twoJobs = FreshShot("scanpanel_host_two_jobs.bmp");
  const std::string copyOne = FreshShot("scanpanel_host_copy_one_job.bmp");
  const struct {
    const char* what;
    std::string actions;  // script lines without "action "
    std::vector<std::string> shown;
  } rows[] = {
      {"Reset (File) after a quarter turn turns the preview back",
       "preview\nclick 9150\nshot " + turned + "\npick 8007 32793 key\nshot " + reset,
       {"click 9150 let-go-held", "shot " + turned + " 1", "pick 32793 by key", "shot " + reset + " 1"}},
      // The menu's pictures want the item's check mark drawn.
      {"Auto Preview (Config) by key gets its check mark",
       "pick 8008 32788 look\npick 8008 32788 key\npick 8008 32788 look " + menus[0],
       {"menu-item 32788 unchecked enabled", "pick 32788 by key", "shot " + menus[0] + " 1",
        "menu-item 32788 checked enabled"}},
      {"Color Matching (Special) by mouse",
       "pick 8009 32776 look\npick 8009 32776 mouse\npick 8009 32776 look " + menus[1],
       {"menu-item 32776 unchecked enabled", "pick 32776 by mouse", "shot " + menus[1] + " 1",
        "menu-item 32776 checked enabled"}},
      {"Standard of the faded levels by key, the others disabled for the reflective source",
       "pick 8009 32795 look\npick 8009 32795 key\npick 8009 32795 look\npick 8009 32794 look\npick 8009 32796 look",
       {"menu-item 32795 unchecked enabled", "pick 32795 by key", "menu-item 32795 checked enabled",
        "menu-item 32794 unchecked disabled", "menu-item 32796 unchecked disabled"}},
      {"Calibration reaches the host with the source", "pick 8009 32792 key",
       {"pick 32792 by key", "command 17 size 1 from-panel 1"}},
      {"Scanner Info (Help) shows and closes",
       "pick 8010 32778 key\ndialog-shot " + info + " 9043 9044 9045 9046 9047 9048 9049\nclick 1",
       {"pick 32778 by key", "shot " + info + " 1", "click 1 let-go-held"}},
      {"Minimise and back", "click 8004\niconic 1\nrestore\niconic 0",
       {"click 8004 let-go-held", "iconic 1", "iconic 0"}},
      {"Counterclockwise turns the scan", "preview\nclick 9151\nscan",
       {"click 9151 let-go-held", "scan-request 1 1 270.0 0 "}},
      {"Invert reaches the scan; Refresh undoes the turn and the invert",
       "click 9154\nscan\nclick 9145\nshot " + refreshed + "\nscan",
       {"click 9154 let-go-held", "job 0 invert 1 ", "click 9145 let-go-held", "shot " + refreshed + " 1",
        "scan-request 1 1 0.0 0 ", "job 0 invert 0 "}},
      // On its way the list passes the e-mail occasion, which this prefix
      // has no mail program for: its message is answered by a click (here
      // and in the next row).
      {"Save as a Wallpaper keeps only the current of three jobs",
       "click 9147\nclick 9147\nstatus-pane 3 3\ntab 9073 2\nkeys-down 9023 1\nanswer 1\nkeys-down 9023 2\n"
       "status-pane 3 1",
       {"click 9147 let-go-held", "pane 3 3", "tab 9073 2 down-up", "keys-down 9023 pressed",
        "answer 1 let-go-held: Please install Microsoft Outlook or Outlook Express before setting!",
        "keys-down 9023 pressed", "pane 3 1"}},
      // Copy is offered again with the file target (Delete and Next not, for
      // one job), and not with the printer's; the copy lies under the
      // current job's frame until that is moved. The total output size
      // (pane 4) is read with one job, two, and one again.
      {"Scan to Copy keeps only the current of two jobs, with the spooler's printers listed",
       "keys-up 9023 2\nanswer 1\nkeys-up 9023 1\ntoolbar 9148 9149\nstatus-pane 4\nclick 9147\n"
       "drag 733 45 37 75 52\nstatus-pane 3 2\nstatus-pane 4\nshot " + twoJobs + " shown 9023\nkeys-down 9023 1\n"
       "answer 1\nkeys-down 9023 1\nstatus-pane 3 1\nstatus-pane 4\ntoolbar 9146 9147 9148 9149\nlist 9021\n"
       "shot " + copyOne + " shown 9023 9021\nscan",
       {"keys-up 9023 pressed", "answer 1 let-go-held: Please install Microsoft", "keys-up 9023 pressed",
        "toolbar off 9148 9149", "pane 4 ", "click 9147 let-go-held", "drag 733 done", "pane 3 2", "pane 4 ",
        "shot " + twoJobs + " 1", "keys-down 9023 pressed", "answer 1 let-go-held: Please install Microsoft",
        "keys-down 9023 pressed", "pane 3 1", "pane 4 ", "toolbar off 9146 9147 9148 9149",
        "list 9021 [Draft Laser] *[TX6200]", "shot " + copyOne + " 1", "scan-request 1 1 "}},
      {"Slight and Enhanced for the negative source chosen on the job tab (and previewed, Auto Preview)",
       // One key at a time, each change's preview awaited: two keys in
       // quick succession may start one preview or two (the first at the
       // positive source), as the panel takes them.
       "tab 9073 0\nkeys-down 9024 1\nawait-preview 3\nkeys-down 9024 1\nawait-preview 4\n"
       "pick 8009 32794 key\npick 8009 32794 look\npick 8009 32796 mouse\npick 8009 32796 look\n"
       "pick 8009 32794 look",
       {"keys-down 9024 pressed", "preview-request 30 2 ", "await-preview arrived", "keys-down 9024 pressed",
        "preview-request 30 4 ", "await-preview arrived", "pick 32794 by key",
        "menu-item 32794 checked enabled", "pick 32796 by mouse", "menu-item 32796 checked enabled",
        "menu-item 32794 unchecked enabled"}},
      {"Auto Function by mouse: Auto Rotate checked and kept",
       "pick 8008 32790 mouse\nmouse-click 9250\ndialog-shot " + autoFunction + " 9247 9248 9249 9250 9251\nclick 1",
       {"pick 32790 by mouse", "mouse-click 9250 done", "shot " + autoFunction + " 1", "click 1 let-go-held"}},
  };
  std::string script = "layout classic\ncalls 2\n" + Target("commands");
  for (const auto& row : rows) {
    std::istringstream lines(row.actions);
    for (std::string line; std::getline(lines, line);) script += "action " + line + "\n";
  }
  script += "action close\naction await-preview\naction close\n";
  const std::string log = RunHost("commands", script);
  std::size_t at = 0;
  for (const auto& row : rows)
    for (const std::string& line : row.shown) {
      const std::size_t found = log.find("\n" + line, at);  // at a line's start
      EXPECT_NE(found, std::string::npos) << row.what << ": " << line << "\n" << log;
      if (found != std::string::npos) at = found;
    }

  // The preview as the host sent it shows again after Reset and after
  // Refresh, not while turned.
  const HostPreview full = DocumentPreview(30, 0, 0, 8.5, 11.7);
  // (The job's area, around the chart after Refresh, shows through its tones.)
  const std::vector<POINT> points = {{5, 5}, {100, 120}, {150, 200}, {200, 300}, {230, 40}};
  EXPECT_NE(PreviewShown(turned, full, points), std::vector<std::string>());
  EXPECT_EQ(PreviewShown(reset, full, points), std::vector<std::string>());
  EXPECT_EQ(PreviewShown(refreshed, full, points), std::vector<std::string>());

  // Scan to Copy: the other job's frame (white, at the chart's edges, where
  // the current one was before it moved) is gone, the current one's ants
  // stay; the total output size is the one job's again.
  EXPECT_GT(AntsAlong(twoJobs, 15, 17, 43, true), 20);
  EXPECT_EQ(PreviewShown(copyOne, full, {{20, 15}, {40, 15}, {15, 25}, {15, 60}, {74, 20}, {20, 74}}),
            std::vector<std::string>());
  EXPECT_GT(AntsAlong(copyOne, 30, 47, 103), 20);
  const std::vector<std::string> outputSizes = Lines(log, "pane 4 ");
  ASSERT_EQ(outputSizes.size(), 3u) << log;
  EXPECT_NE(outputSizes[1], outputSizes[0]);
  EXPECT_EQ(outputSizes[2], outputSizes[0]);

  // The last scan's one job: colour matching and the Standard level set,
  // the invert undone by Refresh.
  const std::vector<std::uint8_t> block = ReadBytes(work_ + "\\commands.log.scan.bin");
  ASSERT_GE(block.size(), sizeof(panel::ScanRequestHeader) + sizeof(panel::ScanJobEntry)) << log;
  panel::ScanJobEntry entry;
  std::memcpy(&entry, block.data() + sizeof(panel::ScanRequestHeader), sizeof(entry));
  EXPECT_EQ(entry.job.colorMatching & 2, 2);
  EXPECT_EQ(entry.job.fadedColor, 1);
  EXPECT_EQ(entry.job.invert, 0u);
  // Saved on closing: Auto Preview and Auto Rotate over the flags of the
  // defaults Reset loaded; the second opening previewed without a press.
  panel::shell::OleStreamFiles files;
  panel::CommonInfoRecord common;
  ASSERT_TRUE(panel::ReadCommonInfo(files, data_ + "\\classic.csf", &common));
  EXPECT_EQ(common.optionFlags, panelgen::DefaultCommon().optionFlags | 0x40 | 0x10);
  const std::size_t second = log.find("open 2");
  ASSERT_NE(second, std::string::npos) << log;
  EXPECT_TRUE(Has(log, "await-preview arrived")) << log;
  EXPECT_EQ(log.find("press preview", second), std::string::npos) << log;
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));

  // A device with the single Faded Color Compensation item and no levels:
  // picked by key it gets its check mark, and the scan's job carries 1.
  const std::string single =
      RunHost("faded_single", "layout classic\nfaded-support 1\n" + Target("faded_single") +
                                  "action pick 8009 32795 look\naction pick 8009 32791 look\n"
                                  "action pick 8009 32791 key\naction pick 8009 32791 look\n"
                                  "action preview\naction scan\naction close\n");
  for (const char* line : {"menu-item 32795 missing", "menu-item 32791 unchecked enabled", "pick 32791 by key",
                           "menu-item 32791 checked enabled"})
    EXPECT_TRUE(Has(single, line)) << line << "\n" << single;
  const std::vector<std::uint8_t> singleBlock = ReadBytes(work_ + "\\faded_single.log.scan.bin");
  ASSERT_GE(singleBlock.size(), sizeof(panel::ScanRequestHeader) + sizeof(panel::ScanJobEntry)) << single;
  std::memcpy(&entry, singleBlock.data() + sizeof(panel::ScanRequestHeader), sizeof(entry));
  EXPECT_EQ(entry.job.fadedColor, 1);
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));
}

// The classic layout's Colour Adjust tab lifts the middle tones of the
// job's curve: once by loading a colour settings file (with more
// brightness too), once by a click on the Curve page's plot at (128, 192)
// that adds a point to its master curve. The request carries the curve
// and a table that lifts the middle, the
// delivered image went through that table, and the request is the core's.
TEST_F(PanelHostTest, CurvesSetOnTheColourPagesShapeTheScan) {
  const panel::JobRecord job = panelgen::DefaultJob();
  panel::ImageConfigRecord look = {};
  look.threshold = job.threshold;
  look.hue = job.hue;
  look.lightness = job.lightness;
  look.saturation = job.saturation;
  look.brightness = 10;
  look.contrast = job.contrast;
  look.levelMode = job.levelMode;
  std::memcpy(look.levels, job.levels, sizeof(look.levels));
  look.curveMode = job.curveMode;
  for (ToneCurveRecord& curve : look.curves) {
    curve = {};
    curve.pointCount = 3;
    curve.points[1] = {128, 192};
    curve.points[2] = {255, 255};
  }
  std::memcpy(look.balance, job.balance, sizeof(look.balance));
  const std::string mca = work_ + "\\look.mca";
  DeleteFileA(mca.c_str());
  panel::shell::OleStreamFiles files;
  ASSERT_TRUE(panel::WriteImageConfig(files, mca, look));

  struct Case {
    const char* name;
    std::string actions;  // after the Colour Adjust tab
    std::string done;     // the simulator's line for them
    double brightness;
    std::string shot;  // taken after them, where not empty
  };
  // The Curve page's picture: its tabs, its plot and strip drawn.
  const std::string curveShot = FreshShot("scanpanel_host_curve.bmp");
  const Case cases[] = {
      // Load: the file's name typed into the open dialog, OK.
      {"mca", "action click 9128\naction file-dialog ok " + mca + "\n", "file-dialog ok " + mca, 10, ""},
      {"curve",
       "action tab 9082 2\naction point 9101 0.5 0.25\naction shot " + curveShot + " shown 9082 drawn 9101 9106\n",
       "point 9101 down-up", job.brightness, curveShot},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string name = std::string("look-") + c.name, saved = work_ + "\\" + name + ".csf";
    const std::string log = RunHost(name, "layout classic\n" + Target(name) + "action preview\naction tab 9073 1\n" +
                                              c.actions + "action scan\naction close\n");
    ASSERT_TRUE(CopyFileA((data_ + "\\classic.csf").c_str(), saved.c_str(), FALSE));
    ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));
    EXPECT_TRUE(Has(log, "tab 9073 1 down-up")) << log;
    EXPECT_TRUE(Has(log, c.done)) << log;
    if (!c.shot.empty()) {
      EXPECT_TRUE(Has(log, "shot " + c.shot + " 1")) << log;
    }
    EXPECT_TRUE(Has(log, "scan-done answer 1")) << log;
    const std::vector<std::uint8_t> block = ReadBytes(work_ + "\\" + name + ".log.scan.bin");
    ASSERT_EQ(block.size(), 2400u) << log;
    panel::ScanJobEntry entry;
    std::memcpy(&entry, block.data() + sizeof(panel::ScanRequestHeader), sizeof(entry));
    EXPECT_EQ(entry.job.brightness, c.brightness);
    const ToneCurveRecord& master = entry.job.curves[3];  // the one the page opens with
    ASSERT_EQ(master.pointCount, 3);
    EXPECT_NEAR(master.points[1].x, 128, 2);
    EXPECT_NEAR(master.points[1].y, 192, 2);
    const scanhost::JobTable table = {block.data() + entry.tableOffset, panelgen::kTableDepth, false};
    EXPECT_GT(scanhost::ThroughTable(table, 1, 128, 8), 170);
    scanhost::ScannedImage expected, got;
    ASSERT_TRUE(scanhost::ScanJob(scanhost::Page::kDocument, entry.job, table, 1u << 24, &expected));
    ASSERT_TRUE(scanhost::ReadBmp(ReadBytes(work_ + "\\" + name + ".bmp"), &got));
    EXPECT_TRUE(got.samples == expected.samples);
    EXPECT_EQ(FirstDifference(CoreRequest(saved), block), block.size());
  }
}

// A user's session inside the host: the dialog opens over its saved jobs
// and cached preview; the job's area is moved and widened on the preview;
// the preview resolution is raised to 90 dpi and a preview taken; the
// status bar shows where the pointer is; a zoom preview of the job; a scan
// to a file; closed and opened again, the jobs, their area and the 90-dpi
// preview are back, and the same area is scanned. Each step is checked in
// what the host received and in what the window shows.
TEST_F(PanelHostTest, AUserSessionFromSavedJobsToAScanAndBackAgain) {
  // The saved job (0.5, 0.5)-(2.5, 2.0) at 60 dpi, and its 30-dpi preview.
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));
  const HostPreview cached = DocumentPreview(30, 0, 0, 8.5, 11.7);
  std::vector<std::uint8_t> cache = panel::CacheFileHeaders(static_cast<std::int32_t>(cached.block.width),
                                                            static_cast<std::int32_t>(cached.block.height),
                                                            static_cast<std::uint32_t>(cached.rows.size()));
  cache.insert(cache.end(), cached.rows.begin(), cached.rows.end());
  std::ofstream(data_ + "\\PrevImgC.dat", std::ios::binary)
      .write(reinterpret_cast<const char*>(cache.data()), static_cast<std::streamsize>(cache.size()));

  std::string shots[5];
  const char* const names[5] = {"opened", "edited", "at_90_dpi", "zoomed", "reopened"};
  for (int i = 0; i < 5; ++i) shots[i] = FreshShot(std::string("scanpanel_session_") + names[i] + ".bmp");
  const std::string log = RunHost(
      "session", "layout classic\ncalls 2\n" + Target("session") +
                     "action shot " + shots[0] + kJobPageShown + "\naction status\n"
                     // The frame (15, 15)-(75, 60) moved by (30, 15), then its right edge by 30.
                     "action drag 733 45 37 75 52\naction drag 733 105 52 135 52\naction shot " + shots[1] + kJobPageShown + "\n"
                     "action pick 8008 32789 mouse\naction type 9039 90\naction click-preview 1\naction status\n"
                     "action shot " + shots[2] + kJobPageShown + "\n"
                     "action pointer 733 100 100\naction status-pane 1\n"
                     "action click-preview 9143\naction status\naction shot " + shots[3] + kJobPageShown + "\n"
                     "action scan\naction close\n"
                     "action status\naction shot " + shots[4] + kJobPageShown + "\naction scan\naction close\n");
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));

  // Opened: the saved preview, framed, nothing asked of the host yet.
  EXPECT_EQ(Count(log, "open "), 2) << log;
  EXPECT_TRUE(Has(log, "status Preview 255 x 351 at 30 dpi")) << log;
  EXPECT_TRUE(Has(log, "shot " + shots[0] + " 1")) << log;
  const std::vector<POINT> open = {{5, 5}, {30, 30}, {60, 45}, {100, 120}, {150, 200}};
  EXPECT_EQ(PreviewShown(shots[0], cached, open), std::vector<std::string>());
  EXPECT_GT(AntsAlong(shots[0], 15, 17, 73), 10);
  EXPECT_LT(log.find("shot " + shots[0]), log.find("command ")) << log;

  // Edited on the preview: the frame's top edge now runs at y 30 from x 45
  // to 135; the host heard nothing of it.
  EXPECT_TRUE(Has(log, "drag 733 done")) << log;
  EXPECT_GT(AntsAlong(shots[1], 30, 47, 133), 20);
  EXPECT_EQ(AntsAlong(shots[1], 15, 17, 43), 0);
  EXPECT_LT(log.find("shot " + shots[1]), log.find("command ")) << log;

  // The preview resolution: its dialog opened from the Config menu by
  // mouse, 90 typed, OK, and the next preview is asked at 90.
  EXPECT_TRUE(Has(log, "pick 32789 by mouse")) << log;
  EXPECT_TRUE(Has(log, "type 9039 90")) << log;
  EXPECT_TRUE(Has(log, "preview-request 90 1 0.00000 0.00000 8.50000 11.70000 765 1053 2296")) << log;
  EXPECT_TRUE(Has(log, "status Preview 765 x 1053 at 90 dpi")) << log;
  const HostPreview at90 = DocumentPreview(90, 0, 0, 8.5, 11.7);
  const std::vector<POINT> top = {{5, 5}, {20, 20}, {100, 150}, {200, 300}, {230, 40}};
  EXPECT_EQ(PreviewShown(shots[2], at90, top), std::vector<std::string>());

  // The pointer over (100, 100) of the 90-dpi preview is at 66 pixels of the
  // job's 60 dpi on both axes.
  EXPECT_TRUE(Has(log, "pane 1 " + panel::PointerText(panel::kPointerFormat, panel::kPointerPixelFormat,
                                                        panelgen::DefaultCommon().unit, 66, 66, 60, 60)))
      << log;

  // The zoom preview: the job's box (1.5, 1.0)-(4.5, 2.5) fills the window at
  // 83 dpi, its top held at the bed's edge.
  EXPECT_TRUE(Has(log, "command 2 size 1 from-panel 1")) << log;
  EXPECT_TRUE(Has(log, "preview-request 83 1 1.45783 0.00000 4.54217 4.24096 256 352 768")) << log;
  EXPECT_TRUE(Has(log, "status Preview 256 x 352 at 83 dpi")) << log;
  const HostPreview zoomed = DocumentPreview(83, 3.0 - 128 / 83.0, 0, 3.0 + 128 / 83.0, 352 / 83.0);
  EXPECT_EQ(PreviewShown(shots[3], zoomed, top), std::vector<std::string>());

  // Both scans deliver the moved and widened area, 3 x 1.5 inches at 60 dpi.
  EXPECT_EQ(Count(log, "scan-request 1 1 0.0 0 size 2400 host [Save as file]"), 2) << log;
  EXPECT_EQ(Count(log, "delivered " + work_ + "\\session.bmp 180 90 3 8"), 2) << log;
  EXPECT_EQ(Count(log, "result 1"), 2) << log;

  // Opened again: the 90-dpi preview with the frame where it was left.
  EXPECT_EQ(Count(log, "status Preview 765 x 1053 at 90 dpi"), 2) << log;
  EXPECT_EQ(PreviewShown(shots[4], at90, {{5, 5}, {20, 20}, {100, 150}, {200, 300}}), std::vector<std::string>());
  EXPECT_GT(AntsAlong(shots[4], 90, 137, 235), 20);

  // The second scan's request: the job as edited, read back from the files.
  const std::vector<std::uint8_t> block = ReadBytes(work_ + "\\session.log.scan.bin");
  ASSERT_EQ(block.size(), 2400u) << log;
  panel::ScanJobEntry entry;
  std::memcpy(&entry, block.data() + sizeof(panel::ScanRequestHeader), sizeof(entry));
  EXPECT_NEAR(entry.job.outLeft, 1.5, 0.02);
  EXPECT_NEAR(entry.job.outTop, 1.0, 0.02);
  EXPECT_NEAR(entry.job.outRight, 4.5, 0.02);
  EXPECT_NEAR(entry.job.outBottom, 2.5, 0.02);
  const scanhost::JobTable table = {block.data() + entry.tableOffset, panelgen::kTableDepth, false};
  scanhost::ScannedImage expected, got;
  ASSERT_TRUE(scanhost::ScanJob(scanhost::Page::kDocument, entry.job, table, 1u << 24, &expected));
  ASSERT_TRUE(scanhost::ReadBmp(ReadBytes(work_ + "\\session.bmp"), &got));
  EXPECT_TRUE(got.samples == expected.samples);
}

// The wallpaper occasion in the wizard layout: the host sets the scan as
// the desktop's wallpaper, and its EN_WIZARD_NOTIFY makes the wallpaper page
// take the one the scan replaced as the one to restore. "Restore", pressed
// once before the scan (which disables it), is enabled again only by that
// notification and puts the former wallpaper back, through the registry
// (Wine has no Active Desktop).
TEST_F(PanelHostTest, AfterAWallpaperScanTheHostsNotificationOffersTheFormerOneBack) {
  panel_test::DesktopValues keep;
  const std::string former = work_ + "\\former_wallpaper.bmp";
  scanhost::ScannedImage tiny;
  tiny.width = tiny.height = 2;
  tiny.samples.assign(12, 200);
  const std::vector<std::uint8_t> bmp = scanhost::BmpFile(tiny);
  std::ofstream(former, std::ios::binary).write(reinterpret_cast<const char*>(bmp.data()),
                                                static_cast<std::streamsize>(bmp.size()));
  panel_test::DesktopValues::Write("Wallpaper", former);
  panel_test::DesktopValues::Write("TileWallpaper", "1");
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8, 0, panel::kSourceReflective, 0, panel::kTypeColor, 4));
  const std::string shot = FreshShot("scanpanel_wallpaper_after_scan.bmp");
  const std::string log = RunHost("wallpaper", "layout wizard\n" + Target("wallpaper") +
                                                   "action click 9062\naction scan\naction wizard-notify\n"
                                                   "action shot " + shot + "\naction click 9062\naction close\n");
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));
  const std::string scanned = work_ + "\\wallpaper.bmp";
  EXPECT_TRUE(Has(log, "scan-request 1 1 0.0 0 size 2400 host [Wallpaper]")) << log;
  // Tiled, as the desktop was when the page committed the target.
  EXPECT_TRUE(Has(log, "wallpaper " + scanned + " style 1 set")) << log;
  EXPECT_TRUE(Has(log, "wizard-notify answer 1")) << log;
  EXPECT_TRUE(Has(log, "shot " + shot + " 1")) << log;
  EXPECT_EQ(Count(log, "click 9062 let-go-held"), 2) << log;
  EXPECT_TRUE(Has(log, "result 1")) << log;
  EXPECT_EQ(former, panel_test::DesktopValues::Read("Wallpaper").second);
  EXPECT_EQ("1", panel_test::DesktopValues::Read("TileWallpaper").second);
  scanhost::ScannedImage got;
  EXPECT_TRUE(scanhost::ReadBmp(ReadBytes(scanned), &got)) << log;
}

TEST_F(PanelHostTest, AutomaticOriginalSetsTheSourceType) {
  // What the host finds on the bed (splash.dat "OrgType") becomes the
  // preview's source type: reflective, negative film, positive film; no
  // key reads as film. Without a film unit a film source is refused.
  struct Case {
    const char* lines;
    const char* request;
  };
  const Case cases[] = {{"org-type 0\n", "preview-request 30 1 "}, {"org-type 1\n", "preview-request 30 4 "},
                        {"org-type 2\n", "preview-request 30 2 "}, {"org-type none\n", "preview-request 30 4 "},
                        {"org-type 1\nfilm-unit 0\n", "preview-request 30 1 "}};
  int n = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8, 0x20));
    const std::string log = RunHost("org-type-" + std::to_string(n++),
                                    std::string("page film\n") + c.lines + "action preview\naction close\n");
    EXPECT_EQ(Count(log, c.request), 1) << c.lines << log;
    EXPECT_TRUE(Has(log, "result 1")) << log;
  }
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));
}

// Two colour photographs and a gray one, with "crop each object" and the
// automatic type: the preview makes a job of each photograph (row by row),
// all of the kind the type pass finds for the page, colour (over the gray
// job of the file); the scan delivers each job's area through its table.
TEST_F(PanelHostTest, ThreePhotosBecomeThreeJobs) {
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8, 0x01 | 0x04 | 0x08, panel::kSourceReflective, 0, panel::kTypeGray));
  const std::string log = RunHost("photos", "page photos\n" + Target("photos") + "action preview\naction scan\naction close\n");
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));
  EXPECT_EQ(Count(log, "scan-request 3 1 "), 1) << log;
  EXPECT_EQ(Count(log, "delivered "), 3) << log;
  EXPECT_TRUE(Has(log, "scan-done answer 1")) << log;
  const std::vector<std::uint8_t> block = ReadBytes(work_ + "\\photos.log.scan.bin");
  ASSERT_GE(block.size(), sizeof(panel::ScanRequestHeader) + 3 * sizeof(panel::ScanJobEntry)) << log;
  const double photos[3][4] = {{1, 1, 5, 4}, {5.75, 1, 7.75, 4.5}, {2, 6, 7, 9.5}};
  for (int j = 0; j < 3; ++j) {
    panel::ScanJobEntry entry;
    std::memcpy(&entry, block.data() + sizeof(panel::ScanRequestHeader) + j * sizeof(entry), sizeof(entry));
    EXPECT_EQ(entry.job.imageType, panel::kTypeColor) << j;
    EXPECT_NEAR(entry.job.outLeft, photos[j][0], 0.1) << j;
    EXPECT_NEAR(entry.job.outTop, photos[j][1], 0.1) << j;
    EXPECT_NEAR(entry.job.outRight, photos[j][2], 0.1) << j;
    EXPECT_NEAR(entry.job.outBottom, photos[j][3], 0.1) << j;
    scanhost::JobTable table = {block.data() + entry.tableOffset, panelgen::kTableDepth, false};
    scanhost::ScannedImage expected, got;
    ASSERT_TRUE(scanhost::ScanJob(scanhost::Page::kPhotos, entry.job, table, 1u << 24, &expected));
    const std::string file = work_ + "\\photos" + (j ? "-" + std::to_string(j) : std::string()) + ".bmp";
    ASSERT_TRUE(scanhost::ReadBmp(ReadBytes(file), &got)) << file;
    EXPECT_EQ(got.channels, 3) << j;
    EXPECT_TRUE(got.samples == expected.samples) << j;
  }
}

// The mean of channel `c` (0 red, 2 blue) over a rectangle of a shot.
double MeanLevel(const scanhost::ScannedImage& shot, int c, std::uint32_t left, std::uint32_t top, std::uint32_t right,
                 std::uint32_t bottom) {
  double sum = 0;
  for (std::uint32_t y = top; y < bottom; ++y)
    for (std::uint32_t x = left; x < right; ++x) sum += shot.At(x, y, c);
  return sum / ((right - left) * (bottom - top));
}

TEST_F(PanelHostTest, FilmPreviewsBecomeOneJobPerFrame) {
  // Film sources with detection of several originals: the six mounted
  // slides become six jobs, the negative strip's three whole frames three;
  // each job is scanned.
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8, 0x04 | 0x01, panel::kSourceTransparency));
  std::string log =
      RunHost("slides", "page slides\n" + Target("slides") + "action preview\naction scan\naction close\n");
  EXPECT_EQ(Count(log, "preview-request 30 2 "), 1) << log;
  EXPECT_EQ(Count(log, "scan-request 6 2 "), 1) << log;
  EXPECT_TRUE(Has(log, "result 1")) << log;

  // The strip's jobs inverted, as negatives are scanned, with a negative
  // table that lifts the film (the installed tables are identities) and the
  // gray balance option that passes a job's negative through it.
  const std::string shot = FreshShot("scanpanel_film_preview.bmp");
  const std::string negativeTable = install_ + "\\" +
      tonefilegen::FileName(std::string(panelgen::kTableBase) + "D", tonefilegen::Kind::kNegative, false);
  const auto writeNegative = [&](bool identity) {
    tonefilegen::FileSpec shape;
    shape.kind = tonefilegen::Kind::kNegative;
    shape.depth = panelgen::kTableDepth;
    shape.identity = identity;
    const std::vector<std::uint8_t> bytes = tonefilegen::BuildFile(shape);
    std::ofstream(negativeTable, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
  };
  writeNegative(false);
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8, 0x04 | 0x01, panel::kSourceNegative, 1));
  log = RunHost("strip", "page film\ngray-balance 1\n" + Target("strip") + "action preview\naction shot " + shot +
                             "\naction scan\naction close\n");
  writeNegative(true);
  EXPECT_EQ(Count(log, "preview-request 30 4 "), 1) << log;
  EXPECT_EQ(Count(log, "scan-request 3 4 "), 1) << log;
  EXPECT_EQ(Count(log, "delivered "), 3) << log;
  EXPECT_TRUE(Has(log, "shot " + shot + " 1")) << log;
  // The current job is the third frame (the preview sits at (92, 100) of
  // the window, a screen pixel per preview pixel): its orange negative,
  // red high and blue low on the film, shows as a positive, blue high and
  // red low.
  scanhost::ScannedImage image;
  ASSERT_TRUE(ReadHostShot(shot, 92 + 128, 100 + 34, &image));
  const scanhost::Rgb film = scanhost::PagePixel(scanhost::Page::kFilm, 3.7, 0.8);
  ASSERT_GT(film.r, film.b + 60);
  const double red = MeanLevel(image, 0, 92 + 95, 100 + 14, 92 + 128, 100 + 34),
               blue = MeanLevel(image, 2, 92 + 95, 100 + 14, 92 + 128, 100 + 34);
  EXPECT_GT(blue, red + 60) << red << " " << blue;
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));
}

TEST_F(PanelHostTest, RefusalsAndFailuresOfTheHost) {
  // No paper: the host refuses, the window is usable at once.
  std::string log = RunHost("no-paper", Target("no-paper") + "failure no-paper\naction preview\naction enabled\naction scan\n"
                                        "action enabled\naction close\n");
  EXPECT_EQ(Count(log, "enabled 1"), 2) << log;
  EXPECT_TRUE(Has(log, "result 1")) << log;

  // A block rewritten beyond the row buffer fails the preview: the panel
  // shows its cache or a black bed at 30 dpi, never the host's sizes.
  log = RunHost("oversize", "failure oversize\naction preview\naction status\naction close\n");
  EXPECT_TRUE(Has(log, "preview-done answer 1")) << log;
  EXPECT_TRUE(Has(log, "status Preview 255 x 351 at 30 dpi")) << log;

  // Cancelled mid-preview: the rows stop and the host closes the panel.
  log = RunHost("cancel", "failure cancel\naction preview\n");
  EXPECT_EQ(Count(log, "lines "), 1) << log;
  EXPECT_TRUE(Has(log, "cancelled answer 1")) << log;
  EXPECT_TRUE(Has(log, "result 1")) << log;

  // Cancelled mid-scan, after the first of two jobs: the host closes the
  // panel without the second.
  log = RunHost("cancel-scan", Target("cancel-scan") + "failure cancel\naction click 9147\naction scan\n");
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));  // the panel saved its two jobs on closing
  EXPECT_TRUE(Has(log, "click 9147 let-go-held")) << log;
  EXPECT_EQ(Count(log, "scan-request 2 "), 1) << log;
  EXPECT_EQ(Count(log, "delivered "), 1) << log;
  EXPECT_TRUE(Has(log, "cancelled answer 1")) << log;
  EXPECT_TRUE(Has(log, "result 1")) << log;

  // The host window gone during a preview: the panel can still be closed.
  log = RunHost("gone", "failure host-gone\naction preview\naction enabled\naction force-close\n");
  EXPECT_TRUE(Has(log, "host-gone")) << log;
  EXPECT_TRUE(Has(log, "enabled 0")) << log;
  EXPECT_TRUE(Has(log, "result 1")) << log;
}

// The host's own stops: a press whose outcome never came, a run past its
// script's limit (with a dialog up) and a panel left open after the last
// press (with a message box up) each end the run where it waited, named
// with what was up, the panel closed and the host ended; the test fails on
// the host's line, and the next run goes on.
TEST_F(PanelHostTest, ARunThatStopsGoingOnFailsNamingWhereItWaited) {
  std::string waits;
  for (int i = 0; i < 10; ++i) waits += "action status-pane 0 never shown\n";
  // the run, its script, whether the request's mapping name is held (the
  // panel tells so in a message box of no owner), the one failure it gives
  const struct {
    const char* name;
    std::string script;
    bool squat;
    std::string failure;
  } rows[] = {
      {"stop-nowhere", "limit 30\naction click-preview 9147\naction status\naction close\n", false,
       "stop-nowhere: timeout at action 1 \"click-preview 9147\": what it leads to never came"},
      {"stop-limit", "limit 15\naction pick 8010 32778 key\n" + waits + "action close\n", false,
       "\"status-pane 0 never shown\": the run's limit of 15 s passed; up: #32770 \"Scanner Info\""},
      {"stop-open", "limit 30\naction click 8001\n", true,
       "stop-open: timeout at the end: the panel stayed open after the last press; up: #32770 \"Error\""},
  };
  for (const auto& row : rows) {
    const std::string name = panel::MappingNameFor(data_ + "\\VegaData.dat");
    HANDLE squatter =
        row.squat ? CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 48, name.c_str()) : nullptr;
    std::string log;
    EXPECT_NONFATAL_FAILURE(log = RunHost(row.name, row.script), row.failure);
    if (squatter != nullptr) CloseHandle(squatter);
    // Closed by the host (not "panel not closed"), which then ended.
    EXPECT_EQ(Count(log, "closed\n"), 1) << row.name << "\n" << log;
    EXPECT_EQ(log.find("did not end in time"), std::string::npos) << row.name << "\n" << log;
  }
  const std::string log = RunHost("stop-after", "action status\naction close\n");
  EXPECT_EQ(Count(log, "closed\n"), 1) << log;
  EXPECT_EQ(log.find("timeout at"), std::string::npos) << log;
}

// The engine options dialog (Shift+Alt+D typed on the keyboard) and
// Calibration send their commands to the host, which takes them only as a
// sound record: the options block with what the user set (reads above the
// spool lowered to it, compression along XY) and the host's own bytes
// carried back; a calibration for the job's source, negative film. What
// the host took the panel keeps: the dialog opens with it and sends it
// again.
TEST_F(PanelHostTest, EngineOptionsAndCalibrationReachTheHostAsSoundRecords) {
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8, 0, panel::kSourceNegative));
  const std::string log =
      RunHost("engine", "action keys 9132 shift+alt+d\naction type 9238 1024\naction type 9239 512\n"
                        "action check 9225\naction check 9231\naction check 9235\naction click 1\n"
                        "action keys 9132 shift+alt+d\naction click 1\naction calibrate\naction close\n");
  ASSERT_TRUE(WriteLayoutFiles(panel::kDepth8));
  // The keys typed in the job page's width opened the dialog both times.
  EXPECT_EQ(Count(log, "keys 9132 pressed\n"), 2) << log;
  EXPECT_TRUE(Has(log, "type 9238 1024")) << log;
  EXPECT_TRUE(Has(log, "check 9225 on")) << log;
  EXPECT_TRUE(Has(log, "check 9235 on")) << log;
  EXPECT_EQ(Count(log, "set-options "), 2) << log;
  EXPECT_EQ(Count(log, "set-options shading 0 backtrack 1 sharpen 0 film-hue 0 film-color 0 negative-gain 0 "
                       "compress 1 stagger 0 curve 0 threads 0 gray-balance 0 lut 0 axis 0x82 test 0 "
                       "read 524288 spool 524288\n"),
            2)
      << log;
  EXPECT_EQ(Count(log, "calibrate"), 1) << log;
  EXPECT_TRUE(Has(log, "calibrate 4")) << log;
  EXPECT_TRUE(Has(log, "result 1")) << log;
}

TEST_F(PanelHostTest, OnlyTheHostIsHeardAndItsMappingsAreThePanelsOwn) {
  std::string log = RunHost("foreign", Target("foreign") + "action preview\naction foreign-done\naction foreign-close\naction enabled\n"
                                       "action scan\naction close\n");
  EXPECT_TRUE(Has(log, "foreign 11 answer 0")) << log;
  EXPECT_TRUE(Has(log, "foreign 9 answer 0")) << log;
  EXPECT_TRUE(Has(log, "enabled 1")) << log;
  EXPECT_TRUE(Has(log, "scan-done answer 1")) << log;
  EXPECT_TRUE(Has(log, "command 2 size 0 from-panel 1")) << log;

  // Someone holds the request's mapping name: nothing is sent (the
  // Preview button clicked, no preview awaited), the user is told (the
  // message answered by a click) and the panel takes input again.
  const std::string name = panel::MappingNameFor(data_ + "\\VegaData.dat");
  HANDLE squatter = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 48, name.c_str());
  ASSERT_NE(squatter, nullptr);
  log = RunHost("squatted", "action click 8001\naction answer 1\naction enabled\naction close\n");
  CloseHandle(squatter);
  EXPECT_TRUE(Has(log, "click 8001 let-go-held")) << log;
  EXPECT_TRUE(Has(log, "answer 1 let-go-held: The scan data area is in use by another program. Please close it and try "
                       "again."))
      << log;
  EXPECT_EQ(Count(log, "command 2"), 0) << log;
  EXPECT_TRUE(Has(log, "enabled 1")) << log;
  EXPECT_TRUE(Has(log, "result 1")) << log;
}

// Closes what this program's main thread shows once the simulator ended
// (it presses no more), again and again until the panel's call returned:
// a panel that came up late, or missed one close, is closed all the same.
// A call that still runs long after is a hang: the program ends with a
// message rather than leave the test run waiting.
struct Watchdog {
  HANDLE simulator;
  DWORD panelThread;
  HANDLE returned;  // set once the panel's call returned
};

BOOL CALLBACK CloseDialog(HWND window, LPARAM) {
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof(cls));
  if (std::strcmp(cls, "#32770") == 0 && IsWindowVisible(window)) PostMessageA(window, WM_CLOSE, 0, 0);
  return TRUE;
}

DWORD WINAPI CloseAfter(void* data) {
  const Watchdog& w = *static_cast<const Watchdog*>(data);
  HANDLE both[2] = {w.returned, w.simulator};
  if (WaitForMultipleObjects(2, both, FALSE, kHostMs) == WAIT_OBJECT_0) return 0;
  if (WaitForSingleObject(w.returned, 2000) == WAIT_OBJECT_0) return 0;
  for (int tries = 0; tries < 120; ++tries) {
    EnumThreadWindows(w.panelThread, CloseDialog, 0);
    if (WaitForSingleObject(w.returned, 500) == WAIT_OBJECT_0) return 0;
  }
  std::fprintf(stderr,
               "InsideAnotherProgramTheHostIsASecondProcess: the panel did not close within a minute "
               "of the simulator's end\n");
  std::fflush(stderr);
  TerminateProcess(w.simulator, 1);
  ExitProcess(3);
  return 1;
}

// Host flag 1: this program opens the panel while the simulator started
// in `process` (window mode) presses its buttons, and waits for the
// simulator's end.
void PanelBesideHost(const std::string& install, PROCESS_INFORMATION& process) {
  const DWORD start = GetTickCount();
  while (FindWindowA(nullptr, "Corvina Scan Host") == nullptr && GetTickCount() - start < 60000 &&
         WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
  }
  if (FindWindowA(nullptr, "Corvina Scan Host") == nullptr) TerminateProcess(process.hProcess, 1);
  ASSERT_NE(FindWindowA(nullptr, "Corvina Scan Host"), nullptr) << "the simulator's window did not come up";
  HMODULE module = LoadLibraryExA((install + "\\ScanPanel.dll").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(module, nullptr);
  auto scanPanel = qwin::ProcAddress<PFN_ScanPanel>(module, "ScanPanel");
  ASSERT_NE(scanPanel, nullptr);
  Watchdog watch = {process.hProcess, GetCurrentThreadId(), CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  HANDLE watchdog = CreateThread(nullptr, 0, CloseAfter, &watch, 0, nullptr);
  ASSERT_NE(watchdog, nullptr);
  panel::PanelLaunchInfo launch = panelgen::DefaultLaunch();
  EXPECT_EQ(scanPanel(&launch), 1);
  EXPECT_EQ(scanPanel(nullptr), 0);
  SetEvent(watch.returned);
  WaitForSingleObject(watchdog, 10000);  // it returns at once now
  CloseHandle(watchdog);
  CloseHandle(watch.returned);
  FreeLibrary(module);
  if (WaitForSingleObject(process.hProcess, 60000) != WAIT_OBJECT_0) TerminateProcess(process.hProcess, 1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
}

// The panel's status bar as this program's hook leaves it: its face and
// the icons beside panes 3 to 5, no text.
LRESULT CALLBACK TextlessBar(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_ERASEBKGND) return 1;
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    RECT r;
    GetClientRect(window, &r);
    FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
    HICON icon = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_WARNING));
    for (int pane = 3; pane <= 5; ++pane)
      if (SendMessageA(window, SB_GETRECT, pane, reinterpret_cast<LPARAM>(&r)))
        DrawIconEx(dc, r.left, r.top + 2, icon, 16, 16, 0, nullptr, DI_NORMAL);
    EndPaint(window, &paint);
    return 0;
  }
  return CallWindowProcA(reinterpret_cast<WNDPROC>(GetPropA(window, "TextlessProc")), window, message, wParam, lParam);
}

// Once the main window comes up (its status bar made and subclassed by
// the panel), the bar's painting goes through TextlessBar first.
LRESULT CALLBACK LeaveStatusTextless(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND bar = GetDlgItem(reinterpret_cast<HWND>(wParam), IDC_MAIN_STATUS_BAR);
    if (bar != nullptr && GetPropA(bar, "TextlessProc") == nullptr) {
      SetPropA(bar, "TextlessProc", reinterpret_cast<HANDLE>(GetWindowLongPtrA(bar, GWLP_WNDPROC)));
      SetWindowLongPtrA(bar, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TextlessBar));
    }
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The simulator's check of a panel in another process reads that
// process's status bar texts: panes whose texts are not drawn fail its
// shot, also where an icon stands beside the text.
TEST_F(PanelHostTest, TheHostsShotOfAPanelInAnotherProcessFailsOnStatusTextsNotDrawn) {
  PROCESS_INFORMATION process = {};
  const std::string shot = FreshShot("scanpanel_status_textless.bmp");
  RunHost("status-textless", "mode window\n" + Target("status-textless") + "action shot " + shot + "\naction close\n",
          false, &process);
  HHOOK hook = SetWindowsHookExA(WH_CBT, LeaveStatusTextless, nullptr, GetCurrentThreadId());
  ASSERT_NE(hook, nullptr);
  PanelBesideHost(install_, process);
  UnhookWindowsHookEx(hook);
  const std::string log = ReadText(work_ + "\\status-textless.log");
  FailOnTimeout("status-textless", log);
  // Pane 0's text, whichever hint it shows, read from this process.
  const std::size_t fault = log.find("shot fault 59393 msctls_statusbar32 \"\" pane 0 \"");
  ASSERT_NE(fault, std::string::npos) << log;
  EXPECT_NE(log.find("\" not drawn at ", fault), std::string::npos) << log;
  for (const char* pane : {"pane 3 \"", "pane 4 \"", "pane 5 \""})
    EXPECT_NE(log.find(std::string("shot fault 59393 msctls_statusbar32 \"\" ") + pane), std::string::npos)
        << pane << "\n" << log;
  EXPECT_TRUE(Has(log, "shot " + shot + " 0")) << log;
}

// Host flag 1: this program loads the panel; the host is only a command
// window in another process. The screenshots are taken here: the
// simulator's capture thread reading the screen while its own panel thread
// works (host flag 0) can deadlock under Wine.
TEST_F(PanelHostTest, InsideAnotherProgramTheHostIsASecondProcess) {
  PROCESS_INFORMATION process = {};
  const std::string open = FreshShot("scanpanel_open.bmp");
  const std::string preview = FreshShot("scanpanel_preview.bmp");
  RunHost("second-process",
          "mode window\n" + Target("second") + "action shot " + open + kJobPageShown +
              "\naction preview\naction status\naction shot " + preview + kJobPageShown + "\naction scan\naction close\n",
          false, &process);
  PanelBesideHost(install_, process);
  const std::string log = ReadText(work_ + "\\second-process.log");
  FailOnTimeout("second-process", log);
  EXPECT_TRUE(Has(log, "preview-done answer 1")) << log;
  EXPECT_TRUE(Has(log, "status Preview 255 x 351 at 30 dpi")) << log;
  EXPECT_TRUE(Has(log, "shot " + open + " 1")) << log;
  EXPECT_TRUE(Has(log, "shot " + preview + " 1")) << log;
  // Opened without a cache: a black bed; then the preview of the page.
  HostPreview black = DocumentPreview(30, 0, 0, 8.5, 11.7);
  std::fill(black.rows.begin(), black.rows.end(), 0);
  const std::vector<POINT> points = {{5, 5}, {100, 150}, {150, 250}};
  EXPECT_EQ(PreviewShown(open, black, points), std::vector<std::string>());
  EXPECT_GT(AntsAlong(open, 15, 17, 73, true), 10);  // the job's frame over it
  EXPECT_EQ(PreviewShown(preview, DocumentPreview(30, 0, 0, 8.5, 11.7), points), std::vector<std::string>());
  EXPECT_TRUE(Has(log, "scan-request 1 1 0.0 0 size 2400 host [panel_host_test.exe]")) << log;
  EXPECT_TRUE(Has(log, "scan-done answer 1")) << log;
  scanhost::ScannedImage image;
  ASSERT_TRUE(scanhost::ReadBmp(ReadBytes(work_ + "\\second.bmp"), &image));
  EXPECT_EQ(image.width, 120u);
}

}  // namespace
