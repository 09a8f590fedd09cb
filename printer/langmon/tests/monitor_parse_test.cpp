// Spooled print jobs through the monitor's stream parser against the
// printer simulator: records to colorpipe (the stand-in sends rasterpack's
// packets back), page copies replayed for copies of a document that is not
// collated, a disk full while copying, dot counts into the printer data.
#include "printer/langmon/tests/monitor_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/langmon/shell/monitor.h"
#include "printer/langmon/shell/one_job.h"
#include "printer/langmon/shell/parse_entry.h"
#include "printer/langmon/tests/parser_fake.h"
#include "shared/command_packet.h"
#include "shared/quince_devmode.h"
#include "shared/tag_stream.h"

namespace lmtest {
namespace {

using parsetest::RawBand;
using parsetest::Record;
using parsetest::Settings;
using Bytes = std::vector<std::uint8_t>;

Bytes PrintJob(int pages, std::int16_t copies, std::int16_t collate) {
  Bytes s = Record(tagstream::TAG_JOB, parsetest::U32(2));
  auto add = [&](const Bytes& b) { s.insert(s.end(), b.begin(), b.end()); };
  add(Record(tagstream::TAG_DVMD, Settings(copies, collate)));
  add(Record(tagstream::TAG_CDTS, {}));
  for (int p = 0; p < pages; ++p) {
    add(Record(tagstream::TAG_STPG, {}));
    add(RawBand(100, 2, static_cast<std::uint8_t>(0x10 + p)));
    add(Record(tagstream::TAG_ENPG, {}));
  }
  add(Record(tagstream::TAG_CDNE, {}));
  return s;
}

// The job's start and end packets: once a job, whatever its copies.
constexpr std::uint64_t kJobPackets = 16;

class MonitorParse : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    langmon::SetParseBufferStandIn(nullptr);
  }
  void TearDown() override {
    langmon::SetPageCopyWriteSeam(nullptr);
    MonitorTest::TearDown();
  }
  // The job's bytes in pieces of `piece` through the monitor; the result of
  // the last write.
  bool RunJob(const Bytes& stream, std::size_t piece, HANDLE* portOut = nullptr) {
    HANDLE port = OpenPort();
    const DWORD job = NewJob();
    if (port == nullptr || job == 0 || !StartJob(port, job)) {
      ADD_FAILURE() << "no job started: port " << port << " job " << job << "\n" << capture.Text();
      return false;
    }
    if (portOut) *portOut = port;
    bool ok = true;
    for (std::size_t pos = 0; pos < stream.size() && ok; pos += piece) {
      DWORD n = static_cast<DWORD>(std::min(piece, stream.size() - pos)), written = 0;
      ok = langmon::VantorMonWritePort(port, const_cast<BYTE*>(stream.data() + pos), n, &written) && written == n;
      ok = ok && !(JobOf(port)->dwJobFlags & langmon::JB_DISCARD);
    }
    if (beforeEnd_) beforeEnd_(port);
    langmon::VantorMonEndDocPort(port);
    if (!portOut) langmon::VantorMonClosePort(port);
    return ok;
  }
  // As RunJob, with `beforeEnd` called on the port before EndDocPort.
  bool RunJobThen(const Bytes& stream, std::size_t piece, void (*beforeEnd)(HANDLE)) {
    beforeEnd_ = beforeEnd;
    const bool ok = RunJob(stream, piece);
    beforeEnd_ = nullptr;
    return ok;
  }
  void (*beforeEnd_)(HANDLE) = nullptr;
  // The simulator's count of swath data bytes it printed.
  std::uint64_t PrintBytes() {
    const std::string line = SimReportLine("received ");
    const std::size_t at = line.find(" print ");
    return at == std::string::npos ? 0 : std::stoull(line.substr(at + 7));
  }
};

TEST_F(MonitorParse, CopiesOfADocumentNotCollatedAreReplayed) {
  struct Case {
    std::int16_t copies, collate;
    int times;  // each page's data reaches the device this often
  } cases[] = {{1, 0, 1}, {3, 0, 3}, {3, 1, 1}};
  std::uint64_t once = 0;
  StartDevice();
  for (const Case& c : cases) {
    const std::uint64_t before = PrintBytes();
    ASSERT_TRUE(RunJob(PrintJob(2, c.copies, c.collate), 777)) << capture.Text();
    const std::uint64_t bytes = PrintBytes() - before;
    if (c.times == 1 && once == 0) once = bytes;
    EXPECT_GT(once, 0u);
    EXPECT_EQ(bytes - kJobPackets, (once - kJobPackets) * c.times) << c.copies << " " << c.collate << "\n"
                                                                   << capture.Text();
    for (const char* part : {"ReplayOnePage", "WriteFileOut", "WriteToFile", "UpdatePageDotCounts", "PageCopy"})
      EXPECT_FALSE(capture.Contains(part)) << capture.Text();
    capture.Clear();
  }
  // The copies and their folder are gone with the job.
  wchar_t temp[MAX_PATH];
  ASSERT_NE(GetTempPathW(MAX_PATH, temp), 0u);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((std::wstring(temp) + L"lmcopy-*").c_str(), &found);
  EXPECT_EQ(search, INVALID_HANDLE_VALUE);
  if (search != INVALID_HANDLE_VALUE) FindClose(search);
}

TEST_F(MonitorParse, AReplayPendingAtTheEndIsPrinted) {
  StartDevice();
  std::uint64_t before = PrintBytes();
  ASSERT_TRUE(RunJob(PrintJob(1, 1, 0), 4096));
  const std::uint64_t page = PrintBytes() - before;
  ASSERT_GT(page, 0u);
  // A jam reported after the last page's end: the page again.
  before = PrintBytes();
  struct Pending {
    static void Set(HANDLE p) { static_cast<langmon::CPort*>(p)->Job()->DataRec.dwReplayPage = 1; }
  };
  ASSERT_TRUE(RunJobThen(PrintJob(1, 1, 0), 4096, &Pending::Set));
  EXPECT_EQ(PrintBytes() - before, 2 * page) << capture.Text();
}

int DiskFull(const std::uint8_t*, unsigned) { return 0; }

TEST_F(MonitorParse, AFullDiskFailsTheJobWhenTheUserSaysSo) {
  StartDevice();
  langmon::SetPageCopyWriteSeam(&DiskFull);
  EXPECT_FALSE(RunJob(PrintJob(1, 2, 0), 4096));
  EXPECT_TRUE(capture.Has("WriteToFile: gzwrite fail\n")) << capture.Text();
}

int g_fullOnce = 0;
int FullOnce(const std::uint8_t*, unsigned size) { return g_fullOnce++ == 0 ? 0 : static_cast<int>(size); }

TEST_F(MonitorParse, GoingOnWithoutCopiesOnlyWhenCollated) {
  StartDevice();
  std::uint64_t before = PrintBytes();
  ASSERT_TRUE(RunJob(PrintJob(1, 1, 0), 4096));
  const std::uint64_t page = PrintBytes() - before;
  langmon::SetPageCopyWriteSeam(&FullOnce);
  struct Case {
    std::int16_t copies, collate;
    bool invalid;        // 13 refused: the write is tried again
    std::uint64_t times;
  } cases[] = {{3, 1, false, 3}, {2, 0, true, 2}};
  for (const Case& c : cases) {
    g_fullOnce = 0;
    ASSERT_TRUE(langmon::msgdlg::UseScript("0x190000 13\n"));
    before = PrintBytes();
    EXPECT_TRUE(RunJob(PrintJob(2, c.copies, c.collate), 4096)) << capture.Text();
    langmon::msgdlg::ClearScript();
    EXPECT_TRUE(capture.Has("WriteToFile: gzwrite fail\n")) << capture.Text();
    EXPECT_EQ(capture.Has("WriteToFile: RESUME_NO_DISK_SPACE is invalid\n"), c.invalid) << capture.Text();
    // A collated document prints each copy by rendering (the stand-in sends
    // one page per page call); the other by replays, which need the copy.
    EXPECT_EQ(PrintBytes() - before, kJobPackets + 2 * (page - kJobPackets) * (c.collate ? 1 : c.times))
        << capture.Text();
    capture.Clear();
  }
}

// The dots since the last maintenance add up over a page and its replays;
// a copy replayed once they have reached 20,000,000 is preceded by the
// maintenance packet, which starts the count again.
TEST_F(MonitorParse, AMaintenancePacketPrecedesAReplayAfter20MillionDots) {
  const Bytes maintenance = {0x1B, 0x30, 0x03, 0xE8, 0x03, 0x01, 0x01, 0x20};
  const cmdpkt::CommandPacket loadPacket = cmdpkt::MakePacket(cmdpkt::CMD_PAPER_LOAD);
  const Bytes load(loadPacket.bytes, loadPacket.bytes + 8);
  struct Case {
    DWORD pageDots;
    std::vector<int> after;  // the copies (of 3) with the packet before them
  } cases[] = {{5000000, {}}, {19999999, {3}}, {20000000, {2, 3}}};
  StartDevice();
  // The stand-in that the job will load, loaded first to set its page dots.
  HMODULE standIn = LoadLibraryW((DriverFolder() + L"colorpipe.dll").c_str());
  ASSERT_NE(standIn, nullptr);
  using SetDots = void(WINAPI*)(DWORD);
  const auto setDots = reinterpret_cast<SetDots>(reinterpret_cast<void*>(GetProcAddress(standIn, "StandInPageDots")));
  ASSERT_NE(setDots, nullptr);
  for (const Case& c : cases) {
    setDots(c.pageDots);
    const std::size_t from = sim.Received().size();
    ASSERT_TRUE(RunJob(PrintJob(1, 3, 0), 4096)) << capture.Text();
    const Bytes all = sim.Received();
    const Bytes job(all.begin() + static_cast<std::ptrdiff_t>(from), all.end());
    auto find = [&](const Bytes& packet) {
      std::vector<std::size_t> at;
      for (auto i = job.begin(); (i = std::search(i, job.end(), packet.begin(), packet.end())) != job.end(); ++i)
        at.push_back(static_cast<std::size_t>(i - job.begin()));
      return at;
    };
    const std::vector<std::size_t> loads = find(load), packets = find(maintenance);
    ASSERT_EQ(loads.size(), 3u) << c.pageDots;
    std::vector<int> after;
    for (std::size_t p : packets)
      for (int copy = 2; copy <= 3; ++copy)
        if (loads[copy - 2] < p && p < loads[copy - 1]) after.push_back(copy);
    EXPECT_EQ(after, c.after) << c.pageDots;
    EXPECT_EQ(packets.size(), c.after.size()) << c.pageDots << " only before replays";
  }
  setDots(0);
  FreeLibrary(standIn);
}

TEST_F(MonitorParse, MalformedDataFailsTheJob) {
  StartDevice();
  Bytes bad = PrintJob(1, 1, 0);
  bad[12 + 8 + 392 + 8 + 8 + 8 + 16] ^= 0x01;  // the band's stored size
  EXPECT_FALSE(RunJob(bad, 1000));
  EXPECT_TRUE(capture.Contains("ParseTag: bad MIDB record")) << capture.Text();
}

}  // namespace
}  // namespace lmtest
