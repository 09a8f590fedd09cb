// Jobs printed by the stand-in spooler through jobproc.dll as its printer's
// print processor: RAW jobs to the port, TEXT jobs on the test DC, and
// pause, resume and cancel through SetJob.
#include <cstring>
#include <vector>

#include "platform/winspool/db/spool_db.h"
#include "platform/winspool/drv/print_processor_host.h"
#include "printer/jobproc/tests/jobproc_fixture.h"

namespace {

using namespace jobproc_test;

constexpr const wchar_t* kPrinter = L"TX6200 Hosted";

class HostedJob : public ::testing::Test {
 protected:
  // The order counts: the state is reset first, and the processor is installed before the printer
  // that names it.
  void Install(const std::wstring& parameters = L"") {
    ASSERT_TRUE(spooladmin::Reset()) << GetLastError();
    ASSERT_TRUE(spooladmin::InstallPrintProcessor(Bin() + L"jobproc.dll")) << GetLastError();
    spooladmin::PrinterSetup setup = Printer(kPrinter);
    setup.print_processor = L"jobproc";
    setup.parameters = parameters;
    ASSERT_TRUE(spooladmin::AddPrinter(setup)) << GetLastError();
  }
  static DWORD Status(DWORD id) {
    qspool::Job job;
    // All bits set stands for a job that the spooler cannot find, which is how a cancelled job
    // shows once it has left the queue.
    return spooladmin::GetJob(id, &job) ? job.status : 0xFFFFFFFFu;
  }
  static std::string Port(DWORD id) {
    std::vector<std::uint8_t> bytes;
    spooladmin::ReadPortBytes(id, &bytes);
    return Text(bytes);
  }
  static bool SetJob(DWORD id, DWORD command) {
    HANDLE h = nullptr;
    std::wstring name = kPrinter;
    if (!OpenPrinterW(&name[0], &h, nullptr)) return false;
    // Level 0 with no job data makes SetJobW carry out the command alone and change none of the
    // job's settings.
    const BOOL ok = SetJobW(h, id, 0, nullptr, command);
    ClosePrinter(h);
    return ok != FALSE;
  }
};

TEST_F(HostedJob, RawJobGoesToThePortThroughThePrintProcessor) {
  Install(L"COPIES=2;");
  const std::string data = Pattern(150000);
  const DWORD id = SubmitJob(kPrinter, L"RAW", data);
  ASSERT_NE(id, 0u) << GetLastError();
  ASSERT_TRUE(spooladmin::WaitForJob(id, 20000));
  EXPECT_EQ(Status(id), static_cast<DWORD>(JOB_STATUS_PRINTED));
  EXPECT_EQ(Port(id), data + data);
  // The processor opens the printer and starts a document itself; that must not queue a second
  // job, which would be printed in turn.
  EXPECT_EQ(spooladmin::JobIds(kPrinter).size(), 1u) << "the print processor's document is no job of its own";
}

TEST_F(HostedJob, FailedPrintMarksTheJob) {
  // The job's own 5000 bytes are taken; its second copy on the port is not.
  Install(L"COPIES=2;");
  qspool::Faults faults;
  faults.write_fail_at = 6000;
  ASSERT_TRUE(spooladmin::SetFaults(kPrinter, faults));
  const DWORD id = SubmitJob(kPrinter, L"RAW", Pattern(5000));
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(spooladmin::WaitForJob(id, 20000));
  EXPECT_EQ(Status(id), static_cast<DWORD>(JOB_STATUS_ERROR));
}

// The EMF records of the test DC: comments (the document and page calls)
// and text, in order.
std::vector<std::string> Recorded(const std::wstring& path, std::vector<POINT>* points) {
  std::vector<std::string> out;
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // Without the file the list stays empty, and the caller's comparison reports it.
  if (f == INVALID_HANDLE_VALUE) return out;
  std::vector<BYTE> emf(GetFileSize(f, nullptr));
  DWORD got = 0;
  ReadFile(f, emf.data(), static_cast<DWORD>(emf.size()), &got, nullptr);
  CloseHandle(f);
  // An EMF record starts with its type and its size, 4 bytes each, so 8 bytes must be left before
  // either is read.
  for (std::size_t at = 0; at + 8 <= got;) {
    const auto* record = reinterpret_cast<const EMR*>(&emf[at]);
    // A size below 8 could stop the walk from moving on, and a record that runs past the bytes
    // read must not be touched. Both end the walk with what was found so far.
    if (record->nSize < 8 || at + record->nSize > got) break;
    if (record->iType == EMR_GDICOMMENT) {
      const auto* c = reinterpret_cast<const EMRGDICOMMENT*>(record);
      out.emplace_back(reinterpret_cast<const char*>(c->Data), c->cbData);
    } else if (record->iType == EMR_EXTTEXTOUTW) {
      const auto* t = reinterpret_cast<const EMREXTTEXTOUTW*>(record);
      // offString counts from the start of the record, not from emrtext, hence the base at.
      const auto* chars = reinterpret_cast<const wchar_t*>(&emf[at + t->emrtext.offString]);
      out.push_back("text " + std::string(chars, chars + t->emrtext.nChars));
      // Only text adds a point, so points run parallel to the text entries and not to the whole
      // list.
      points->push_back({t->emrtext.ptlReference.x, t->emrtext.ptlReference.y});
    } else if (record->iType == EMR_EXTTEXTOUTA) {
      const auto* t = reinterpret_cast<const EMREXTTEXTOUTA*>(record);
      out.push_back("text " + std::string(reinterpret_cast<const char*>(&emf[at + t->emrtext.offString]),
                                          t->emrtext.nChars));
      points->push_back({t->emrtext.ptlReference.x, t->emrtext.ptlReference.y});
    }
    at += record->nSize;
  }
  return out;
}

TEST_F(HostedJob, TextJobIsDrawnOnTheTestDc) {
  Install(L"COPIES=2;");
  wchar_t temp[MAX_PATH];
  GetTempPathW(MAX_PATH, temp);
  const std::wstring folder = std::wstring(temp) + L"jobproc_text";
  CreateDirectoryW(folder.c_str(), nullptr);
  // Set before the job is sent, and removed once it has ended so that later tests do not inherit
  // it.
  ASSERT_TRUE(SetEnvironmentVariableA("QTEST_JOBPROC_TEXTDC", std::string(folder.begin(), folder.end()).c_str()));
  // The tab after "two" stands at column 3 and fills up to column 8 with five spaces, which gives
  // "two     X" below.
  const DWORD id = SubmitJob(kPrinter, L"TEXT", "one\r\ntwo\tX\r\n", L"notes.txt");
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(spooladmin::WaitForJob(id, 20000));
  SetEnvironmentVariableA("QTEST_JOBPROC_TEXTDC", nullptr);
  EXPECT_EQ(Status(id), static_cast<DWORD>(JOB_STATUS_PRINTED));
  std::vector<POINT> at;
  const std::wstring emf = folder + L"\\job" + std::to_wstring(id) + L".emf";
  const std::vector<std::string> recorded = Recorded(emf, &at);
  // Deleted before the checks, so that a failing one leaves no file behind.
  DeleteFileW(emf.c_str());
  const std::vector<std::string> expected = {
      "jobproc:StartDoc notes.txt", "jobproc:StartPage", "text one", "text two     X", "jobproc:EndPage",
      "jobproc:StartPage",          "text one",          "text two     X", "jobproc:EndPage", "jobproc:EndDoc"};
  EXPECT_EQ(recorded, expected);
  // Two lines on each of two copies. It is an ASSERT because the checks below index up to at[2].
  ASSERT_EQ(at.size(), 4u);
  EXPECT_EQ(at[0].x, 0);
  EXPECT_EQ(at[1].x, 0);
  EXPECT_EQ(at[0].y, 0);
  EXPECT_GT(at[1].y, 0) << "the second line below the first";
  EXPECT_EQ(at[2].y, 0) << "the second copy on a page of its own";
}

// The port takes no data while the gate is closed: the job is caught at its
// print processor's first write.
class GatedJob : public HostedJob {
 protected:
  void SetUp() override {
    // Both events are made before the job is sent, since the port finds them by a name built from
    // this process's id. They are manual-reset, so one SetEvent opens the gate for every later
    // write as well.
    gate_ = CreateEventW(nullptr, TRUE, FALSE, qspool::PortGateEventName(GetCurrentProcessId()).c_str());
    ASSERT_NE(gate_, nullptr);
    reached_ = CreateEventW(nullptr, TRUE, FALSE, qspool::PortGateReachedEventName(GetCurrentProcessId()).c_str());
    ASSERT_NE(reached_, nullptr);
    Install();
    data_ = Pattern(200000);
    id_ = SubmitJob(kPrinter, L"RAW", data_);
    ASSERT_NE(id_, 0u);
    // From here on the processor is known to be inside its first write with nothing at the port
    // yet, so no test has to guess the time for its command.
    ASSERT_EQ(WaitForSingleObject(reached_, 20000), WAIT_OBJECT_0) << "the first write waits at the gate";
    EXPECT_TRUE(Status(id_) & JOB_STATUS_PRINTING);
    EXPECT_EQ(Port(id_), "");
  }
  void TearDown() override {
    // The gate opens first, or a job still held there could not end and the wait would run its
    // full 20 seconds. The handles are closed only after the job is over.
    SetEvent(gate_);
    spooladmin::WaitForJob(id_, 20000);
    CloseHandle(reached_);
    CloseHandle(gate_);
  }

  HANDLE gate_ = nullptr;
  HANDLE reached_ = nullptr;
  std::string data_;
  DWORD id_ = 0;
};

TEST_F(GatedJob, PauseAndResumeFromSetJob) {
  // The first write is already under way and still delivers its 65536 bytes once the gate opens;
  // the pause holds back the second.
  ASSERT_TRUE(SetJob(id_, JOB_CONTROL_PAUSE));
  SetEvent(gate_);
  // Polls for up to 2000 * 10 ms = 20 seconds until the first piece has arrived.
  for (int i = 0; i < 2000 && Port(id_).size() < 65536; ++i) Sleep(10);
  // Leaves time for a second piece to come through if the pause did not hold; without it the size
  // check could pass too early.
  Sleep(300);
  EXPECT_EQ(Port(id_).size(), 65536u) << "the first piece, then the pause";
  EXPECT_EQ(Status(id_), static_cast<DWORD>(JOB_STATUS_PRINTING | JOB_STATUS_PAUSED));
  ASSERT_TRUE(SetJob(id_, JOB_CONTROL_RESUME));
  ASSERT_TRUE(spooladmin::WaitForJob(id_, 20000));
  EXPECT_EQ(Status(id_), static_cast<DWORD>(JOB_STATUS_PRINTED));
  EXPECT_EQ(Port(id_), data_);
}

TEST_F(GatedJob, CancelFromSetJob) {
  ASSERT_TRUE(SetJob(id_, JOB_CONTROL_CANCEL));
  // The job is only marked at first, because its print processor is still held in the write.
  EXPECT_TRUE(Status(id_) & JOB_STATUS_DELETING);
  SetEvent(gate_);
  ASSERT_TRUE(spooladmin::WaitForJob(id_, 20000));
  EXPECT_EQ(Status(id_), 0xFFFFFFFFu) << "the cancelled job left the queue";
  EXPECT_EQ(Port(id_), "");
}

}  // namespace
