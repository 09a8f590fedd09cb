// Output paths: SendToParseBuffer with buffers 3 and 4, and the direct port
// monitor reads and writes with their retries, off-line flag and event.
#include <gtest/gtest.h>

#include "platform/testsupport/debug_capture.h"
#include "printer/rasterpack/core/output_paths.h"
#include "printer/rasterpack/tests/core_fixture.h"

namespace rptest {
namespace {

using rasterpack::OutToFile;
using rasterpack::ReadInPort;
using rasterpack::WriteOutPort;
using rasterpack::WriteToMon;

// The tests compare absolute counts of event waits and sets, so the tables below put a fresh
// HookCounts in for each row; otherwise the rows would add up.
class PortIo : public CoreTest {};

// Gives 3, 10, 17 and so on, modulo 256. Neighbouring bytes differ, so a byte lost or sent twice
// shifts the rest and shows in a comparison.
Bytes Pattern(std::size_t n) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return b;
}

// 10000 bytes make two full pieces and a rest: 4096 + 4096 + 1808.
TEST_F(PortIo, WriteGoesOutIn4096BytePieces) {
  Job job;
  Bytes data = Pattern(10000);
  EXPECT_EQ(WriteOutPort(&job.rec, data.data(), 10000), 1);
  ASSERT_EQ(job.port.portWrites.size(), 3u);
  EXPECT_EQ(job.port.portWrites[0].size(), 4096u);
  EXPECT_EQ(job.port.portWrites[1].size(), 4096u);
  EXPECT_EQ(job.port.portWrites[2].size(), 1808u);
  EXPECT_EQ(job.port.PortBytes(), data);
  // The event is taken and given back once for the whole call, not once for each piece.
  EXPECT_EQ(Counts().waits, 1);
  EXPECT_EQ(Counts().sets, 1);

  // A port that takes part of each piece: the rest follows, all goes out.
  Job partial;
  partial.port.writeWhenEmpty = AcceptAtMost(1000);
  EXPECT_EQ(WriteOutPort(&partial.rec, data.data(), 10000), 1);
  EXPECT_EQ(partial.port.PortBytes(), data);
  // A short write that moves some bytes is progress, not a failed try, so it brings no retry
  // delay.
  EXPECT_EQ(clk::SleepCount(), 0u);
}

// A write without progress is tried five times with a sleep between tries, hence four sleeps. A
// missing link or an impossible byte count ends it at the first call. Each of these ends sets the
// off-line flag.
TEST_F(PortIo, WriteFailuresAreBoundedAndTakeTheDeviceOffline) {
  struct Case {
    const char* name;
    PortStep step;
    bool linkPresent;
    int calls;
    std::uint32_t sleeps;
    const char* line;
  };
  // port behaviour       answer        link  calls sleeps  debug line
  const Case cases[] = {
      {"always fails", Fail(), true, 5, 4, "WriteOutPort: Link broken or retry too much times\n"},
      // Success with no byte taken makes no progress: it counts as a failed try.
      {"takes nothing", Silence(), true, 5, 4, "WriteOutPort: Link broken or retry too much times\n"},
      {"link gone", Fail(), false, 1, 0, "WriteOutPort: Link broken or retry too much times\n"},
      {"over-reports", OverReport(), true, 1, 0,
       "WriteOutPort: cbWritten can not be trust, cbWritten 9, dwWriteSize 8\n"},
  };
  for (const Case& c : cases) {
    testsupport::DebugCapture capture;
    // The sleeps are compared for one row at a time, so the clock is set up anew in each row.
    // Virtual time also spares the test the real seconds.
    clk::UseVirtualTime(true);
    // The whole structure is replaced, so this has to come before linkPresent is set for the row.
    Counts() = HookCounts();
    Counts().linkPresent = c.linkPresent;
    Job job;
    job.port.writeWhenEmpty = c.step;
    Bytes data = Pattern(8);
    EXPECT_EQ(WriteOutPort(&job.rec, data.data(), 8), 0) << c.name;
    EXPECT_EQ(job.port.writeCalls, c.calls) << c.name;
    EXPECT_EQ(clk::SleepCount(), c.sleeps) << c.name;
    // Each retry sleeps one second: the rows with four sleeps add up to 4000 ms.
    EXPECT_EQ(clk::SleptMs(), c.sleeps * 1000u) << c.name;
    EXPECT_TRUE(capture.Has(c.line)) << c.name << "\n" << capture.Text();
    EXPECT_EQ(job.rec.dwOffline, 1u) << c.name;
    // Failing paths must give the event back too: a wait without its set would leave it held for
    // the next user.
    EXPECT_EQ(Counts().sets, Counts().waits) << c.name;
    // Off-line: the next write fails at once, without the port or the event.
    int calls = job.port.writeCalls;
    EXPECT_EQ(WriteOutPort(&job.rec, data.data(), 8), 0);
    EXPECT_TRUE(capture.Has("WriteOutPort: Offline flag is set\n"));
    EXPECT_EQ(job.port.writeCalls, calls);
  }
  // The failure line carries the piece, the bytes taken and the error.
  testsupport::DebugCapture capture;
  Job job;
  job.port.writeWhenEmpty = Fail();
  // Longer than one piece, so that the line must name the piece's 4096 bytes and not the 5000 of
  // the call.
  Bytes data = Pattern(5000);
  WriteOutPort(&job.rec, data.data(), 5000);
  EXPECT_TRUE(capture.Has("WriteOutPort: pfnWritePort fail, BytesToWrite 4096, BytesWritten 0, error 31\n"));
}

// These transports fail before the port is called, but unlike a port failure they leave the record
// on-line, so later calls are not refused for the flag.
TEST_F(PortIo, TransportWithoutThePortMonitor) {
  struct Case {
    std::uint16_t transport;
    const char* writeLine;
    const char* readLine;
  };
  // transport       write text                                   read text
  const Case cases[] = {
      {dvrec::PT_DEVICE, "WriteOutPort: Not support PT_RAW type\n", "ReadInPort: Not support PT_RAW type\n"},
      {dvrec::PT_PRNFILE, "WriteOutPort: No port to use\n", "ReadIn: No port to use\n"},
  };
  for (const Case& c : cases) {
    testsupport::DebugCapture capture;
    Counts() = HookCounts();
    JobSpec layout;
    // The transport goes into the spec because the job's record is built from it in the
    // constructor.
    layout.transport = c.transport;
    Job job(layout);
    Bytes data = Pattern(16);
    EXPECT_EQ(WriteOutPort(&job.rec, data.data(), 16), 0);
    EXPECT_EQ(ReadInPort(&job.rec, data.data(), 16), 0);
    EXPECT_TRUE(capture.Has(c.writeLine)) << capture.Text();
    EXPECT_TRUE(capture.Has(c.readLine)) << capture.Text();
    EXPECT_EQ(job.port.writeCalls + job.port.readCalls, 0);
    EXPECT_EQ(job.rec.dwOffline, 0u);
    // One wait for the write and one for the read: the event is taken even though there is no port
    // to use, and is given back both times.
    EXPECT_EQ(Counts().waits, 2);
    EXPECT_EQ(Counts().sets, 2);
  }
}

// The 56-byte reply arrives as 20 and then 36 bytes, and a single call has to join them. The total
// sleep of 5 ms shows that the delay is not repeated for the second piece.
TEST_F(PortIo, ReadCollectsPiecesAndWaitsTheReadDelay) {
  Job job;
  Bytes reply = ThermalReply(0, 28);
  job.port.readScript.push_back(Reply(Bytes(reply.begin(), reply.begin() + 20)));
  job.port.readScript.push_back(Reply(Bytes(reply.begin() + 20, reply.end())));
  Bytes buffer(56, 0);
  EXPECT_EQ(ReadInPort(&job.rec, buffer.data(), 56), 1);
  EXPECT_EQ(buffer, reply);
  EXPECT_EQ(clk::SleptMs(), 5u);  // the record's read delay
  EXPECT_EQ(Counts().sets, 1);
}

// Reads follow the same bounds as writes: five tries without progress, but only one call when the
// port claims 57 bytes for a buffer of 56. Going off-line is expected in each row; the cancel
// packet depends on dwNoPanelCancel.
TEST_F(PortIo, FinalReadFailureCancelsOnThePanelAndGoesOffline) {
  struct Case {
    const char* name;
    PortStep step;
    bool noPanelCancel;
    int calls;
    const char* line;
  };
  // port behaviour   answer       no cancel calls  debug line
  const Case cases[] = {
      {"over-reports", OverReport(), false, 1, "ReadInPort: BytesRead can not be trust, BytesRead 57, cbBuf 56\n"},
      {"always fails", Fail(), false, 5, "ReadInPort: Link broken or retry too much times\n"},
      {"returns nothing", Silence(), false, 5, "ReadInPort: Link broken or retry too much times\n"},
      {"status monitor record", OverReport(), true, 1, "ReadInPort: BytesRead can not be trust"},
  };
  for (const Case& c : cases) {
    testsupport::DebugCapture capture;
    Counts() = HookCounts();
    Job job;
    job.rec.dwNoPanelCancel = c.noPanelCancel ? 1 : 0;
    job.port.readWhenEmpty = c.step;
    Bytes buffer(56, 0);
    EXPECT_EQ(ReadInPort(&job.rec, buffer.data(), 56), 0) << c.name;
    EXPECT_EQ(job.port.readCalls, c.calls) << c.name;
    // A search for part of the text, since the last row gives only the beginning of its line.
    EXPECT_TRUE(capture.Contains(c.line)) << c.name << "\n" << capture.Text();
    EXPECT_EQ(job.rec.dwOffline, 1u) << c.name;
    if (c.noPanelCancel) {
      EXPECT_TRUE(job.port.portWrites.empty()) << c.name;
    } else {
      // Exactly one packet, however many reads failed: the cancel belongs to the final failure and
      // not to each try.
      ASSERT_EQ(job.port.portWrites.size(), 1u) << c.name;
      EXPECT_EQ(Hex(job.port.portWrites[0]), "1B 90 70 00 00 00 00 00") << c.name;
    }
    // Only the balance is checked, so the result does not depend on whether a cancel packet was
    // written.
    EXPECT_EQ(Counts().sets, Counts().waits) << c.name;
  }
}

// Both functions hand their bytes to the SendToParseBuffer callback and differ in the buffer
// number: WriteToMon uses 4, OutToFile 3.
TEST_F(PortIo, LanguageMonitorPaths) {
  Job job;
  Bytes packet = Packet(0x21, 0x10, 0, 0, 0xFE, 0x82);
  EXPECT_EQ(WriteToMon(&job.rec, packet.data(), 8), 1);
  EXPECT_EQ(OutToFile(&job.rec, packet.data(), 8), 1);
  ASSERT_EQ(job.port.sent.size(), 2u);
  EXPECT_EQ(job.port.sent[0].buf, 4u);
  EXPECT_EQ(job.port.sent[1].buf, 3u);

  struct Case {
    const char* name;
    // A plain function pointer, which lambdas without captures convert to; the loop below also
    // compares it to recognise the off-line row.
    void (*setUp)(Job&);
    // The results differ in two rows. A failure set for the first send is used up by WriteToMon,
    // so OutToFile then succeeds; a short take of 4 out of 8 bytes fails WriteToMon, while
    // OutToFile is expected to return 1.
    int monResult, fileResult;
    // The line that WriteToMon leaves; it reports under the name WriteOutPort.
    const char* line;
  };
  // situation               set-up                                              mon file debug line
  const Case cases[] = {
      {"off-line", [](Job& j) { j.rec.dwOffline = 1; }, 0, 0, "WriteOutPort: Offline flag is set\n"},
      {"no callback", [](Job& j) { j.rec.pfnSendToParseBuffer = nullptr; }, 0, 0,
       "WriteOutPort: SendToParseBuffer is NULL\n"},
      {"callback fails", [](Job& j) { j.port.failSendAt = 1; }, 0, 1, "WriteOutPort: SendToParseBuffer fail\n"},
      {"short take", [](Job& j) { j.port.takeLimit = 4; }, 0, 1,
       "WriteOutPort: SendToParseBuffer only send 4 bytes, 8 bytes expected\n"},
  };
  for (const Case& c : cases) {
    testsupport::DebugCapture capture;
    Job j;
    c.setUp(j);
    // WriteToMon has to go first: the row with the failing callback counts on it making the first
    // send.
    EXPECT_EQ(WriteToMon(&j.rec, packet.data(), 8), c.monResult) << c.name;
    EXPECT_TRUE(capture.Has(c.line)) << c.name << "\n" << capture.Text();
    EXPECT_EQ(OutToFile(&j.rec, packet.data(), 8), c.fileResult) << c.name;
    // The off-line row must stay first in the table for this comparison to find it.
    if (c.setUp == cases[0].setUp) {
      EXPECT_TRUE(j.port.sent.empty()) << "off-line: no callback";
      EXPECT_TRUE(capture.Has("OutToFile: Offline flag is set\n")) << capture.Text();
    }
  }
  // The loop checks OutToFile's own text only for the off-line flag; its lines for a missing and a
  // failing callback are checked here.
  testsupport::DebugCapture capture;
  Job j;
  j.rec.pfnSendToParseBuffer = nullptr;
  OutToFile(&j.rec, packet.data(), 8);
  EXPECT_TRUE(capture.Has("OutToFile: SendToParseBuffer is NULL\n"));
  // The callback is taken back from the first job, whose record still holds it. The call above had
  // no callback to reach the port through, so the next send is this port's first and failSendAt =
  // 1 applies to it.
  j.rec.pfnSendToParseBuffer = job.rec.pfnSendToParseBuffer;
  j.port.failSendAt = 1;
  EXPECT_EQ(OutToFile(&j.rec, packet.data(), 8), 0);
  EXPECT_TRUE(capture.Has("OutToFile: SendToParseBuffer fail\n"));
}

}  // namespace
}  // namespace rptest
