// The stand-in spooler's jobs against the Windows contract: the writer's
// calls, GetJob/SetJob/EnumJobs, ReadPrinter on a job, and the test faults
// (failing and short writes, a paused printer, a job being deleted).
#include <algorithm>
#include <cwchar>

#include "platform/testsupport/process_start.h"
#include "platform/winspool/tests/spool_fixture.h"

namespace {

using namespace spooltest;

// Exercises a print job from StartDocPrinter to its departure from the queue, checking what other
// handles, threads and processes see on the way. A writer opens a Printer, starts a document with
// StartRaw, sends bytes with WriteAll and ends, aborts or closes it. StatusOf and JobBytes then
// look at the queue entry and the spooled data separately, since a job can be ended and still be
// queued. The two fixture printers differ in what happens at the end: jobs on kPrinter stay
// queued, while those on kOther leave unless something is paused. The fixture's reset before each
// test keeps job lists and positions predictable.
DWORD StartRaw(HANDLE h, const wchar_t* document, const wchar_t* datatype = L"RAW") {
  DOC_INFO_1W doc = {const_cast<LPWSTR>(document), nullptr, const_cast<LPWSTR>(datatype)};
  return StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&doc));
}

// A short write counts as failure here, so a test that sets a write limit has to loop over
// WritePrinter itself.
bool WriteAll(HANDLE h, const std::string& bytes) {
  DWORD written = 0;
  return WritePrinter(h, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written) &&
         written == bytes.size();
}

std::string JobBytes(DWORD id) {
  std::vector<std::uint8_t> bytes;
  // The marker keeps a job that cannot be read apart from a job with no bytes, which gives an
  // empty string.
  if (!spooladmin::ReadJobBytes(id, &bytes)) return "<no job>";
  return std::string(bytes.begin(), bytes.end());
}

// JOB_INFO_1 of a job, or an empty buffer (with the error) when it cannot be read.
std::vector<BYTE> Job1(HANDLE h, DWORD id, DWORD* error) {
  DWORD needed = 0;
  *error = 0;
  // Only the expected "buffer too small" answer leads on to the data call. An unknown job id fails
  // here already, and its error is handed to the caller.
  if (!GetJobW(h, id, 1, nullptr, 0, &needed) && GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
    *error = GetLastError();
    return {};
  }
  std::vector<BYTE> buf(needed);
  // The job may leave the queue between the two calls, so the second one can fail even after a
  // good size query.
  if (!GetJobW(h, id, 1, buf.data(), needed, &needed)) {
    *error = GetLastError();
    return {};
  }
  return buf;
}

// Returns all bits set when the job cannot be read, because 0 is a real status: it is what an
// ended, queued job shows. Tests compare with 0xFFFFFFFF to show that a job is gone.
DWORD StatusOf(HANDLE h, DWORD id) {
  DWORD error = 0;
  std::vector<BYTE> buf = Job1(h, id, &error);
  return buf.empty() ? 0xFFFFFFFFu : reinterpret_cast<const JOB_INFO_1W*>(buf.data())->Status;
}

TEST_F(SpoolTest, RawJobFromStartToEnd) {
  Printer p(kPrinter);
  const DWORD id = StartRaw(p.get(), L"Print Test Pattern");
  ASSERT_NE(id, 0u) << GetLastError();
  ASSERT_TRUE(StartPagePrinter(p.get()));
  // The length is given because the data holds NUL bytes; built from the bare literal, the string
  // would stop after "JOB". The count is 3 letters, one NUL, then two groups of a 4 and three
  // NULs, 12 in all.
  ASSERT_TRUE(WriteAll(p.get(), std::string("JOB\0\4\0\0\0\4\0\0\0", 12)));
  ASSERT_TRUE(EndPagePrinter(p.get()));
  ASSERT_TRUE(StartPagePrinter(p.get()));
  ASSERT_TRUE(WriteAll(p.get(), "second page"));
  ASSERT_TRUE(EndPagePrinter(p.get()));

  DWORD error = 0;
  std::vector<BYTE> buf = Job1(p.get(), id, &error);
  ASSERT_FALSE(buf.empty()) << error;
  // The record's string pointers lead into buf, so buf has to outlive every use of info.
  const auto* info = reinterpret_cast<const JOB_INFO_1W*>(buf.data());
  EXPECT_EQ(info->JobId, id);
  EXPECT_STREQ(info->pPrinterName, kPrinter);
  EXPECT_STREQ(info->pDocument, L"Print Test Pattern");
  EXPECT_STREQ(info->pDatatype, L"RAW");
  EXPECT_EQ(info->Status, DWORD{JOB_STATUS_SPOOLING});
  // Each StartPagePrinter and EndPagePrinter pair counts as a page, even while the document is
  // still open.
  EXPECT_EQ(info->TotalPages, 2u);
  EXPECT_EQ(info->Position, 1u);
  wchar_t computer[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD n = MAX_COMPUTERNAME_LENGTH + 1;
  GetComputerNameW(computer, &n);
  EXPECT_EQ(std::wstring(info->pMachineName), L"\\\\" + std::wstring(computer));
  SYSTEMTIME now;
  GetSystemTime(&now);
  // Submitted is in UTC, hence GetSystemTime and not the local time. Comparing the year alone
  // leaves out the time that passed since the job started.
  EXPECT_EQ(info->Submitted.wYear, now.wYear);

  std::vector<BYTE> two = Query([&](BYTE* b, DWORD cb, DWORD* need) { return GetJobW(p.get(), id, 2, b, cb, need); });
  ASSERT_FALSE(two.empty());
  const auto* info2 = reinterpret_cast<const JOB_INFO_2W*>(two.data());
  // 12 bytes from the first page and 11 from "second page".
  EXPECT_EQ(info2->Size, 23u);
  EXPECT_STREQ(info2->pDriverName, spooladmin::kDriverName);
  ASSERT_NE(info2->pDevMode, nullptr);
  EXPECT_EQ(info2->pDevMode->dmDriverExtra, 172);  // the printer's record, as no other was given

  ASSERT_TRUE(EndDocPrinter(p.get()));
  // Written and queued: a USB printer with a language monitor waits for the
  // despooling host.
  EXPECT_EQ(StatusOf(p.get(), id), 0u);
  EXPECT_EQ(JobBytes(id), std::string("JOB\0\4\0\0\0\4\0\0\0second page", 23));

  // A print processor reads the job through "printer, Job n".
  const std::wstring job_name = std::wstring(kPrinter) + L", Job " + std::to_wstring(id);
  Printer reader(job_name.c_str());
  ASSERT_TRUE(reader.ok()) << reader.error();
  std::string back;
  // The small chunk forces the read position to advance over several calls: 23 bytes need at least
  // five reads of up to 5, and a read of 0 bytes ends the loop.
  char chunk[5];
  DWORD got = 0;
  while (ReadPrinter(reader.get(), chunk, sizeof chunk, &got) && got > 0) back.append(chunk, got);
  EXPECT_EQ(back, JobBytes(id));
  DWORD type = 0;
  // GetPrinterData returns its error directly instead of through GetLastError. "Not found" rather
  // than "invalid handle" shows that a job handle also answers for printer data.
  EXPECT_EQ(GetPrinterDataW(reader.get(), const_cast<LPWSTR>(L"none"), &type, nullptr, 0, &got), DWORD{ERROR_FILE_NOT_FOUND});
  // Reading works on a handle opened for a job, not on the one that wrote it.
  EXPECT_FAILS_WITH(ReadPrinter(p.get(), chunk, sizeof chunk, &got), ERROR_NOT_SUPPORTED);
}

TEST_F(SpoolTest, WriterCallsOutOfOrder) {
  Printer p(kPrinter);
  // A non-zero start value shows that the failing write really sets the count to 0.
  DWORD written = 7;
  char byte = 'x';
  EXPECT_FAILS_WITH(WritePrinter(p.get(), &byte, 1, &written), ERROR_SPL_NO_STARTDOC);
  EXPECT_EQ(written, 0u);
  EXPECT_FAILS_WITH(StartPagePrinter(p.get()), ERROR_SPL_NO_STARTDOC);
  EXPECT_FAILS_WITH(EndDocPrinter(p.get()), ERROR_SPL_NO_STARTDOC);
  EXPECT_FAILS_WITH(AbortPrinter(p.get()), ERROR_SPL_NO_STARTDOC);
  // A refused start must not leave a document open, or the good StartRaw further down would fail
  // on this handle.
  EXPECT_FAILS_WITH(StartRaw(p.get(), L"d", L"PSCRIPT1"), ERROR_INVALID_DATATYPE);
  EXPECT_FAILS_WITH(StartDocPrinterW(p.get(), 1, nullptr), ERROR_INVALID_PARAMETER);
  DOC_INFO_1W doc = {const_cast<LPWSTR>(L"d"), nullptr, nullptr};
  EXPECT_FAILS_WITH(StartDocPrinterW(p.get(), 3, reinterpret_cast<BYTE*>(&doc)), ERROR_INVALID_LEVEL);

  const DWORD id = StartRaw(p.get(), L"d");
  ASSERT_NE(id, 0u);
  EXPECT_FAILS_WITH(StartRaw(p.get(), L"again"), ERROR_INVALID_PRINTER_STATE);
  EXPECT_FAILS_WITH(WritePrinter(p.get(), &byte, 1, nullptr), RPC_X_NULL_REF_POINTER);
  // Null data is refused only when there are bytes to take; the next call passes null with a
  // length of 0 and succeeds.
  EXPECT_FAILS_WITH(WritePrinter(p.get(), nullptr, 1, &written), ERROR_INVALID_USER_BUFFER);
  EXPECT_TRUE(WritePrinter(p.get(), nullptr, 0, &written));

  DWORD needed = 0;
  // Eight bytes are too few for any job record, so the errors expected below also show that job
  // id, level and count pointer are checked before the buffer size.
  BYTE buf[8];
  EXPECT_FAILS_WITH(GetJobW(p.get(), id + 100, 1, buf, sizeof buf, &needed), ERROR_INVALID_PARAMETER);
  EXPECT_FAILS_WITH(GetJobW(p.get(), id, 3, buf, sizeof buf, &needed), ERROR_INVALID_LEVEL);
  EXPECT_FAILS_WITH(GetJobW(p.get(), id, 1, buf, sizeof buf, nullptr), RPC_X_NULL_REF_POINTER);
  Printer other(kOther);
  // The id is valid but belongs to the other printer's queue, and a handle reaches only its own
  // printer's jobs.
  EXPECT_FAILS_WITH(GetJobW(other.get(), id, 1, buf, sizeof buf, &needed), ERROR_INVALID_PARAMETER);
  EXPECT_FAILS_WITH(SetJobW(other.get(), id, 0, nullptr, JOB_CONTROL_DELETE), ERROR_INVALID_PARAMETER);
  EXPECT_FAILS_WITH(SetJobW(p.get(), id, 0, nullptr, 99), ERROR_INVALID_PARAMETER);
  EXPECT_FAILS_WITH(SetJobW(p.get(), id, 1, buf, 0), ERROR_NOT_SUPPORTED);
  // None of the refused calls, the delete through the other printer included, may have changed the
  // job.
  EXPECT_EQ(StatusOf(p.get(), id), DWORD{JOB_STATUS_SPOOLING});
}

TEST_F(SpoolTest, AbortAndCloseEndTheDocument) {
  Printer p(kPrinter);
  const DWORD aborted = StartRaw(p.get(), L"aborted");
  ASSERT_TRUE(WriteAll(p.get(), "gone"));
  ASSERT_TRUE(AbortPrinter(p.get()));
  // Aborting removes both the queue entry and the spool file, whereas a plain close, tested next,
  // keeps the data.
  EXPECT_EQ(StatusOf(p.get(), aborted), 0xFFFFFFFFu);
  EXPECT_EQ(GetFileAttributesW(spooladmin::JobSpoolFile(aborted).c_str()), INVALID_FILE_ATTRIBUTES);

  DWORD kept = 0;
  {
    // The inner scope closes the handle without EndDocPrinter, which ends the document as if it
    // had been called.
    Printer q(kPrinter);
    kept = StartRaw(q.get(), L"left open");
    ASSERT_TRUE(WriteAll(q.get(), "kept"));
  }
  EXPECT_EQ(StatusOf(p.get(), kept), 0u);  // ended, queued for the despooling host
  EXPECT_EQ(JobBytes(kept), "kept");
}

TEST_F(SpoolTest, ShortAndFailingWrites) {
  qspool::Faults faults;
  faults.write_limit = 3;
  // The two faults act together: each write takes at most 3 bytes, and once 10 bytes are in the
  // job the next write fails.
  faults.write_fail_at = 10;
  ASSERT_TRUE(spooladmin::SetFaults(kPrinter, faults));
  Printer p(kPrinter);
  const DWORD id = StartRaw(p.get(), L"faults");
  ASSERT_NE(id, 0u);
  // A caller that loops on partial writes gets its bytes through.
  const std::string data = "0123456789";
  std::size_t sent = 0;
  int calls = 0;
  while (sent < data.size()) {
    DWORD written = 0;
    ASSERT_TRUE(WritePrinter(p.get(), const_cast<char*>(data.data() + sent), static_cast<DWORD>(data.size() - sent),
                             &written));
    // Without progress the loop would never end, so a successful write of 0 bytes stops the test.
    ASSERT_GT(written, 0u);
    EXPECT_LE(written, 3u);
    sent += written;
    ++calls;
  }
  // The ten bytes go through as 3, 3, 3 and 1.
  EXPECT_EQ(calls, 4);
  DWORD written = 9;
  EXPECT_FAILS_WITH(WritePrinter(p.get(), const_cast<char*>("x"), 1, &written), ERROR_WRITE_FAULT);
  EXPECT_EQ(written, 0u);
  ASSERT_TRUE(EndDocPrinter(p.get()));
  // The failed write added nothing, and the document could still be ended normally.
  EXPECT_EQ(JobBytes(id), data);
}

TEST_F(SpoolTest, JobDeletedWhileBeingWritten) {
  Printer p(kPrinter);
  const DWORD id = StartRaw(p.get(), L"cancelled");
  ASSERT_TRUE(WriteAll(p.get(), "before"));
  {
    Printer canceller(kPrinter);
    // The delete comes through a second handle while the writer's document is open, so the job is
    // only marked and stays readable until the writer ends it.
    ASSERT_TRUE(SetJobW(canceller.get(), id, 0, nullptr, JOB_CONTROL_DELETE));
  }
  // What the language monitor's SpoolerAbort looks for.
  EXPECT_EQ(StatusOf(p.get(), id), DWORD{JOB_STATUS_SPOOLING | JOB_STATUS_DELETING});
  DWORD written = 0;
  EXPECT_FAILS_WITH(WritePrinter(p.get(), const_cast<char*>("after"), 5, &written), ERROR_PRINT_CANCELLED);
  EXPECT_FAILS_WITH(StartPagePrinter(p.get()), ERROR_PRINT_CANCELLED);
  // Ending a cancelled document succeeds, and this is the step that finally removes the job and
  // its spool file.
  EXPECT_TRUE(EndDocPrinter(p.get()));
  DWORD error = 0;
  EXPECT_TRUE(Job1(p.get(), id, &error).empty());
  EXPECT_EQ(error, DWORD{ERROR_INVALID_PARAMETER});
  EXPECT_EQ(GetFileAttributesW(spooladmin::JobSpoolFile(id).c_str()), INVALID_FILE_ATTRIBUTES);
}

// A maintenance job waits until its job leaves the queue: on a printer that
// keeps no printed jobs that is at the end of the document, unless the
// printer is paused.
TEST_F(SpoolTest, PausedPrinterHoldsJobsUntilResumed) {
  Printer admin(kOther, PRINTER_ACCESS_ADMINISTER);
  ASSERT_TRUE(SetPrinterW(admin.get(), 0, nullptr, PRINTER_CONTROL_PAUSE));
  const DWORD held = StartRaw(admin.get(), L"held");
  ASSERT_TRUE(WriteAll(admin.get(), "abc"));
  ASSERT_TRUE(EndDocPrinter(admin.get()));
  EXPECT_EQ(StatusOf(admin.get(), held), 0u);
  const DWORD paused = StartRaw(admin.get(), L"paused job");
  // This job is paused on its own, in addition to the printer, so that the two kinds of pause can
  // be told apart after the resume.
  ASSERT_TRUE(SetJobW(admin.get(), paused, 0, nullptr, JOB_CONTROL_PAUSE));
  ASSERT_TRUE(EndDocPrinter(admin.get()));

  DWORD needed = 0;
  DWORD count = 0;
  std::vector<BYTE> jobs =
      Query([&](BYTE* b, DWORD cb, DWORD* n) { return EnumJobsW(admin.get(), 0, 10, 1, b, cb, n, &count); });
  ASSERT_EQ(count, 2u);
  // Indexing the second record relies on the count asserted just above.
  EXPECT_EQ(reinterpret_cast<const JOB_INFO_1W*>(jobs.data())[1].Status, DWORD{JOB_STATUS_PAUSED});
  EXPECT_EQ(reinterpret_cast<const JOB_INFO_1W*>(jobs.data())[1].Position, 2u);
  // Starting at index 1 skips the held job. The index counts from 0 while the reported Position
  // counts from 1.
  std::vector<BYTE> second =
      Query([&](BYTE* b, DWORD cb, DWORD* n) { return EnumJobsW(admin.get(), 1, 10, 2, b, cb, n, &count); });
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(reinterpret_cast<const JOB_INFO_2W*>(second.data())->JobId, paused);
  EXPECT_EQ(reinterpret_cast<const JOB_INFO_2W*>(second.data())->Size, 0u);
  EXPECT_FAILS_WITH(EnumJobsW(admin.get(), 0, 10, 1, nullptr, 0, &needed, nullptr), RPC_X_NULL_REF_POINTER);

  ASSERT_TRUE(SetPrinterW(admin.get(), 0, nullptr, PRINTER_CONTROL_RESUME));
  // Resuming the printer releases the held job at once, but not the one with its own pause, which
  // needs its own resume.
  EXPECT_EQ(StatusOf(admin.get(), held), 0xFFFFFFFFu);
  EXPECT_EQ(StatusOf(admin.get(), paused), DWORD{JOB_STATUS_PAUSED});
  ASSERT_TRUE(SetJobW(admin.get(), paused, 0, nullptr, JOB_CONTROL_RESUME));
  EXPECT_EQ(StatusOf(admin.get(), paused), 0xFFFFFFFFu);
}

TEST_F(SpoolTest, LanguageMonitorJobControls) {
  Printer p(kOther);
  const DWORD id = StartRaw(p.get(), L"printing");
  ASSERT_TRUE(spooladmin::SetJobStatus(id, JOB_STATUS_PRINTING, 0));
  ASSERT_TRUE(SetJobW(p.get(), id, 0, nullptr, JOB_CONTROL_LAST_PAGE_EJECTED));
  // The ejected last page replaces PRINTING with PRINTED. SPOOLING remains because the document is
  // still open, and that also keeps the job in the queue until EndDocPrinter.
  EXPECT_EQ(StatusOf(p.get(), id), DWORD{JOB_STATUS_SPOOLING | JOB_STATUS_PRINTED});
  ASSERT_TRUE(EndDocPrinter(p.get()));
  EXPECT_EQ(StatusOf(p.get(), id), 0xFFFFFFFFu);

  // A job from elsewhere, as the status window's launcher sees it.
  Printer q(kPrinter);
  const DWORD remote = StartRaw(q.get(), L"remote");
  ASSERT_TRUE(spooladmin::SetJobMachine(remote, L"\\\\FARAWAY"));
  DWORD error = 0;
  std::vector<BYTE> buf = Job1(q.get(), remote, &error);
  ASSERT_FALSE(buf.empty());
  EXPECT_STREQ(reinterpret_cast<const JOB_INFO_1W*>(buf.data())->pMachineName, L"\\\\FARAWAY");
}

// The job's owner in this process, a second process that loads the
// stand-in (as the status window or a user's queue view would) and deletes
// the job: both see one queue.
constexpr const wchar_t* kChildJob = L"QSPOOL_TEST_CHILD_JOB";

// A plain TEST without the fixture, because SetUp would reset the shared database and wipe out the
// parent's job. In an ordinary run the variable is not set and the test skips itself.
TEST(ChildProcess, DeletesTheJobItIsGiven) {
  wchar_t text[16];
  if (GetEnvironmentVariableW(kChildJob, text, 16) == 0) GTEST_SKIP() << "run by JobDeletedFromAnotherProcess";
  const DWORD id = static_cast<DWORD>(std::wcstoul(text, nullptr, 10));
  Printer p(kPrinter);
  ASSERT_TRUE(p.ok());
  ASSERT_EQ(StatusOf(p.get(), id), DWORD{JOB_STATUS_SPOOLING});
  ASSERT_TRUE(SetJobW(p.get(), id, 0, nullptr, JOB_CONTROL_DELETE));
}

TEST_F(SpoolTest, JobDeletedFromAnotherProcess) {
  Printer p(kPrinter);
  const DWORD id = StartRaw(p.get(), L"shared");
  ASSERT_TRUE(WriteAll(p.get(), "data"));
  wchar_t exe[MAX_PATH];
  ASSERT_GT(GetModuleFileNameW(nullptr, exe, MAX_PATH), 0u);
  std::wstring command = L"\"" + std::wstring(exe) + L"\" --gtest_filter=ChildProcess.DeletesTheJobItIsGiven";
  // The child inherits this process's environment, so the id has to be set before the start. It is
  // cleared right after, ahead of the assertion, so that a failed start does not leave it behind.
  SetEnvironmentVariableW(kChildJob, std::to_wstring(id).c_str());
  STARTUPINFOW start = {};
  start.cb = sizeof start;
  PROCESS_INFORMATION child = {};
  const BOOL started =
      testsupport::StartProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &child);
  SetEnvironmentVariableW(kChildJob, nullptr);
  ASSERT_TRUE(started) << GetLastError();
  WaitForSingleObject(child.hProcess, 60000);
  // Starts as a failure in case the exit code cannot be read. A child still running after the 60
  // seconds reports STILL_ACTIVE, which is not 0 either.
  DWORD code = 1;
  GetExitCodeProcess(child.hProcess, &code);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  ASSERT_EQ(code, 0u);
  // The exit code alone would not do, since a skipped child test also ends with 0; the job's
  // status proves the delete happened.
  EXPECT_EQ(StatusOf(p.get(), id), DWORD{JOB_STATUS_SPOOLING | JOB_STATUS_DELETING});
  DWORD written = 0;
  EXPECT_FAILS_WITH(WritePrinter(p.get(), const_cast<char*>("more"), 4, &written), ERROR_PRINT_CANCELLED);
}

// Several writers at once (threads here; other processes take the same
// file lock) get distinct jobs and lose no bytes.
TEST_F(SpoolTest, ConcurrentWritersKeepTheirJobsApart) {
  constexpr int kThreads = 4;
  constexpr int kJobs = 5;
  // Each thread writes only to its own element, and the main thread reads the results after the
  // wait, so no lock is needed.
  struct Work {
    DWORD ids[kJobs];
    int index;
    bool ok;
  } work[kThreads] = {};
  HANDLE threads[kThreads];
  for (int t = 0; t < kThreads; ++t) {
    work[t].index = t;
    threads[t] = CreateThread(
        nullptr, 0,
        [](void* arg) -> DWORD {
          auto* w = static_cast<Work*>(arg);
          w->ok = true;
          for (int j = 0; j < kJobs; ++j) {
            Printer p(kOther);
            w->ids[j] = StartRaw(p.get(), L"thread");
            const std::string text = "t" + std::to_string(w->index) + "j" + std::to_string(j);
            // Once ok is false it stays false and the later calls are skipped, so one failure in
            // any round reaches the check after the wait.
            w->ok = w->ok && w->ids[j] != 0 && WriteAll(p.get(), text);
            // Keep the job: pause it before it would be printed and leave.
            w->ok = w->ok && SetJobW(p.get(), w->ids[j], 0, nullptr, JOB_CONTROL_PAUSE) && EndDocPrinter(p.get());
          }
          return 0;
        },
        &work[t], 0, nullptr);
    ASSERT_NE(threads[t], nullptr);
  }
  WaitForMultipleObjects(kThreads, threads, TRUE, INFINITE);
  std::vector<DWORD> all;
  for (int t = 0; t < kThreads; ++t) {
    CloseHandle(threads[t]);
    EXPECT_TRUE(work[t].ok) << t;
    for (int j = 0; j < kJobs; ++j) {
      all.push_back(work[t].ids[j]);
      // Each text names its thread and round, such as "t2j3", so bytes that ended up in another
      // job would show.
      EXPECT_EQ(JobBytes(work[t].ids[j]), "t" + std::to_string(t) + "j" + std::to_string(j));
    }
  }
  std::sort(all.begin(), all.end());
  // std::unique only finds neighbouring duplicates, hence the sort. An unchanged end means that
  // all ids differ.
  EXPECT_EQ(std::unique(all.begin(), all.end()), all.end());
  EXPECT_EQ(spooladmin::JobIds(kOther).size(), std::size_t{kThreads * kJobs});
}

}  // namespace
