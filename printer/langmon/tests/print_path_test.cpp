// The whole print path under the despooling host: the sample page's top as
// the driver spools it at 300 dpi, through langmon.dll, colorpipe with its
// engines and table files from the driver folder, the USB port stand-in and
// the printer simulator, which decodes what it receives.
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/printersim/core/sim_input.h"
#include "platform/testsupport/process_start.h"
#include "platform/testsupport/test_files.h"
#include "platform/winspool/host/usb_port.h"
#include "printer/devlib/msgdlg/tests/dialog_shots.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/devlib/tests/host_fixture.h"
#include "printer/devlib/tests/window_user.h"
#include "printer/langmon/shell/port_object.h"
#include "shared/command_packet.h"
#include "shared/page_info.h"
#include "tools/cmddecode/grid_compare.h"
#include "tools/httgen/httgen.h"
#include "tools/lanmonhost/render_sample.h"
#include "tools/lutgen/lutgen.h"
#include "tools/patterngen/patterngen.h"

namespace lmtest {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testsupport::WriteFileBytes;

constexpr int kRows = 360;  // rows of the A4 page printed
constexpr const wchar_t* kEngines[] = {L"inkcolor.dll", L"Halftone.dll", L"rasterpack.dll"};
constexpr const wchar_t* kTables[] = {L"QV28Crx.lut", L"QV28Crn.lut", L"QV28Htt.bin"};

const Bytes& PageJob() {
  static const Bytes job = lmhost::RenderSampleStream(testpage::kA4At300, lmhost::SampleSettings(300), 120, kRows);
  return job;
}

// The print data of a command stream: the host's own packets (queries,
// panel commands, the thermal read and table) taken out.
Bytes PrintData(const Bytes& stream) {
  Bytes out;
  psim::InputSplitter splitter;
  splitter.Feed(stream.data(), stream.size(), [&](const psim::InputItem& item) {
    if (item.kind == psim::InputItem::kPrint || item.kind == psim::InputItem::kStray)
      out.insert(out.end(), item.data, item.data + item.size);
  });
  return out;
}

class PrintPath : public ThroughHost {
 protected:
  void SetUp() override {
    ThroughHost::SetUp();
    InstallColorpipe(L"colorpipe.dll");
    const std::wstring folder = spooladmin::DriverFolder() + L"\\";
    for (const wchar_t* dll : kEngines)
      ASSERT_TRUE(CopyFileW((BinFolder() + dll).c_str(), (folder + dll).c_str(), FALSE)) << GetLastError();
    using lutgen::BuildImage;
    ASSERT_TRUE(WriteFileBytes(folder + kTables[0], BuildImage(lutgen::Mode::kPlausible, lutgen::FileId::kBackup)));
    ASSERT_TRUE(WriteFileBytes(folder + kTables[1], BuildImage(lutgen::Mode::kPlausible, lutgen::FileId::kNormal)));
    ASSERT_TRUE(WriteFileBytes(folder + kTables[2], httgen::BuildTableFile(httgen::Contents::kPlausible)));
    ASSERT_FALSE(PageJob().empty());
  }
  void TearDown() override {
    ThroughHost::TearDown();
    const std::wstring folder = spooladmin::DriverFolder() + L"\\";
    for (const wchar_t* f : kEngines) DeleteFileW((folder + f).c_str());
    for (const wchar_t* f : kTables) DeleteFileW((folder + f).c_str());
  }

  // One job through the host; its status afterwards (~0: gone).
  DWORD Print(const Bytes& job, const wchar_t* document = L"Sample") {
    const DWORD id = SubmitJob(job, document);
    EXPECT_NE(id, 0u);
    StartHost();
    if (!WaitDone(id)) {
      ADD_FAILURE() << "job " << id << " still there, status " << JobStatus(id) << "\n" << capture.Text();
      for (const std::string& line : sim.Log()) std::printf("sim: %s\n", line.c_str());
      std::fflush(stdout);
    }
    StopHost();
    return JobStatus(id);
  }
  // The job submitted and the host started on it; the shared job record.
  DWORD Start(const Bytes& job, PageInfo** info) {
    *info = langmon::CreateJobDataMapping();
    const DWORD id = SubmitJob(job);
    if (id != 0) StartHost();
    return id;
  }
  std::vector<psim::PageRecord> Pages() {
    std::vector<psim::PageRecord> pages;
    sim.With([&](const psim::Device& d) { pages = d.pages(); });
    return pages;
  }
  void PrintThroughAJam(const char* script, std::size_t droppedAfter);
  void JamDuringAReplay(const char* answer);
  DWORD jobStatus = 0;
  std::vector<psim::PageRecord> pages;
  // The printed pages' dots, ink by ink, one string a page.
  std::vector<std::string> PrintedDots() {
    std::vector<std::string> out;
    for (const psim::PageRecord& p : Pages()) {
      if (!p.printed) continue;
      std::string s;
      for (std::size_t i = 0; i < p.dots.size(); ++i) s += p.inks[i] + " " + std::to_string(p.dots[i]) + " ";
      out.push_back(s);
    }
    return out;
  }
};

TEST_F(PrintPath, ThePageReachesThePrinterAndFollowsThePicture) {
  StartDevice("", L"USB001", 1, L"langmon");
  EXPECT_EQ(Print(PageJob()), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  EXPECT_TRUE(Shown().empty());
  const std::vector<psim::PageRecord> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_TRUE(pages[0].printed) << pages[0].dropped;
  EXPECT_TRUE(pages[0].errors.empty()) << pages[0].errors[0];
  EXPECT_EQ(pages[0].outside, 0u);
  std::uint64_t dots = 0;
  for (std::uint64_t d : pages[0].dots) dots += d;
  EXPECT_GT(dots, 100000u);

  const Bytes stream = sim.PrintStream();
  const cmddec::Decoded decoded = cmddec::Decode(stream.data(), stream.size(), pages[0].mode);
  ASSERT_TRUE(decoded.ok()) << decoded.errors[0].message;
  ASSERT_EQ(decoded.pages.size(), 1u);
  const testpage::PageFormat& page = testpage::kA4At300;
  cmddec::PictureOnPage place;
  place.width = place.w = page.width;
  place.height = place.h = page.height;
  const cmddec::GridCheck grid = cmddec::CompareWithPicture(
      decoded.pages[0], pages[0].mode, page.width, kRows,
      [&](int y, std::uint8_t* rgb) { testpage::RenderRowRGB(page, y, rgb); }, place, 32);
  EXPECT_TRUE(grid.Passed()) << grid.Summary();
  std::printf("%s\n", grid.Summary().c_str());
}

// The Write2Prn file holds what the device would print: the same job sent
// to the simulator gives the same print data once the device's own traffic
// is taken out.
TEST_F(PrintPath, Write2PrnFileIsThePrintStreamLessTheDeviceTraffic) {
  StartDevice("", L"USB001", 1, L"langmon");
  ASSERT_TRUE(spooladmin::SetPrinterDword(kPrinter, L"Write2Prn", 1));
  EXPECT_EQ(Print(PageJob()), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  const Bytes file = testsupport::ReadFileBytes(langmon::kPrnFilePath);
  EXPECT_TRUE(sim.Received().empty());
  ASSERT_TRUE(spooladmin::SetPrinterDword(kPrinter, L"Write2Prn", 0));
  EXPECT_EQ(Print(PageJob()), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  const Bytes printed = sim.PrintStream();
  ASSERT_GT(printed.size(), 10000u);
  EXPECT_EQ(PrintData(file), printed) << file.size() << " bytes in the file, " << printed.size() << " printed";
}

// A jam: the jam dialog answered Resume, the page printed again in full,
// the job completes and the shared record is back at no error.
void PrintPath::PrintThroughAJam(const char* script, std::size_t droppedAfter) {
  Script("0x40000 2\n* 1\n");
  StartDevice(script, L"USB001", 1, L"langmon");
  EXPECT_EQ(Print(PageJob()), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  EXPECT_EQ(Shown(), std::vector<std::string>{"0x40000"});
  const std::vector<psim::PageRecord> pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].dropped, "jam");
  EXPECT_TRUE(pages[1].printed);
  EXPECT_TRUE(pages[1].errors.empty());
  EXPECT_GE(pages[1].bytes, pages[0].bytes);
  EXPECT_GE(pages[0].bytes, droppedAfter);
  sim.With([&](const psim::Device& d) {
    EXPECT_EQ(d.counters().panelResume, 1u);
    EXPECT_EQ(d.counters().strayBytes, 0u);
  });
  PageInfo* info = langmon::CreateJobDataMapping();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->dwStatus, pageinfo::kStatusNoError);
  EXPECT_FALSE(info->dwFlags & pageinfo::PI_ACTIVE);
}

// The jam comes part-way through the page. The host mostly learns of it
// halfway through a swath packet: the print data stops there, the panel
// resume goes out as a write of its own, and the packet's rest follows once
// the alert is over (the simulator's tests take that path every time).
TEST_F(PrintPath, APageJammedPartWayIsPrintedAgain) { PrintThroughAJam("at page=1+20000 jam\n", 20000); }

// Reported only once the last page is out: still printed again before the
// job ends.
TEST_F(PrintPath, AJamReportedAfterTheLastPageIsPrintedAgain) { PrintThroughAJam("at eject=1 jam\n", 1000); }

// Three copies of a page, not collated, the second jammed part-way through
// its replay; the jam dialog answered `answer`.
void PrintPath::JamDuringAReplay(const char* answer) {
  QUINCEDEVMODE dm = lmhost::SampleSettings(300);
  dm.dmPublic.dmCopies = 3;
  dm.dmPublic.dmCollate = 0;
  const Bytes job = lmhost::RenderSampleStream(testpage::kA4At300, dm, 120, kRows, 1);
  ASSERT_FALSE(job.empty());
  Script(std::string("0x40000 ") + answer + "\n* 1\n");
  StartDevice("at page=2+20000 jam\n", L"USB001", 1, L"langmon");
  jobStatus = Print(job);
  EXPECT_EQ(Shown(), std::vector<std::string>{"0x40000"});
  pages = Pages();
  ASSERT_GE(pages.size(), 2u);
  EXPECT_TRUE(pages[0].printed);
  EXPECT_EQ(pages[1].dropped, "jam");
  EXPECT_TRUE(LockFreeForOthers());
}

// Resumed: the jammed copy is replayed again from the page's copy and the
// last copy follows, each dot for dot the first print.
TEST_F(PrintPath, AJamDuringAReplayIsReplayedAgainAndTheCopiesGoOn) {
  JamDuringAReplay("2");
  EXPECT_EQ(jobStatus, static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  ASSERT_EQ(pages.size(), 4u);
  const std::vector<std::string> dots = PrintedDots();
  ASSERT_EQ(dots.size(), 3u);
  EXPECT_EQ(dots[1], dots[0]);
  EXPECT_EQ(dots[2], dots[0]);
  for (const psim::PageRecord& p : pages) EXPECT_TRUE(p.errors.empty());
}

// Cancelled: the failed replay ends the copies; no further copy reaches the
// printer, and the job, which the printer did not get whole, is deleted.
TEST_F(PrintPath, AJamDuringAReplayCancelledEndsTheCopies) {
  JamDuringAReplay("1");
  EXPECT_TRUE(capture.Has("ParseTag: ReplayOnePage fail\n")) << capture.Text();
  EXPECT_EQ(jobStatus, ~DWORD{0}) << "deleted";
  EXPECT_EQ(pages.size(), 2u);
  EXPECT_EQ(PrintedDots().size(), 1u);
}

// A nozzle check in a process of its own (langmon_mon_caller.exe), as the
// driver's property pages start it.
class NozzleCheckProcess {
 public:
  NozzleCheckProcess() {
    std::wstring command = L"\"" + BinFolder() + L"langmon_mon_caller.exe\" \"TX6200 Sim\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    started_ = testsupport::StartProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                          &process_);
  }
  ~NozzleCheckProcess() {
    if (!started_) return;
    TerminateProcess(process_.hProcess, 99);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  bool started() const { return started_; }
  // MonCheckNozzle's result; 99 when the process did not end in time.
  DWORD Result() {
    DWORD code = 99;
    if (started_ && WaitForSingleObject(process_.hProcess, 120000) == WAIT_OBJECT_0)
      GetExitCodeProcess(process_.hProcess, &code);
    return code;
  }

 private:
  PROCESS_INFORMATION process_ = {};
  bool started_ = false;
};

// Started while a print job waits in the queue: the check's pattern job
// queues behind the job and prints after it.
TEST_F(PrintPath, NozzleCheckFromAnotherProcessPrintsAfterTheQueuedJob) {
  const std::wstring wide = DriverFolder();
  std::string error;
  ASSERT_EQ(patterngen::WriteAll(std::string(wide.begin(), wide.end()), true, &error), patterngen::kFileCount) << error;
  printerAttributes = PRINTER_ATTRIBUTE_LOCAL;  // the check waits for its job to leave the queue
  StartDevice("", L"USB001", 1, L"langmon");
  ASSERT_NE(SubmitJob(PageJob(), L"Sample"), 0u);
  Script("0x1a0000 2\n0x1c0000 1\n* 1\n");
  NozzleCheckProcess check;
  ASSERT_TRUE(check.started());
  bool waiting = false;  // the check's pattern job is in the queue
  for (int round = 0; round < 2000 && !waiting; ++round, Sleep(10)) waiting = HasLine(Dialogs(), "show 0x1B0000");
  EXPECT_TRUE(waiting);
  StartHost();
  EXPECT_EQ(check.Result(), 1u) << capture.Text();
  StopHost();
  std::vector<std::string> documents;
  for (const std::string& l : Calls())
    if (l.rfind("StartDocPort(", 0) == 0) documents.push_back(l.substr(l.find("{\"")));
  EXPECT_EQ(documents, (std::vector<std::string>{"{\"Sample\", RAW}) -> 1", "{\"Print Test Pattern\", RAW}) -> 1"}));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"0x1A0000", "0x1B0000", "0x1C0000"}));
  const std::vector<psim::PageRecord> pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  for (const psim::PageRecord& p : pages) {
    EXPECT_TRUE(p.printed);
    EXPECT_TRUE(p.errors.empty());
  }
}

// Started while the job is at the device, which it holds until its end: the
// check says the printer is busy (0x80000) and does nothing; the job's page
// prints whole.
TEST_F(PrintPath, NozzleCheckWhileTheJobHoldsTheDeviceSaysBusy) {
  // A device that takes its data slowly keeps the job at it, however long
  // the check's process takes to start; it takes the rest at once after.
  StartDevice("set buffer 65536 1000\n", L"USB001", 1, L"langmon");
  PageInfo* info = nullptr;
  const DWORD id = Start(PageJob(), &info);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(sim.WaitFor([](const psim::Device& d) { return d.counters().printBytes > 20000; }, 20000));
  Script("* 1\n");
  NozzleCheckProcess check;
  ASSERT_TRUE(check.started());
  EXPECT_EQ(check.Result(), 0u);
  EXPECT_EQ(Shown(), std::vector<std::string>{"0x80000"});
  Sim("set buffer 65536 0");
  EXPECT_TRUE(WaitDone(id));
  StopHost();
  const std::vector<psim::PageRecord> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].printed);
  EXPECT_TRUE(pages[0].errors.empty());
}

// Three copies of a two-page document, not collated: page 1 three times,
// then page 2 three times, the replays dot for dot the first print, and the
// shared record's copy number counted up to the last.
TEST_F(PrintPath, UncollatedCopiesRepeatEachPage) {
  QUINCEDEVMODE dm = lmhost::SampleSettings(300);
  dm.dmPublic.dmCopies = 3;
  dm.dmPublic.dmCollate = 0;
  const Bytes job = lmhost::RenderSampleStream(testpage::kA4At300, dm, 120, kRows, 2);
  ASSERT_FALSE(job.empty());
  StartDevice("", L"USB001", 1, L"langmon");
  PageInfo* info = nullptr;
  const DWORD id = Start(job, &info);
  ASSERT_TRUE(id != 0 && info != nullptr);
  EXPECT_TRUE(WaitDone(id));
  StopHost();
  EXPECT_EQ(JobStatus(id), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  const std::vector<std::string> dots = PrintedDots();
  ASSERT_EQ(dots.size(), 6u);
  EXPECT_EQ(dots[1], dots[0]);
  EXPECT_EQ(dots[2], dots[0]);
  EXPECT_NE(dots[3], dots[0]);
  EXPECT_EQ(dots[4], dots[3]);
  EXPECT_EQ(dots[5], dots[3]);
  // The record as the last replay left it: page 2, its third copy.
  EXPECT_EQ(info->dwCurPage, 2u);
  EXPECT_EQ(info->dwCurCopy, 3u);
}

void PutRecord(Bytes* out, std::uint32_t tag, const void* payload, std::uint32_t length) {
  const std::uint32_t head[2] = {tag, length};
  const auto* h = reinterpret_cast<const std::uint8_t*>(head);
  const auto* p = static_cast<const std::uint8_t*>(payload);
  out->insert(out->end(), h, h + sizeof head);
  out->insert(out->end(), p, p + length);
}

// The job with a settings record put before page `page` (from 1), as the
// driver writes one when GDI resets its device for a page of other settings.
Bytes WithSettingsBefore(const Bytes& job, int page, const QUINCEDEVMODE& dm) {
  Bytes out;
  tagstream::Reader reader(job.data(), job.size());
  tagstream::Record r;
  int pages = 0;
  while (reader.Next(&r) == tagstream::ReadStatus::kOk) {
    if (r.tag == tagstream::TAG_STPG && ++pages == page) PutRecord(&out, tagstream::TAG_DVMD, &dm, sizeof dm);
    PutRecord(&out, r.tag, r.payload, r.length);
  }
  return out;
}

// Two documents as one: the second's settings record and pages after the
// first's pages.
Bytes Joined(const Bytes& first, const Bytes& second) {
  Bytes out;
  tagstream::Record r;
  tagstream::Reader one(first.data(), first.size());
  while (one.Next(&r) == tagstream::ReadStatus::kOk && r.tag != tagstream::TAG_CDNE)
    PutRecord(&out, r.tag, r.payload, r.length);
  tagstream::Reader two(second.data(), second.size());
  while (two.Next(&r) == tagstream::ReadStatus::kOk)
    if (r.tag != tagstream::TAG_JOB && r.tag != tagstream::TAG_CDTS) PutRecord(&out, r.tag, r.payload, r.length);
  return out;
}

// A paper change inside the document: langmon hands the settings record to
// colorpipe, which releases and loads its engines again for the new paper
// (the print mode kept). Both pages print: the first as without the change,
// the second within a few dots of it (A4 and A5 take the same commands on
// plain paper; the halftone engine starts the page afresh, without the
// errors the first page left).
TEST_F(PrintPath, APaperChangeInsideTheDocumentPrintsOn) {
  const QUINCEDEVMODE dm = lmhost::SampleSettings(300);
  const Bytes job = lmhost::RenderSampleStream(testpage::kA4At300, dm, 120, kRows, 2);
  ASSERT_FALSE(job.empty());
  QUINCEDEVMODE a5 = dm;
  a5.dmPublic.dmPaperSize = 11;
  a5.dmPublic.dmPaperWidth = 1480;
  a5.dmPublic.dmPaperLength = 2100;
  StartDevice("", L"USB001", 1, L"langmon");
  EXPECT_EQ(Print(job), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  EXPECT_EQ(Print(WithSettingsBefore(job, 2, a5)), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  const std::vector<psim::PageRecord> pages = Pages();
  ASSERT_EQ(pages.size(), 4u);
  for (const psim::PageRecord& page : pages) {
    EXPECT_TRUE(page.printed) << page.number << " " << page.dropped;
    EXPECT_TRUE(page.errors.empty()) << page.number << " " << page.errors[0];
  }
  EXPECT_EQ(pages[2].dots, pages[0].dots);
  ASSERT_EQ(pages[3].dots.size(), pages[1].dots.size());
  for (std::size_t i = 0; i < pages[1].dots.size(); ++i) {
    const std::uint64_t without = pages[1].dots[i], with = pages[3].dots[i];
    EXPECT_LE(with > without ? with - without : without - with, without / 1000) << pages[1].inks[i];
  }
}

// The print data of each page: from its paper load to the end of its eject.
std::vector<Bytes> PageStreams(const Bytes& stream) {
  std::vector<Bytes> pages;
  const cmddec::ReadResult read = cmddec::ReadPackets(stream.data(), stream.size());
  std::size_t load = 0;
  for (const cmddec::Packet& p : read.packets) {
    if (p.command() == cmdpkt::CMD_PAPER_LOAD) load = p.offset;
    if (p.command() == cmdpkt::CMD_PAPER_EJECT)
      pages.emplace_back(stream.begin() + static_cast<std::ptrdiff_t>(load),
                         stream.begin() + static_cast<std::ptrdiff_t>(p.offset + p.length));
  }
  return pages;
}

// A media change on each page of a document (premium glossy, photo paper,
// plain paper): the job starts in three planes at resolution code 3, which
// photo paper keeps; plain paper lays those lines out otherwise, so
// colorpipe takes the print mode again (four planes at code 0) in a printer
// job of its own. The printer finds each page's mode from what it receives,
// and each page's dots follow its part of the picture.
TEST_F(PrintPath, MediaChangingFromPageToPagePrintEachPageInItsMode) {
  QUINCEDEVMODE glossy = lmhost::SampleSettings(300);
  glossy.dmPublic.dmMediaType = 260;
  Bytes job = lmhost::RenderSampleStream(testpage::kA4At300, glossy, 120, kRows, 3);
  ASSERT_FALSE(job.empty());
  // page, media type
  const struct {
    int page;
    std::int16_t media;
  } changes[] = {{2, 261}, {3, 259}};
  for (const auto& c : changes) {
    QUINCEDEVMODE dm = glossy;
    dm.dmPublic.dmMediaType = c.media;
    job = WithSettingsBefore(job, c.page, dm);
  }
  StartDevice("", L"USB001", 1, L"langmon");
  EXPECT_EQ(Print(job), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  EXPECT_TRUE(Shown().empty());
  const std::vector<psim::PageRecord> pages = Pages();
  const std::vector<Bytes> streams = PageStreams(PrintData(sim.PrintStream()));
  ASSERT_EQ(pages.size(), 3u);
  ASSERT_EQ(streams.size(), 3u);
  // planes, resolution code, media index of each page
  const int modes[3][3] = {{3, 3, 1}, {3, 3, 2}, {4, 0, 0}};
  const testpage::PageFormat& sheet = testpage::kA4At300;
  for (std::size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE("page " + std::to_string(p + 1));
    ASSERT_TRUE(pages[p].printed) << pages[p].dropped;
    EXPECT_TRUE(pages[p].errors.empty()) << pages[p].errors[0];
    EXPECT_EQ(pages[p].outside, 0u);
    const cmddec::PrintMode& mode = pages[p].mode;
    EXPECT_EQ(std::vector<int>({mode.planes, mode.resolution, mode.media}),
              std::vector<int>(std::begin(modes[p]), std::end(modes[p])));
    const cmddec::Decoded decoded = cmddec::Decode(streams[p].data(), streams[p].size(), mode);
    ASSERT_TRUE(decoded.ok()) << decoded.errors[0].message;
    ASSERT_EQ(decoded.pages.size(), 1u);
    EXPECT_EQ(decoded.pages[0].dots, pages[p].dots);
    const int first = static_cast<int>(p) * kRows;
    cmddec::PictureOnPage place;
    place.width = place.w = sheet.width;
    place.height = place.h = sheet.height;
    const cmddec::GridCheck grid = cmddec::CompareWithPicture(
        decoded.pages[0], mode, sheet.width, kRows,
        [&](int y, std::uint8_t* rgb) { testpage::RenderRowRGB(sheet, first + y, rgb); }, place, 32);
    EXPECT_TRUE(grid.Passed()) << grid.Summary();
  }
}

// Pages of two resolutions in one document, as the driver writes them when
// GDI resets its device for a page of another print quality: colorpipe ends
// the printer job of the first resolution and starts one of the second, and
// the printer takes each page in its own resolution class (draft code 0,
// then code 4 at 600 dpi).
TEST_F(PrintPath, AResolutionChangeInsideTheDocumentStartsANewPrinterJob) {
  QUINCEDEVMODE fine = lmhost::SampleSettings(600);
  fine.dmPublic.dmPrintQuality = -4;
  const Bytes job = Joined(PageJob(), lmhost::RenderSampleStream(testpage::kA4At600, fine, 400, 2 * kRows));
  StartDevice("", L"USB001", 1, L"langmon");
  EXPECT_EQ(Print(job), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  const std::vector<psim::PageRecord> pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  const int codes[] = {0, 4};
  for (std::size_t p = 0; p < 2; ++p) {
    EXPECT_TRUE(pages[p].printed) << p + 1 << " " << pages[p].dropped;
    EXPECT_TRUE(pages[p].errors.empty()) << p + 1 << " " << pages[p].errors[0];
    EXPECT_EQ(pages[p].outside, 0u) << p + 1;
    EXPECT_EQ(pages[p].mode.resolution, codes[p]) << p + 1;
    EXPECT_GT(pages[p].swaths, 0u) << p + 1;
  }
}

// A settings record between the bands of page 1 (no driver writes one; a
// damaged spool job can): colorpipe refuses it, the job fails and is
// deleted, but the page that was loaded goes out with every band it had
// and is ejected, and the printer job ends. The printer sees the page of
// the document cut where the record stood.
TEST_F(PrintPath, SettingsInsideAPageEndTheJobWithThePageEjected) {
  const QUINCEDEVMODE dm = lmhost::SampleSettings(300);
  const Bytes job = lmhost::RenderSampleStream(testpage::kA4At300, dm, 120, kRows, 2);
  ASSERT_FALSE(job.empty());
  QUINCEDEVMODE inside = dm;
  inside.dmPublic.dmMediaType = 260;
  Bytes spool, cut;
  tagstream::Reader reader(job.data(), job.size());
  tagstream::Record r;
  int bands = 0;
  bool cut_done = false;
  while (reader.Next(&r) == tagstream::ReadStatus::kOk) {
    PutRecord(&spool, r.tag, r.payload, r.length);
    if (!cut_done) PutRecord(&cut, r.tag, r.payload, r.length);
    if (r.tag == tagstream::TAG_MIDB && ++bands == 2) {
      PutRecord(&spool, tagstream::TAG_DVMD, &inside, sizeof inside);
      PutRecord(&cut, tagstream::TAG_ENPG, nullptr, 0);
      PutRecord(&cut, tagstream::TAG_CDNE, nullptr, 0);
      cut_done = true;
    }
  }
  ASSERT_TRUE(cut_done);
  StartDevice("", L"USB001", 1, L"langmon");
  EXPECT_EQ(Print(cut), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  EXPECT_EQ(Print(spool), ~DWORD{0}) << "deleted\n" << capture.Text();
  EXPECT_TRUE(LockFreeForOthers());
  const std::vector<psim::PageRecord> pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  for (const psim::PageRecord& page : pages) {
    EXPECT_TRUE(page.printed) << page.number << " " << page.dropped;
    EXPECT_TRUE(page.errors.empty()) << page.number << " " << page.errors[0];
    EXPECT_GT(page.swaths, 0u) << page.number;
  }
  EXPECT_EQ(pages[1].dots, pages[0].dots);
  EXPECT_EQ(pages[1].bytes, pages[0].bytes);
}

// Cancel through the shared record, as the job status window's button sets
// it: the print data stops, the spooler job goes, the device lock is free
// and the job-active flag cleared.
TEST_F(PrintPath, CancelThroughTheSharedRecordStopsTheJob) {
  QUINCEDEVMODE dm = lmhost::SampleSettings(300);
  const Bytes job = lmhost::RenderSampleStream(testpage::kA4At300, dm, 120, kRows, 3);
  ASSERT_FALSE(job.empty());
  // A slow device: the job is still printing page 1 when the cancel comes.
  StartDevice("set buffer 65536 400000\n", L"USB001", 1, L"langmon");
  PageInfo* info = nullptr;
  const DWORD id = Start(job, &info);
  ASSERT_TRUE(id != 0 && info != nullptr);
  ASSERT_TRUE(sim.WaitFor([](const psim::Device& d) { return d.counters().printBytes > 20000; }, 20000));
  info->dwCancel = 1;
  EXPECT_TRUE(WaitDone(id));
  StopHost();
  EXPECT_EQ(JobStatus(id), ~DWORD{0}) << "deleted";
  EXPECT_TRUE(PrintedDots().size() < 3u);
  EXPECT_FALSE(info->dwFlags & pageinfo::PI_ACTIVE);
  EXPECT_TRUE(LockFreeForOthers());
  // Nothing more reaches the device once the job has ended.
  const std::uint64_t printed = sim.PrintStream().size();
  Sleep(200);
  EXPECT_EQ(sim.PrintStream().size(), printed);
}

// Paper out as page 1 loads, answered Resume: the job completes.
TEST_F(PrintPath, PaperOutResolvedCompletesTheJob) {
  Script("0x50000 2\n* 1\n");
  StartDevice("at page=1 paper-out\n", L"USB001", 1, L"langmon");
  EXPECT_EQ(Print(PageJob()), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  EXPECT_EQ(Shown(), std::vector<std::string>{"0x50000"});
  const std::vector<psim::PageRecord> pages = Pages();
  ASSERT_FALSE(pages.empty());
  EXPECT_TRUE(pages.back().printed);
  EXPECT_TRUE(pages.back().errors.empty());
}

// No colour cartridge: colorpipe, choosing the print mode, asks through
// langmon's dialog function whether to print without it (the question is a
// window the test answers); Continue prints the page in black ink alone.
TEST_F(PrintPath, ColorpipeAsksThroughLangmonWhenTheColourCartridgeIsMissing) {
  SetEnvironmentVariableW(L"QTEST_MSGDLG_SCRIPT", nullptr);
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
  ASSERT_TRUE(InstallLingua(L"Lingua.dll"));
  StartDevice("set cartridges 0 2\n", L"USB001", 1, L"langmon");
  const DWORD id = SubmitJob(PageJob(), L"Sample");
  ASSERT_NE(id, 0u);
  StartHost();
  HWND ask = WaitWindow(GetCurrentProcessId(), "Color Cartridge Missing", "Continue", 60000);
  ASSERT_NE(ask, nullptr) << capture.Text();
  Screenshot(ask, "langmon_print_colour_cartridge_missing", msgdlgtest::MessageShot(1));
  ASSERT_TRUE(Press(ask, "Continue"));
  EXPECT_TRUE(WaitDone(id));
  StopHost();
  RemoveLingua();
  EXPECT_EQ(JobStatus(id), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  const std::vector<psim::PageRecord> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].printed);
  EXPECT_TRUE(pages[0].errors.empty()) << pages[0].errors[0];
  std::uint64_t black = 0, colour = 0;
  for (std::size_t i = 0; i < pages[0].dots.size(); ++i) (pages[0].inks[i] == "K" ? black : colour) += pages[0].dots[i];
  EXPECT_GT(black, 10000u) << PrintedDots()[0];
  EXPECT_EQ(colour, 0u) << PrintedDots()[0];
}

// What stops the printer while the page prints, met by the job's status
// thread mid-page: a cartridge fault, swath data the printer cannot print,
// an unsupported cartridge put in through the open door, and a transfer
// that is neither flow control nor a packet (the link no longer to be
// trusted: off-line). Each message is a window the user answers; the job
// is deleted and its cut page never ejected.
TEST_F(PrintPath, WhatStopsThePrinterMidPageEndsTheJobWithItsMessage) {
  SetEnvironmentVariableW(L"QTEST_MSGDLG_SCRIPT", nullptr);
  SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", nullptr);
  ASSERT_TRUE(InstallLingua(L"Lingua.dll"));
  // name, the printer's lines | window: title, button, picture (0: a box whose text begins `box`), box
  //   | why, the shared record's status after (0: not checked)
  const struct {
    const char* name;
    const char* state;
    const char* title;
    const char* button;
    std::uint32_t msgId;
    const char* box;
    const char* line;
    std::uint32_t status;
  } cases[] = {
      {"cartridge_fault", "at page=1+20000 left-fault", "Cartridge Check Wizard", "OK", 0xf0000, nullptr,
       "CheckStatusInPrinting: HandleAlert fail\n", 0},
      {"swath_error", "at page=1+20000 swath-error", "Error", "OK", 0, "The swath data sent to device can not be printed",
       "CheckStatusInPrinting: HandleAlert fail\n", 0},
      {"unsupported", "at page=1+20000 unsupported\nat page=1+20000 cover-open", "Error", "OK", 0,
       "This type of cartridge is not supported", "CheckStatusInPrinting: HandleAlert fail\n", 0},
      {"noise", "at page=1+20000 fault noise count 1", "System Off-line", "OK", 0x20000, nullptr,
       "CheckStatusInPrinting: Got strange result\n", 0x20000},
  };
  StartDevice("", L"USB001", 1, L"langmon");
  PageInfo* info = langmon::CreateJobDataMapping();
  ASSERT_NE(info, nullptr);
  const DWORD pid = GetCurrentProcessId();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(RestartDevice(c.state));
    capture.Clear();
    const DWORD id = SubmitJob(PageJob(), L"Sample");
    ASSERT_NE(id, 0u);
    StartHost();
    HWND window = WaitWindow(pid, c.title, c.button, 60000);
    ASSERT_NE(window, nullptr) << capture.Text();
    if (c.msgId != 0) {
      Screenshot(window, std::string("langmon_print_stopped_") + c.name, msgdlgtest::MessageShot(c.msgId));
    } else {
      EXPECT_EQ(ItemText(window, 0xFFFF).rfind(c.box, 0), 0u) << ItemText(window, 0xFFFF);
      Screenshot(window, std::string("langmon_print_stopped_") + c.name, msgdlgtest::MessageBoxShot());
    }
    ASSERT_TRUE(Press(window, c.button));
    EXPECT_TRUE(WaitGone(window, 20000));
    EXPECT_TRUE(WaitDone(id));
    StopHost();
    EXPECT_EQ(JobStatus(id), ~DWORD{0}) << "deleted\n" << capture.Text();
    EXPECT_TRUE(capture.Has(c.line)) << capture.Text();
    if (c.status != 0) {
      EXPECT_EQ(info->dwStatus, c.status) << std::hex << info->dwStatus;
    }
    for (const psim::PageRecord& p : Pages()) EXPECT_FALSE(p.printed) << p.number;
    EXPECT_EQ(ShownNow(pid, c.title), nullptr) << "a second message";
    EXPECT_TRUE(LockFreeForOthers());
  }
  RemoveLingua();
}

// Unplugged mid-job: the off-line dialog, the job deleted, the lock free;
// plugged in again, the next job prints.
TEST_F(PrintPath, UnplugDeletesTheJobAndAfterAReplugTheNextPrints) {
  StartDevice("at page=1+20000 unplug\n", L"USB001", 1, L"langmon");
  EXPECT_EQ(Print(PageJob()), ~DWORD{0}) << capture.Text();
  EXPECT_TRUE(WaitDialogLine("show 0x20000"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"0x20000"});
  EXPECT_TRUE(LockFreeForOthers());
  Sim("replug");
  Script("* 1\n");
  EXPECT_EQ(Print(PageJob()), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  const std::vector<psim::PageRecord> pages = Pages();
  ASSERT_FALSE(pages.empty());
  EXPECT_TRUE(pages.back().printed);
}

// The USB port taking no more data from a packet on, while the device still
// answers, for as long as the object lives.
class PortStopsTakingData {
 public:
  PortStopsTakingData(BYTE command, DWORD occurrence) { qhost::FailUsbWritesFrom(command, occurrence); }
  ~PortStopsTakingData() { qhost::FailUsbWritesFrom(0, 0); }
  PortStopsTakingData(const PortStopsTakingData&) = delete;
  PortStopsTakingData& operator=(const PortStopsTakingData&) = delete;
};

std::size_t CountLines(const std::string& text, const std::string& line) {
  std::size_t n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + line.size())) ++n;
  return n;
}

// A port that stops taking data inside page 1 (its third swath) while the
// status reads still answer: each piece is tried three times, 1,000 ms
// apart, the third failure takes the device off-line (the shared record
// says so), colorpipe is told to stop, and the job is deleted with the
// off-line dialog; the printer never ejects the cut page.
TEST_F(PrintPath, APortThatStopsTakingDataTakesTheJobOffLine) {
  StartDevice("", L"USB001", 1, L"langmon");
  PageInfo* info = langmon::CreateJobDataMapping();
  ASSERT_NE(info, nullptr);
  Script("* 1\n");
  std::vector<DWORD> tries;
  {
    PortStopsTakingData fault('C', 3);
    EXPECT_EQ(Print(PageJob()), ~DWORD{0}) << "deleted\n" << capture.Text();
    tries = qhost::RefusedUsbWriteTicks();
  }
  const std::string log = capture.Text();
  EXPECT_EQ(CountLines(log, "WritePort: WritePort fail, BytesToWrite "), 3u) << log;
  EXPECT_EQ(CountLines(log, ", BytesWritten 0, error 31\n"), 3u) << log;
  // The port's own clock at each try: at least the pause apart (the tick
  // steps by up to 16 ms).
  ASSERT_EQ(tries.size(), 3u);
  for (std::size_t i = 1; i < tries.size(); ++i) EXPECT_GE(tries[i] - tries[i - 1], 1000u - 16u) << "try " << i + 1;
  EXPECT_TRUE(capture.Has("CHR_EndPage(LANMON): CHR_DEVICE_ABORT flag is set\n") ||
              capture.Has("CHR_EndDoc(LANMON): CHR_DEVICE_ABORT flag is set\n"))
      << log;
  EXPECT_TRUE(WaitDialogLine("show 0x20000"));
  EXPECT_EQ(Shown(), std::vector<std::string>{"0x20000"});
  EXPECT_EQ(info->dwStatus, 0x20000u);
  EXPECT_TRUE(LockFreeForOthers());
  for (const psim::PageRecord& p : Pages()) EXPECT_FALSE(p.printed) << p.number;
}

// The port refusing the printer job's end (from the cartridge-home command
// after the last page on, so the end-job command too): the page is out
// whole, but the job did not end at the device, so it fails and is deleted.
TEST_F(PrintPath, AJobEndThePortDidNotTakeFailsTheJob) {
  StartDevice("", L"USB001", 1, L"langmon");
  Script("* 1\n");
  {
    PortStopsTakingData fault('3', 1);
    EXPECT_EQ(Print(PageJob()), ~DWORD{0}) << "deleted\n" << capture.Text();
  }
  EXPECT_TRUE(capture.Has("EndDoc: CHR_EndDoc fail\n")) << capture.Text();
  const std::vector<psim::PageRecord> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].printed);
  EXPECT_TRUE(LockFreeForOthers());
}

// The device kind that wants its reads spaced (speed byte 0x31: read delay
// on, 3 ms): the job's writer and its status thread take turns at the port
// through the port-free event (no write meets a read at the port), and a
// page prints whole.
TEST_F(PrintPath, ReadDelayDevicePrintsThePage) {
  StartDevice("set speed 0x31\n", L"USB001", 1, L"langmon");
  const DWORD overlaps = qhost::UsbReadWriteOverlaps();
  EXPECT_EQ(Print(PageJob()), static_cast<DWORD>(JOB_STATUS_PRINTED)) << capture.Text();
  EXPECT_EQ(qhost::UsbReadWriteOverlaps(), overlaps);
  const std::vector<psim::PageRecord> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].printed);
  EXPECT_TRUE(pages[0].errors.empty());
  EXPECT_TRUE(Shown().empty());
}

// The same device jammed part-way through the page: the alert is read
// between the writer's turns, and the page is printed again in full.
TEST_F(PrintPath, ReadDelayDeviceJammedPrintsThePageAgain) {
  PrintThroughAJam("set speed 0x31\nat page=1+20000 jam\n", 20000);
}

// The spooler job deleted as the user does in the queue's window.
void DeleteJob(DWORD id) {
  HANDLE printer = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(kPrinter), &printer, nullptr));
  EXPECT_TRUE(SetJobW(printer, id, 0, nullptr, JOB_CONTROL_DELETE)) << GetLastError();
  ClosePrinter(printer);
}

// Three copies of a page, not collated, on a slow device; the spooler job
// deleted while the first replay is under way (the replay's data refused
// from then on), or as the page's eject reaches the port, before the
// replay's first block (the replay's own look at the queue stops it, and
// none of its data goes out): the replay stops, no third copy starts, and
// the job leaves the queue.
TEST_F(PrintPath, AReplayStopsWhenTheSpoolerDeletesTheJob) {
  QUINCEDEVMODE dm = lmhost::SampleSettings(300);
  dm.dmPublic.dmCopies = 3;
  dm.dmPublic.dmCollate = 0;
  const Bytes job = lmhost::RenderSampleStream(testpage::kA4At300, dm, 120, kRows, 1);
  ASSERT_FALSE(job.empty());
  // name, deleted at the first page's eject (else during the replay)
  const struct {
    const char* name;
    bool atEject;
  } cases[] = {{"during the replay", false}, {"at the eject", true}};
  StartDevice("set buffer 65536 200000\n", L"USB001", 1, L"langmon");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Sim("set buffer 65536 200000");
    const std::size_t pagesBefore = Pages().size();
    capture.Clear();
    PageInfo* info = langmon::CreateJobDataMapping();
    ASSERT_NE(info, nullptr);
    DWORD id = 0;
    if (c.atEject) {
      id = SubmitJob(job);
      ASSERT_NE(id, 0u);
      qhost::AtUsbWrite(
          cmdpkt::CMD_PAPER_EJECT, 1, [](void* job) { DeleteJob(*static_cast<DWORD*>(job)); }, &id);
      StartHost();
    } else {
      id = Start(job, &info);
      ASSERT_NE(id, 0u);
      std::uint64_t firstPage = 0;
      ASSERT_TRUE(sim.WaitFor(
          [&](const psim::Device& d) {
            if (d.pages().size() <= pagesBefore) return false;
            firstPage = d.pages()[pagesBefore].bytes;
            std::uint64_t sent = 0;
            for (std::size_t p = 0; p < pagesBefore; ++p) sent += d.pages()[p].bytes;
            return d.counters().printBytes > sent + firstPage + 8000;
          },
          30000));
      DeleteJob(id);
    }
    EXPECT_TRUE(WaitDone(id));
    StopHost();
    qhost::AtUsbWrite(0, 0, nullptr, nullptr);
    EXPECT_EQ(JobStatus(id), ~DWORD{0}) << "deleted";
    EXPECT_TRUE(capture.Has("ParseTag: ReplayOnePage fail\n")) << capture.Text();
    const std::vector<psim::PageRecord> all = Pages();
    const std::vector<psim::PageRecord> pages(all.begin() + static_cast<std::ptrdiff_t>(pagesBefore), all.end());
    ASSERT_FALSE(pages.empty());
    EXPECT_TRUE(pages[0].printed);
    if (c.atEject) {
      for (const char* parser : {"ParseCommand: job cancelled\n", "WriteFileOut: SendToParseBuffer fail\n"})
        EXPECT_FALSE(capture.Has(parser)) << "stopped by the parser, not by the replay's own look at the queue";
      EXPECT_TRUE(capture.Has("ReplayOnePage: WriteFile fail\n")) << capture.Text();
      for (std::size_t p = 1; p < pages.size(); ++p) EXPECT_EQ(pages[p].swaths, 0u) << p;
    } else {
      ASSERT_EQ(pages.size(), 2u);
      EXPECT_LT(pages[1].bytes, pages[0].bytes);
    }
    EXPECT_EQ(info->dwCurCopy, 2u);
    EXPECT_TRUE(LockFreeForOthers());
  }
}

// The page copy cannot be created (the temporary folder is a file's path):
// the box says so and the job is deleted before any band prints.
TEST_F(PrintPath, APageCopyThatCannotBeCreatedFailsTheJobWithItsBox) {
  const std::wstring notAFolder = folder + L"\\not-a-folder";
  ASSERT_TRUE(WriteFileBytes(notAFolder, Bytes{1}));
  wchar_t tmp[MAX_PATH] = {}, temp[MAX_PATH] = {};
  const DWORD hadTmp = GetEnvironmentVariableW(L"TMP", tmp, MAX_PATH);
  const DWORD hadTemp = GetEnvironmentVariableW(L"TEMP", temp, MAX_PATH);
  SetEnvironmentVariableW(L"TMP", (notAFolder + L"\\").c_str());
  SetEnvironmentVariableW(L"TEMP", (notAFolder + L"\\").c_str());
  StartDevice("", L"USB001", 1, L"langmon");
  const DWORD status = Print(PageJob());
  SetEnvironmentVariableW(L"TMP", hadTmp ? tmp : nullptr);
  SetEnvironmentVariableW(L"TEMP", hadTemp ? temp : nullptr);
  DeleteFileW(notAFolder.c_str());
  EXPECT_EQ(status, ~DWORD{0}) << "deleted\n" << capture.Text();
  EXPECT_TRUE(capture.Has("ParseTag: gzopen fail\n")) << capture.Text();
  EXPECT_TRUE(capture.Has("MessageBox: Fail to create file for saving printing data")) << capture.Text();
  for (const psim::PageRecord& p : Pages()) EXPECT_EQ(p.swaths, 0u) << p.number;
  EXPECT_TRUE(LockFreeForOthers());
}

// A band whose stored bits do not inflate (its check sum broken): the box
// says the job stops, and the job is deleted.
TEST_F(PrintPath, ABandThatDoesNotInflateFailsTheJobWithItsBox) {
  Bytes spool;
  tagstream::Reader reader(PageJob().data(), PageJob().size());
  tagstream::Record r;
  int bands = 0;
  while (reader.Next(&r) == tagstream::ReadStatus::kOk) {
    const std::size_t at = spool.size() + 8;
    PutRecord(&spool, r.tag, r.payload, r.length);
    if (r.tag != tagstream::TAG_MIDB || ++bands != 2) continue;
    tagstream::MidbHeader h;
    std::memcpy(&h, r.payload, sizeof h);
    ASSERT_NE(h.storedSize, h.rawSize);
    spool[at + sizeof h + h.storedSize - 1] ^= 0xFF;
  }
  ASSERT_GE(bands, 2);
  StartDevice("", L"USB001", 1, L"langmon");
  EXPECT_EQ(Print(spool), ~DWORD{0}) << "deleted\n" << capture.Text();
  EXPECT_TRUE(capture.Has("ParseTag: uncompress fail\n")) << capture.Text();
  EXPECT_TRUE(capture.Has("MessageBox: zlib fails to uncompress data, job abort")) << capture.Text();
  EXPECT_TRUE(LockFreeForOthers());
}

}  // namespace
}  // namespace lmtest
