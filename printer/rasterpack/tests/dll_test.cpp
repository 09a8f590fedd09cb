// rasterpack.dll under Wine: the nine exports by name, a job's framing
// through them, the port-free event and the DLL's debug lines.
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/testsupport/debug_capture.h"
#include "platform/testsupport/plain_kernels.h"
#include "printer/rasterpack/rasterpack_api.h"
#include "printer/rasterpack/tests/page_run.h"
#include "printer/rasterpack/tests/testkit.h"
#include "shared/swath_state.h"
#include "shared/win/proc_lookup.h"

namespace rptest {
namespace {

// Loads rasterpack.dll, binds its nine functions into one shared table and drives print jobs
// through them against a scripted port. Every test takes the table from Dll() and stops at once if
// the DLL did not load. The framing test shows the order of a job: PGStartDoc creates the swath
// state that later calls work on, RNCStartDoc follows it, the page calls come in PG and RNC pairs,
// and RNCEndDoc runs before PGEndDoc, which takes the state away again.
struct Exports {
  HMODULE dll = nullptr;
  PFN_PGSTARTDOC PGStartDoc = nullptr;
  PFN_PGSTARTPAGE PGStartPage = nullptr;
  PFN_PGPOPSCANLINE PGPopScanLine = nullptr;
  PFN_PGENDPAGE PGEndPage = nullptr;
  PFN_PGENDDOC PGEndDoc = nullptr;
  PFN_RNCSTARTDOC RNCStartDoc = nullptr;
  PFN_RNCSTARTPAGE RNCStartPage = nullptr;
  PFN_RNCENDPAGE RNCEndPage = nullptr;
  PFN_RNCENDDOC RNCEndDoc = nullptr;
};

// The lambda runs once, on the first call, and later tests share its result, including a failed
// load. The library is not freed here, so the pointers stay valid until the process ends. The
// environment variable is set before LoadLibraryW so that it is already in place when the DLL's
// own start-up code runs.
const Exports& Dll() {
  static Exports e = [] {
    // The DLL's waits follow the test's virtual clock.
    SetEnvironmentVariableW(L"QTEST_VIRTUAL_TIME", L"1");
    Exports x;
    x.dll = LoadLibraryW(L"rasterpack.dll");
    // On a failed load the pointers stay null, which is why callers assert on dll before calling
    // through the table.
    if (!x.dll) return x;
    qwin::BindProc(x.dll, "PGStartDoc", x.PGStartDoc);
    qwin::BindProc(x.dll, "PGStartPage", x.PGStartPage);
    qwin::BindProc(x.dll, "PGPopScanLine", x.PGPopScanLine);
    qwin::BindProc(x.dll, "PGEndPage", x.PGEndPage);
    qwin::BindProc(x.dll, "PGEndDoc", x.PGEndDoc);
    qwin::BindProc(x.dll, "RNCStartDoc", x.RNCStartDoc);
    qwin::BindProc(x.dll, "RNCStartPage", x.RNCStartPage);
    qwin::BindProc(x.dll, "RNCEndPage", x.RNCEndPage);
    qwin::BindProc(x.dll, "RNCEndDoc", x.RNCEndDoc);
    return x;
  }();
  return e;
}

// A job record with the language monitor's port-free event.
class DllJob : public Job {
 public:
  // The event is auto-reset (FALSE) and starts signalled (TRUE), so the port counts as free when
  // the job begins.
  explicit DllJob(const JobSpec& layout = JobSpec()) : Job(layout) {
    rec.hPortFreeEvent = CreateEventW(nullptr, FALSE, TRUE, nullptr);
  }
  // Runs before the base destructor, so no export may be called with this record once destruction
  // has begun.
  ~DllJob() { CloseHandle(rec.hPortFreeEvent); }
  // A zero timeout makes this a poll, but a successful wait on an auto-reset event also consumes
  // the signal. A second call returns false unless something has set the event in between.
  bool EventSet() { return WaitForSingleObject(rec.hPortFreeEvent, 0) == WAIT_OBJECT_0; }
};

TEST(RasterpackDll, ExportsTheNineFunctionsByName) {
  const Exports& e = Dll();
  ASSERT_NE(e.dll, nullptr);
  EXPECT_NE(e.PGStartDoc, nullptr);
  EXPECT_NE(e.PGStartPage, nullptr);
  EXPECT_NE(e.PGPopScanLine, nullptr);
  EXPECT_NE(e.PGEndPage, nullptr);
  EXPECT_NE(e.PGEndDoc, nullptr);
  EXPECT_NE(e.RNCStartDoc, nullptr);
  EXPECT_NE(e.RNCStartPage, nullptr);
  EXPECT_NE(e.RNCEndPage, nullptr);
  EXPECT_NE(e.RNCEndDoc, nullptr);
}

TEST(RasterpackDll, FramesAJob) {
  const Exports& e = Dll();
  ASSERT_NE(e.dll, nullptr);
  DllJob job;
  // The reply is queued before RNCStartDoc, the call that reads the temperature and moves wEnvTemp
  // to 26.
  job.port.readScript.push_back(Reply(FlowControlPrefixed(ThermalReply(0, 28))));
  ASSERT_EQ(e.PGStartDoc(&job.rec), 1u);
  ASSERT_NE(job.rec.pSwathState, nullptr);
  ASSERT_EQ(e.RNCStartDoc(&job.rec), 1u);
  EXPECT_EQ(job.rec.pSwathState->wEnvTemp, 26);
  EXPECT_TRUE(job.EventSet()) << "the port-free event is given back";
  ASSERT_EQ(e.PGStartPage(&job.rec), 1u);
  ASSERT_EQ(e.RNCStartPage(&job.rec), 1u);
  ASSERT_EQ(e.PGEndPage(&job.rec), 1u);
  ASSERT_EQ(e.RNCEndPage(&job.rec), 1u);
  ASSERT_EQ(e.RNCEndDoc(&job.rec), 1u);
  ASSERT_EQ(e.PGEndDoc(&job.rec), 1u);
  EXPECT_EQ(job.rec.pSwathState, nullptr);

  // Each command is eight bytes: 1B, six bytes, then the low byte of the sum of those six. For
  // mon[1], 30+07+D0+03+01+01 is 10C hex, so the last byte is 0C. A changed field therefore
  // changes the last byte too.
  std::vector<Bytes> mon = job.port.Calls(dvrec::kBufUnparsed);
  ASSERT_EQ(mon.size(), 8u);
  EXPECT_EQ(Hex(mon[0]), "1B 61 01 00 00 00 00 62");
  EXPECT_EQ(Hex(mon[1]), "1B 30 07 D0 03 01 01 0C");
  EXPECT_EQ(Hex(mon[2]), "1B 30 05 DC 03 00 01 15");
  EXPECT_EQ(Hex(mon[3]), "1B 21 10 00 00 40 78 E9");
  EXPECT_EQ(Hex(mon[4]), "1B 30 00 00 13 00 01 44");
  EXPECT_EQ(Hex(mon[5]), "1B 22 10 41 A0 FE 00 11");
  EXPECT_EQ(Hex(mon[6]), "1B 33 00 00 00 00 00 33");
  EXPECT_EQ(Hex(mon[7]), "1B 62 00 00 00 00 00 62");
  EXPECT_EQ(Hex(job.port.PortBytes()), "1B C0 00 00 00 00 00 C0");
}

TEST(RasterpackDll, OfflineDeviceEndsTheJobStartWithDebugLines) {
  const Exports& e = Dll();
  ASSERT_NE(e.dll, nullptr);
  testsupport::DebugCapture capture;
  DllJob job;
  // With no scripted reply queued, the reads of the job start fail from the first one on.
  job.port.readWhenEmpty = Fail();
  ASSERT_EQ(e.PGStartDoc(&job.rec), 1u);
  EXPECT_EQ(e.RNCStartDoc(&job.rec), 0u);
  EXPECT_EQ(job.rec.dwOffline, 1u);
  EXPECT_TRUE(capture.Has("ReadInPort: Link broken or retry too much times\n")) << capture.Text();
  EXPECT_TRUE(capture.Has("RNCStartDoc: GetEnvTemp fail\n")) << capture.Text();
  EXPECT_TRUE(job.EventSet());
  ASSERT_GE(job.port.portWrites.size(), 2u);
  // The sum byte wraps to zero here: 90+70 is 100 hex, of which 00 is kept.
  EXPECT_EQ(Hex(job.port.portWrites.back()), "1B 90 70 00 00 00 00 00");
  EXPECT_EQ(e.PGEndDoc(&job.rec), 1u);
}

TEST(RasterpackDll, RefusesRecordsItCannotUse) {
  const Exports& e = Dll();
  ASSERT_NE(e.dll, nullptr);
  testsupport::DebugCapture capture;
  DllJob job(JobSpec{});
  job.rec.bQuality = 6;  // the colour-and-black head has no buffers at this code
  EXPECT_EQ(e.PGStartDoc(&job.rec), 0u);
  EXPECT_EQ(job.rec.pSwathState, nullptr);
  std::vector<std::uint8_t> line(1024, 0xFF);
  EXPECT_EQ(e.PGStartPage(&job.rec), 0u);
  // PGPopScanLine reports the other way round from its neighbours: 1 is failure and 0 is success.
  EXPECT_EQ(e.PGPopScanLine(&job.rec, 0, 0, 10, line.data()), 1);
  EXPECT_EQ(e.PGEndPage(&job.rec), 0u);
  // Ending a document that has no swath state still succeeds, so a caller can end a job whose
  // start was refused.
  EXPECT_EQ(e.PGEndDoc(&job.rec), 1u);
  EXPECT_EQ(e.RNCEndDoc(nullptr), 0u);
  EXPECT_TRUE(capture.Has("PGStartPage: SwathState is NULL\n")) << capture.Text();
  EXPECT_TRUE(capture.Has("RNCEndDoc: lpDrvData is NULL")) << capture.Text();
}

// A page through the DLL's exports decodes to its halftoned lines, and its
// command stream is byte for byte the reviewed one of the native core, with
// the vector kernels and with their plain forms.
TEST(RasterpackDll, PrintsAPageAsTheCoreDoes) {
  const Exports& e = Dll();
  ASSERT_NE(e.dll, nullptr);
  // The list is positional and must follow the member order of Entries.
  const Entries entries = {e.PGStartDoc,  e.PGStartPage,  e.PGPopScanLine, e.PGEndPage, e.PGEndDoc,
                           e.RNCStartDoc, e.RNCStartPage, e.RNCEndPage,    e.RNCEndDoc};
  const PageCase pages[] = {
      {"p4-r2-m0-300", 4, 2, 0, 6, 300, 600, 3508},
      {"p6-r8-m1-600", 6, 8, 1, 6, 600, 1200, 7016},
  };
  for (const PageCase& c : pages) {
    PageRun run = RunPage(c, true, entries);
    ASSERT_TRUE(run.ok) << c.name << ": " << run.failure;
    // The DLL's plain packers, compressor and dot counts give the same stream.
    {
      // The inner braces end the plain kernels' scope before the next page, whose first run must
      // use the vector kernels again.
      testsupport::PlainKernels plain;
      const PageRun plainRun = RunPage(c, true, entries);
      ASSERT_TRUE(plainRun.ok) << c.name << " plain: " << plainRun.failure;
      EXPECT_TRUE(plainRun.stream == run.stream) << c.name << ": the plain kernels' stream differs";
    }
    const cmddec::PrintMode mode = ModeOf(c);
    cmddec::Decoded d = cmddec::Decode(run.stream.data(), run.stream.size(), mode);
    // The message operands are evaluated only when the assertion fails, so errors[0] is not
    // touched on an empty list.
    ASSERT_TRUE(d.ok()) << c.name << ": " << d.errors[0].message;
    ASSERT_EQ(d.pages.size(), 1u);
    // Decoding and the digest catch different things: the comparison shows that the dots are those
    // fed in, while the digest also notices a changed byte that decodes to the same dots.
    cmddec::Comparison cmp = cmddec::Compare(d.pages[0], mode, run.lines);
    EXPECT_TRUE(cmp.same()) << c.name << ": " << cmp.Summary();
    CheckDigest(c.name, run.stream);
  }
}

}  // namespace
}  // namespace rptest
