// The despooling host with the recording test monitor: jobs reach the
// monitor whole and in order, in the chosen pieces, with the job states the
// monitor sees, deletes, failures, and the monitor's table checked.
#include "platform/winspool/host/tests/host_fixture.h"

#include <winspool.h>
#include <winsplp.h>

#include <string>

#include "platform/winspool/admin/spooladmin.h"

namespace hosttest {
namespace {

// Runs the host against the recording monitor and compares what the monitor saw with what Host
// should have called. A test typically sets the monitor's behaviour, writes jobs, starts the host,
// waits for the jobs to end and stops the host before it reads the records. Job ids begin at 1
// after SetUp, and some tests rely on that. Lists of calls are joined into one text so that a
// mismatch prints as a whole.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& l : lines) all += l + "\n";
  return all;
}

// Builds the full list of calls from the case's numbers and expects exactly that. With piece 4096,
// limit 1000 and 10000 bytes the pieces are 4096, 4096 and 1808. The first is offered as 4096,
// 3096, 2096, 1096 and 96, the last as 1808 and 808, which makes 12 WritePort calls.
TEST_F(HostTest, RawJobArrivesWholeInTheChosenPieces) {
  // piece, bytes the monitor takes per call (0: all), job size
  struct Case {
    DWORD piece;
    DWORD limit;
    std::size_t size;
  } const cases[] = {{65536, 0, 150000}, {4096, 1000, 10000}, {1, 0, 300}};
  for (const Case& c : cases) {
    SCOPED_TRACE("piece " + std::to_string(c.piece) + ", limit " + std::to_string(c.limit));
    // The fixture has already run this once for the test; each case needs an empty queue and
    // record of its own.
    SetUp();
    SetMonitor(L"WriteLimit", c.limit);
    const Bytes bytes = Pattern(c.size);
    const DWORD id = WriteJob(bytes);
    ASSERT_NE(id, 0u);
    EXPECT_EQ(Status(id), 0u);  // queued for the host, not printed
    qhost::HostOptions options;
    options.piece = c.piece;
    StartHost(options);
    ASSERT_TRUE(WaitDone(id));
    // Needed before Calls(): ClosePort is recorded only when the host ends.
    StopHost();
    EXPECT_EQ(Taken(id), bytes);
    EXPECT_EQ(Status(id), DWORD{JOB_STATUS_PRINTED});  // kept: the printer keeps printed jobs

    const std::vector<std::string> calls = Calls();
    const std::string job = std::to_string(id);
    std::vector<std::string> expected = {"InitializePrintMonitor root=System\\CurrentControlSet\\Control\\Print\\Monitors\\qtestmon",
                                         "OpenPortEx USB001 printer=TX6200 Host below=1",
                                         "StartDocPort job=" + job + " printer=TX6200 Host level=1 doc=Doc datatype=RAW status=0x10"};
    // Each call offers the rest of the piece the monitor did not take.
    std::size_t left = c.size;
    while (left > 0) {
      std::size_t offered = left < c.piece ? left : c.piece;
      // What is left of the job once this piece is through. The inner loop runs down to it,
      // because the host reads the next piece only after the monitor took all of this one.
      const std::size_t piece_end = left - offered;
      while (left > piece_end) {
        const std::size_t taken = c.limit && offered > c.limit ? c.limit : offered;
        expected.push_back("WritePort job=" + job + " size=" + std::to_string(offered) + " taken=" +
                           std::to_string(taken) + " status=0x10");
        offered -= taken;
        left -= taken;
      }
    }
    // Still printing (0x10) here, since the host finishes the job only after EndDocPort returned.
    expected.push_back("EndDocPort job=" + job + " status=0x10");
    expected.push_back("Ejected ok=1 status=0x80");
    expected.push_back("ClosePort USB001");
    EXPECT_EQ(Joined(calls), Joined(expected));
  }
}

// The host runs before the job exists, and the job is written in two halves with a wait between
// them. Seeing WritePort before the second half shows that the host did not wait for the end of
// the job.
TEST_F(HostTest, EarlyStartShowsTheJobSpoolingWhileItIsWritten) {
  qhost::HostOptions options;
  options.early = true;
  options.piece = 100;
  StartHost(options);
  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<wchar_t*>(kPrinter), &h, nullptr));
  DOC_INFO_1W doc = {const_cast<wchar_t*>(L"Early"), nullptr, const_cast<wchar_t*>(L"RAW")};
  const DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
  ASSERT_NE(id, 0u);
  const Bytes bytes = Pattern(300);
  DWORD written = 0;
  Sleep(300);  // no page yet: the host leaves the job alone
  // At most the monitor's initialization and the opening of the port may be recorded by now.
  EXPECT_TRUE(Calls().size() <= 2) << Joined(Calls());
  ASSERT_TRUE(StartPagePrinter(h));
  ASSERT_TRUE(WritePrinter(h, const_cast<std::uint8_t*>(bytes.data()), 150, &written));
  ASSERT_TRUE(WaitForCall("WritePort"));
  // Until these bytes arrive the host reads 0 bytes from a job that is still spooling, which it
  // must take as "wait", not as the end.
  ASSERT_TRUE(WritePrinter(h, const_cast<std::uint8_t*>(bytes.data()) + 150, 150, &written));
  ASSERT_TRUE(EndPagePrinter(h));
  ASSERT_TRUE(EndDocPrinter(h));
  ClosePrinter(h);
  ASSERT_TRUE(WaitDone(id));
  StopHost();
  EXPECT_EQ(Taken(id), bytes);
  const std::vector<std::string> starts = Starting(Calls(), "StartDocPort");
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_NE(starts[0].find("status=0x18"), std::string::npos) << starts[0];  // spooling and printing
  const std::vector<std::string> ends = Starting(Calls(), "EndDocPort");
  ASSERT_EQ(ends.size(), 1u);
  // The spooling bit is gone: Feed returns at the end of the file only if the status read before
  // it no longer showed spooling.
  EXPECT_NE(ends[0].find("status=0x10"), std::string::npos) << ends[0];
}

// Jobs 1 and 2 are queued before the host starts, and each makes the monitor write one more while
// it prints. Job 3 is thus created during job 1, yet must come after job 2.
TEST_F(HostTest, QueuedJobsAndPatternJobsWrittenMeanwhileFollowInQueueOrder) {
  SetMonitor(L"PatternJob", 1);
  const DWORD first = WriteJob(Pattern(5000), L"First");
  const DWORD second = WriteJob(Pattern(7000), L"Second");
  ASSERT_NE(first, 0u);
  ASSERT_NE(second, 0u);
  StartHost();
  ASSERT_TRUE(WaitDone(first));
  ASSERT_TRUE(WaitDone(second));
  // Each of the two wrote a pattern job while it printed: ids 3 and 4.
  ASSERT_TRUE(WaitForCall("EndDocPort job=" + std::to_string(second + 2)));
  // A stopped port takes no further job, so without the wait above job 4 could be left in the
  // queue.
  StopHost();
  std::vector<std::string> order;
  // Keeps the start, end and pattern lines and cuts them after the id: "EndDocPort job=1
  // status=0x10" becomes "EndDocPort job=1". Where " printer=" was cut already, the second cut
  // lies beyond the end and changes nothing.
  for (const std::string& line : Calls()) {
    if (line.compare(0, 12, "StartDocPort") == 0 || line.compare(0, 10, "EndDocPort") == 0 ||
        line.compare(0, 10, "PatternJob") == 0)
      order.push_back(line.substr(0, line.find(" printer=")).substr(0, line.find(" status=")));
  }
  const std::vector<std::string> expected = {
      "StartDocPort job=1", "PatternJob 3",       "EndDocPort job=1",   "StartDocPort job=2", "PatternJob 4",
      "EndDocPort job=2",   "StartDocPort job=3", "EndDocPort job=3",   "StartDocPort job=4", "EndDocPort job=4"};
  EXPECT_EQ(Joined(order), Joined(expected));
  EXPECT_EQ(Taken(3).size(), 24u);
}

// 20000 bytes in pieces of 4096 would take five writes. The delete comes at the second, so only
// the first 4096 bytes are taken. EndDocPort is still expected once, because the host closes a
// document it started even when the job is deleted.
TEST_F(HostTest, DeleteDuringAJobStopsTheWritesAndRemovesIt) {
  SetMonitor(L"DeleteAtWrite", 2);
  const DWORD id = WriteJob(Pattern(20000));
  qhost::HostOptions options;
  options.piece = 4096;
  StartHost(options);
  ASSERT_TRUE(WaitDone(id));
  StopHost();
  const std::vector<std::string> calls = Calls();
  const std::vector<std::string> writes = Starting(calls, "WritePort");
  ASSERT_EQ(writes.size(), 2u) << Joined(calls);
  EXPECT_NE(writes[1].find("deleted status=0x14"), std::string::npos) << writes[1];  // printing, deleting
  EXPECT_EQ(Starting(calls, "EndDocPort").size(), 1u);
  EXPECT_EQ(Status(id), ~DWORD{0});
  EXPECT_EQ(Taken(id).size(), 4096u);
}

TEST_F(HostTest, LastPageEjectedEndsTheJobOnAPrinterThatKeepsNone) {
  // Sets the printer up again under the same name, now without keeping printed jobs, so the
  // finished job leaves the queue.
  AddHostPrinter(kPrinter, false);
  const DWORD id = WriteJob(Pattern(100));
  StartHost();
  ASSERT_TRUE(WaitDone(id));
  StopHost();
  EXPECT_EQ(Status(id), ~DWORD{0});
  const std::vector<std::string> ejected = Starting(Calls(), "Ejected");
  ASSERT_EQ(ejected.size(), 1u);
  // Compares the 19 characters up to "status" and leaves the value after it open; the next check
  // looks for "gone(" instead.
  EXPECT_EQ(ejected[0].compare(0, 19, "Ejected ok=1 status"), 0) << ejected[0];
  EXPECT_NE(ejected[0].find("gone("), std::string::npos) << ejected[0];
}

// With 2 retries a piece gets three attempts: two failures are made good by the third call, while
// ten failures end the job after the same three calls. A refused StartDocPort and a datatype other
// than RAW end it before any write.
TEST_F(HostTest, FailuresPutTheJobInErrorOrAreRetried) {
  // monitor setting and value, datatype, write retries, printed, WritePort calls
  struct Case {
    const wchar_t* setting;
    DWORD value;
    const wchar_t* datatype;
    DWORD retries;
    bool printed;
    std::size_t writes;
  } const cases[] = {
      {L"FailStartDoc", 1, L"RAW", 5, false, 0},
      {L"FailWrites", 2, L"RAW", 2, true, 3},
      {L"FailWrites", 10, L"RAW", 2, false, 3},
      {L"None", 0, L"NT EMF 1.008", 5, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting, c.setting + wcslen(c.setting)) + " " + std::to_string(c.value));
    SetUp();
    SetMonitor(c.setting, c.value);
    const Bytes bytes = Pattern(1000);
    const DWORD id = WriteJob(bytes, L"Doc", c.datatype);
    ASSERT_NE(id, 0u);
    qhost::HostOptions options;
    options.writeRetries = c.retries;
    // Keeps the retries short; the default is a second between attempts.
    options.retryDelayMs = 50;
    StartHost(options);
    ASSERT_TRUE(WaitDone(id));
    StopHost();
    EXPECT_EQ(Status(id), static_cast<DWORD>(c.printed ? JOB_STATUS_PRINTED : JOB_STATUS_ERROR));
    EXPECT_EQ(Starting(Calls(), "WritePort").size(), c.writes) << Joined(Calls());
    if (c.printed) {
      EXPECT_EQ(Taken(id), bytes);
    }
  }
}

// The refused monitor leaves the port without a thread, so the job never ends and WaitDone would
// only time out. The test waits for the host's own log instead.
TEST_F(HostTest, AMonitorWithAWrongSizeMemberIsRefused) {
  SetMonitor(L"BadSize", 1);
  const DWORD id = WriteJob(Pattern(100));
  qhost::HostOptions options;
  options.callLog = folder + L"\\host.txt";
  // Otherwise the loop below could read the old file before the host has emptied it.
  DeleteFileW(options.callLog.c_str());  // an earlier run's
  StartHost(options);
  // The refusal is the host's first line; the job stays queued after it.
  std::vector<std::string> log;
  // The sleep sits in the loop's step, so it also runs once after the line was found. ReadLines
  // returns nothing while the file is missing or its first line is incomplete.
  for (DWORD start = GetTickCount(); log.empty() && GetTickCount() - start < 15000; Sleep(20)) {
    log = ReadLines(folder + L"\\host.txt");
  }
  StopHost();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log[0], "InitializePrintMonitor(qtestmon): refused, size member " + std::to_string(sizeof(MONITOR) / 2) +
                        ", expected " + std::to_string(sizeof(MONITOR)));
  EXPECT_TRUE(Starting(Calls(), "OpenPortEx").empty());
  EXPECT_EQ(Status(id), 0u);  // still queued
}

}  // namespace
}  // namespace hosttest
