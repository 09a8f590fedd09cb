// colorpipe.dll in the language monitor's mode under Wine: loaded by name
// from the driver folder with its three engine libraries and table files,
// driven by the stand-in language-monitor host on a printer of the stand-in
// spooler; the same command stream as the core with the engines linked in,
// the colour table fallback, the raw-file dialog and missing-library box
// seams, and a paused job.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/test_files.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/colorpipe/shell/lanmon_platform.h"
#include "shared/tag_stream.h"
#include "shared/win/proc_lookup.h"
#include "tools/cmddecode/cmddecode.h"
#include "tools/httgen/httgen.h"
#include "tools/lanmonhost/direct_engines.h"
#include "tools/lanmonhost/job_host.h"
#include "tools/lanmonhost/playback.h"
#include "tools/lanmonhost/render_sample.h"
#include "tools/lutgen/lutgen.h"

namespace {

using testsupport::DebugCapture;
using testsupport::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

// Drives the real colorpipe.dll through its CHR_ entry points and judges each job by the printer
// bytes and the debug text it leaves. The fixture builds a fresh printer for each test, writes the
// table files into the driver folder and binds the entry points into one table of functions. Most
// tests then play a spool stream through that table into a HostJob, with a DebugCapture opened
// beforehand to collect the messages. Tests that need a failure change the installed files, the
// printer data or the environment after set-up and before the play, because the job's start is
// where those are read.
const wchar_t kPrinterName[] = L"TX6200 Lanmon";

std::wstring Folder() { return spooladmin::DriverFolder(); }

// The libraries to install are taken from the current directory, so the tests have to be started
// in the folder that holds them.
std::wstring BinFolder() {
  wchar_t dir[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, dir);
  return dir;
}

// The type of the function pointer is deduced from the field passed in. A failed assertion leaves
// only this helper, so SetUp goes on to the next name, but the failure is fatal and the test body
// is then not run.
template <typename Fn>
void Lookup(HMODULE module, const char* name, Fn* fn) {
  ASSERT_TRUE(qwin::BindProc(module, name, *fn)) << name;
}

// The sample page's first rows at 300 dpi, as the driver spools them.
const Bytes& SampleStream() {
  // Rendered on the first call and shared by the tests after that, so it must stay constant. The
  // last two arguments ask for bands of 400 rows and 800 rows in all, which makes two bands.
  static const Bytes stream =
      lmhost::RenderSampleStream(testpage::kA4At300, lmhost::SampleSettings(300), 400, 800);
  return stream;
}

class LanmonDll : public ::testing::Test {
 protected:
  // The environment is set before the library is loaded, and the spooler is reset before the
  // printer is added, so that nothing from an earlier test carries over.
  void SetUp() override {
    SetEnvironmentVariableW(L"QTEST_VIRTUAL_TIME", L"1");
    SetEnvironmentVariableW(L"QTEST_MESSAGEBOX", L"1");
    // A null value removes the variable, so a test that scripts no answer does not inherit one.
    SetEnvironmentVariableW(L"QTEST_OPENFILE", nullptr);
    ASSERT_TRUE(spooladmin::Reset()) << GetLastError();
    spooladmin::PrinterSetup setup;
    setup.name = kPrinterName;
    setup.monitor = L"langmon";
    for (const wchar_t* dll : {L"colorpipe.dll", L"inkcolor.dll", L"Halftone.dll", L"rasterpack.dll"})
      setup.install.push_back(BinFolder() + L"\\" + dll);
    ASSERT_TRUE(spooladmin::AddPrinter(setup)) << GetLastError();
    // The backup image becomes QV28Crx.lut and the normal image QV28Crn.lut. The bytes are kept in
    // the fixture so that a test can give the linked-in engines the same tables or write back a
    // shortened copy.
    crx_ = lutgen::BuildImage(lutgen::Mode::kPlausible, lutgen::FileId::kBackup);
    crn_ = lutgen::BuildImage(lutgen::Mode::kPlausible, lutgen::FileId::kNormal);
    htt_ = httgen::BuildTableFile(httgen::Contents::kPlausible);
    ASSERT_TRUE(WriteFileBytes(Folder() + L"\\QV28Crx.lut", crx_));
    ASSERT_TRUE(WriteFileBytes(Folder() + L"\\QV28Crn.lut", crn_));
    ASSERT_TRUE(WriteFileBytes(Folder() + L"\\QV28Htt.bin", htt_));

    // As langmon binds it: by path in the driver folder, names looked up.
    module_ = LoadLibraryW((Folder() + L"\\colorpipe.dll").c_str());
    ASSERT_NE(module_, nullptr) << GetLastError();
    Lookup(module_, "CHR_ResetPDEV", &api_.ResetPDEV);
    Lookup(module_, "CHR_StartDocEx", &api_.StartDocEx);
    Lookup(module_, "CHR_EndDoc", &api_.EndDoc);
    Lookup(module_, "CHR_StartPage", &api_.StartPage);
    Lookup(module_, "CHR_EndPage", &api_.EndPage);
    Lookup(module_, "CHR_WritePrinter", &api_.WritePrinter);
    ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinterName), &printer_, nullptr)) << GetLastError();
  }
  // This runs even when SetUp stopped at a failed assertion, so either handle may still be null.
  // The printer is closed while the library is still loaded.
  void TearDown() override {
    if (printer_) ClosePrinter(printer_);
    if (module_) FreeLibrary(module_);
    SetEnvironmentVariableW(L"QTEST_OPENFILE", nullptr);
  }

  // Call this only after SetUp has opened the printer. A test that starts its own spooler job
  // passes that job's id in place of 1.
  lmhost::JobOptions Options(DWORD job_id = 1) {
    lmhost::JobOptions o;
    o.printer = printer_;
    o.jobId = job_id;
    return o;
  }

  HMODULE module_ = nullptr;
  HANDLE printer_ = nullptr;
  lmhost::ChrApi api_;
  Bytes crx_, crn_, htt_;
};

TEST_F(LanmonDll, PrintsTheSampleAsTheCoreDoes) {
  const Bytes& spool = SampleStream();
  ASSERT_FALSE(spool.empty());
  lmhost::HostJob job(Options());
  // Opened before the play so that a failure message can show what the library wrote on the way.
  DebugCapture capture;
  const lmhost::PlayResult played = lmhost::Play(spool.data(), spool.size(), api_, job);
  ASSERT_TRUE(played.ok) << played.error << "\n" << capture.Text();

  // The same job with the engine cores linked into this program.
  lmhost::DirectHost host;
  // The normal colour file is not needed here, because the backup file is tried first and is
  // present in both runs.
  host.files["QV28Crx.lut"] = crx_;
  host.files["QV28Htt.bin"] = htt_;
  lmhost::HostJob direct;
  ASSERT_TRUE(lmhost::Play(spool.data(), spool.size(), lmhost::DirectChrApi(host), direct).ok);
  ASSERT_FALSE(job.stream.empty());
  // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not two whole streams.
  EXPECT_TRUE(job.stream == direct.stream) << job.stream.size() << " vs " << direct.stream.size();

  // The decoder takes the plane count, resolution and swath width from the record the job ran
  // with, so it reads the stream by the same settings that produced it.
  cmddec::PrintMode mode;
  mode.planes = job.record()->bColorPlanes;
  mode.resolution = job.record()->bQuality;
  mode.swath_width = job.record()->wSwathWidth;
  const cmddec::Decoded decoded = cmddec::Decode(job.stream.data(), job.stream.size(), mode);
  ASSERT_TRUE(decoded.ok());
  ASSERT_EQ(decoded.pages.size(), 1u);
  ASSERT_FALSE(decoded.pages[0].swaths.empty()) << "rasterpack sent no swaths";
  // Summed over the planes. The limit is a coarse one: it catches a page that decodes without
  // error but is nearly blank.
  std::uint64_t dots = 0;
  for (std::uint64_t d : decoded.pages[0].dots) dots += d;
  EXPECT_GT(dots, 100000u);
}

TEST_F(LanmonDll, ColourTablesFromTheNormalFileWhenTheOtherIsMissing) {
  ASSERT_TRUE(DeleteFileW((Folder() + L"\\QV28Crx.lut").c_str()));
  const Bytes& spool = SampleStream();
  {
    // Each play has its own job and capture, so messages or bytes of the first run cannot satisfy
    // the checks of the second.
    lmhost::HostJob job(Options());
    DebugCapture capture;
    EXPECT_TRUE(lmhost::Play(spool.data(), spool.size(), api_, job).ok) << capture.Text();
    EXPECT_TRUE(capture.Has("LoadColorModule: CreateFile(BackUp) fail\n"));
  }
  // With both colour files gone there is nothing left to fall back on, and the job has to end at
  // its start.
  ASSERT_TRUE(DeleteFileW((Folder() + L"\\QV28Crn.lut").c_str()));
  {
    lmhost::HostJob job(Options());
    DebugCapture capture;
    const lmhost::PlayResult played = lmhost::Play(spool.data(), spool.size(), api_, job);
    EXPECT_FALSE(played.ok);
    EXPECT_TRUE(capture.Has("LoadColorModule: CreateFile(Normal) fail\n")) << capture.Text();
    EXPECT_TRUE(capture.Has("CHR_StartDocEx: LoadCHRModules fail\n"));
    // The tables are loaded before anything is sent, so a failed load leaves the printer
    // untouched.
    EXPECT_TRUE(job.stream.empty());
  }
}

TEST_F(LanmonDll, ShortHalftoneTableFailsTheJobStart) {
  // 0x4000 is 16384 bytes, the size the expected message reports.
  ASSERT_TRUE(WriteFileBytes(Folder() + L"\\QV28Htt.bin", Bytes(htt_.begin(), htt_.begin() + 0x4000)));
  const Bytes& spool = SampleStream();
  lmhost::HostJob job(Options());
  DebugCapture capture;
  EXPECT_FALSE(lmhost::Play(spool.data(), spool.size(), api_, job).ok);
  EXPECT_TRUE(capture.Has("LoadHalftoneModule: Halftone table outside the file, file size 16384\n")) << capture.Text();
}

TEST_F(LanmonDll, RawFileDialogAnsweredThroughTheSeam) {
  // Set on the printer before the play, this makes the job start ask for a file of ready-converted
  // rows.
  ASSERT_TRUE(spooladmin::SetPrinterDword(kPrinterName, L"ColorRawFile", 1));
  const Bytes& spool = SampleStream();
  // cancelled, a file that is not there, then a file of converted rows
  const std::wstring raw = spooladmin::DatabaseDirectory() + L"\\rows.raw";
  // Each row holds the scripted answer, whether the play should succeed, and the message expected
  // when it should not.
  const struct {
    const wchar_t* answer;
    bool ok;
    const char* line;
  } cases[] = {
      {L":cancel", false, "InitDVDATAREC: GetOpenFileName fail, error 0\n"},
      {L"Z:\\no\\such\\rows.raw", false, "InitDVDATAREC: CreateFile fail\n"},
      {raw.c_str(), true, nullptr},
  };
  // 800 rows of four planes at 300 dpi, a band of light cyan in rows 10..19.
  Bytes rows(800u * 4 * 2608, 0);
  // A row takes 4 * 2608 = 10432 bytes, one plane after another, so row 10 starts at byte 104320.
  // Filling only the first 2608 bytes of each row puts ink in plane 0 and leaves the other three
  // at zero.
  for (int r = 10; r < 20; ++r) std::fill_n(rows.begin() + r * 4 * 2608, 2608, 100);
  ASSERT_TRUE(WriteFileBytes(raw, rows));
  for (const auto& c : cases) {
    // The answer is replaced before every play, since each job start asks again.
    SetEnvironmentVariableW(L"QTEST_OPENFILE", c.answer);
    lmhost::HostJob job(Options());
    DebugCapture capture;
    const lmhost::PlayResult played = lmhost::Play(spool.data(), spool.size(), api_, job);
    EXPECT_EQ(played.ok, c.ok) << played.error << "\n" << capture.Text();
    if (c.line) {
      EXPECT_TRUE(capture.Has(c.line)) << capture.Text();
      // A failed start has no page to decode.
      continue;
    }
    cmddec::PrintMode mode;
    mode.planes = job.record()->bColorPlanes;
    mode.resolution = job.record()->bQuality;
    mode.swath_width = job.record()->wSwathWidth;
    const cmddec::Decoded decoded = cmddec::Decode(job.stream.data(), job.stream.size(), mode);
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded.pages.size(), 1u);
    ASSERT_FALSE(decoded.pages[0].swaths.empty()) << "rasterpack sent no swaths";
    // Only cyan, from the file; the page's own pixels are not converted.
    EXPECT_GT(decoded.pages[0].dots[0], 0u);
    // Plane 0 was checked above. A dot in a later plane would mean that the page's own pixels had
    // been mixed in.
    for (std::size_t p = 1; p < decoded.pages[0].dots.size(); ++p) EXPECT_EQ(decoded.pages[0].dots[p], 0u) << p;
  }
}

TEST_F(LanmonDll, MissingLibraryBoxGoesThroughTheSeam) {
  DebugCapture capture;
  // Called directly in this program, not through the loaded library. QTEST_MESSAGEBOX from SetUp
  // turns the box into debug text, so the test does not wait for someone to close it.
  EXPECT_EQ(colorpipe::shell::LoadPrinterModule(L"nosuch.dll"), nullptr);
  // Only the tail of the path is compared, as the part before it depends on the machine. Error 126
  // is the system's code for a module that was not found.
  const std::string path = "\\Spool\\Drivers\\W32x86\\3\\nosuch.dll";
  EXPECT_TRUE(capture.Contains("LoadPrinterModule: LoadLibrary fail, error 126, path ")) << capture.Text();
  EXPECT_TRUE(capture.Contains(path + "\n"));
  EXPECT_TRUE(capture.Contains("MessageBox: LoadLibrary fail for ")) << capture.Text();
}

// A paused job and what reached its port: the resume, made later by another
// thread, marks how much had arrived by then.
struct HeldJob {
  HANDLE printer = nullptr;
  DWORD id = 0;
  // Guards stream and atResume, which the playing thread and the resuming thread both touch.
  CRITICAL_SECTION lock;
  Bytes stream;
  std::size_t atResume = 0;
};

// The size is noted before the resume is issued. Bytes that arrive between the two steps are
// therefore left out of the count, and whatever is in it came while the job was still paused.
DWORD WINAPI ResumeLater(void* arg) {
  auto* held = static_cast<HeldJob*>(arg);
  Sleep(300);
  EnterCriticalSection(&held->lock);
  held->atResume = held->stream.size();
  LeaveCriticalSection(&held->lock);
  SetJobW(held->printer, held->id, 0, nullptr, JOB_CONTROL_RESUME);
  return 0;
}

// A swath is recognised by a packet whose command is 'C'; other packets are passed over.
bool HasSwath(const std::uint8_t* data, std::size_t size) {
  const cmddec::ReadResult read = cmddec::ReadPackets(data, size);
  for (const cmddec::Packet& packet : read.packets) {
    if (packet.command() == 'C') return true;
  }
  return false;
}

TEST_F(LanmonDll, PausedJobHoldsTheBandsUntilResumed) {
  DOC_INFO_1W doc = {const_cast<LPWSTR>(L"held"), nullptr, const_cast<LPWSTR>(L"RAW")};
  HeldJob held;
  held.printer = printer_;
  held.id = StartDocPrinterW(printer_, 1, reinterpret_cast<BYTE*>(&doc));
  ASSERT_NE(held.id, 0u) << GetLastError();
  // Paused before the thread exists, so the resume cannot come first.
  ASSERT_TRUE(SetJobW(printer_, held.id, 0, nullptr, JOB_CONTROL_PAUSE)) << GetLastError();
  // The lock must be ready before the thread starts, because the thread enters it.
  InitializeCriticalSection(&held.lock);
  HANDLE thread = CreateThread(nullptr, 0, &ResumeLater, &held, 0, nullptr);
  ASSERT_NE(thread, nullptr);

  const Bytes& spool = SampleStream();
  // The real job id lets the library see the paused state of this very job.
  lmhost::HostJob job(Options(held.id));
  // With a sink set, the bytes come here as they are sent. Returning true accepts them.
  job.sink = [&held](const std::uint8_t* data, std::uint32_t length) {
    EnterCriticalSection(&held.lock);
    held.stream.insert(held.stream.end(), data, data + length);
    LeaveCriticalSection(&held.lock);
    return true;
  };
  const lmhost::PlayResult played = lmhost::Play(spool.data(), spool.size(), api_, job);
  // The thread works on held and its lock, both of which belong to this function, so it is waited
  // for before the lock is deleted.
  WaitForSingleObject(thread, 5000);
  CloseHandle(thread);
  DeleteCriticalSection(&held.lock);
  EndDocPrinter(printer_);
  EXPECT_TRUE(played.ok) << played.error;
  // Job commands may go before the first band; no swath may.
  EXPECT_FALSE(HasSwath(held.stream.data(), held.atResume)) << held.atResume << " bytes before the resume";
  // Without this check the one above would also pass for a job that sent no swath at all.
  EXPECT_TRUE(HasSwath(held.stream.data(), held.stream.size()));
}

// A job of 420 bytes (JOB, a DVMD record of zeros claiming 65535 + 65535
// bytes, CDTS): refused with a debug line, nothing read past the record.
TEST_F(LanmonDll, SettingsRecordWithLyingSizesFailsTheJobStart) {
  Bytes spool;
  // Appends an eight-byte header and then the payload. A length of 0 appends the header alone, and
  // the payload pointer is not read.
  auto put = [&](std::uint32_t tag, const void* payload, std::uint32_t length) {
    const tagstream::RecordHeader header{tag, length};
    const auto* h = reinterpret_cast<const std::uint8_t*>(&header);
    spool.insert(spool.end(), h, h + sizeof header);
    spool.insert(spool.end(), static_cast<const std::uint8_t*>(payload),
                 static_cast<const std::uint8_t*>(payload) + length);
  };
  const std::uint32_t mode = tagstream::kJobModePrint;
  QUINCEDEVMODE dm{};
  // Only the two size fields lie. The record itself is sent at its true length of 220 + 172 = 392
  // bytes.
  dm.dmPublic.dmSize = 0xFFFF;
  dm.dmPublic.dmDriverExtra = 0xFFFF;
  put(tagstream::TAG_JOB, &mode, sizeof mode);
  put(tagstream::TAG_DVMD, &dm, sizeof dm);
  put(tagstream::TAG_CDTS, &dm, 0);
  // JOB takes 8 + 4 bytes, DVMD 8 + 392 and CDTS 8, which gives 12 + 400 + 8 = 420.
  ASSERT_EQ(spool.size(), 420u);
  lmhost::HostJob job(Options());
  DebugCapture capture;
  const lmhost::PlayResult played = lmhost::Play(spool.data(), spool.size(), api_, job);
  EXPECT_FALSE(played.ok);
  EXPECT_TRUE(capture.Has("InitDEVMODE: Size not match, receive 65535 + 65535, expected 220 + 172\n")) << capture.Text();
  EXPECT_TRUE(capture.Has("CHR_StartDocEx: CreateCHRDATA fail\n")) << capture.Text();
  EXPECT_TRUE(job.stream.empty());
}

}  // namespace
