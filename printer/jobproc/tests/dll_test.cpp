// jobproc.dll's exports under Wine, called as the spooler calls them, with
// the stand-in spooler behind them and the recording playback library.
#include <cstring>
#include <vector>

#include "printer/jobproc/tests/emfplay_report.h"
#include "printer/jobproc/tests/jobproc_fixture.h"

namespace {

using namespace jobproc_test;

constexpr const wchar_t* kPrinter = L"TX6200 Proc";
constexpr const wchar_t* kDirect = L"TX6200 Direct";

// Tests call the loaded exports through dll_, while spooladmin sets up and inspects the spooler
// behind them. The strings given to open are members, so they are writable and outlive the call.
class JobProcDllTest : public ::testing::Test {
 protected:
  // RawJobWriteFailureAndZeroCopies counts jobs, so it depends on the reset before the printers
  // are added. A failed ASSERT here keeps the test body from running.
  void SetUp() override {
    ASSERT_TRUE(dll_.Load()) << GetLastError();
    ASSERT_TRUE(spooladmin::Reset()) << GetLastError();
    ASSERT_TRUE(spooladmin::AddPrinter(Printer(kPrinter))) << GetLastError();
    ASSERT_TRUE(spooladmin::AddPrinter(Printer(kDirect, PRINTER_ATTRIBUTE_DIRECT))) << GetLastError();
  }

  HANDLE Open(const std::wstring& printer, const wchar_t* datatype, const wchar_t* parameters = nullptr,
              DEVMODEW* devmode = nullptr) {
    printer_ = printer;
    datatype_ = datatype ? datatype : L"";
    parameters_ = parameters ? parameters : L"";
    PRINTPROCESSOROPENDATA data = {};
    data.pDevMode = devmode;
    data.pDatatype = datatype ? &datatype_[0] : nullptr;
    data.pParameters = parameters ? &parameters_[0] : nullptr;
    data.pDocumentName = document_;
    data.JobId = 17;
    data.pPrinterName = &printer_[0];
    return dll_.open(&printer_[0], reinterpret_cast<_PRINTPROCESSOROPENDATA*>(&data));
  }
  BOOL Print(HANDLE job, DWORD data_job) {
    std::wstring name = JobName(kPrinter, data_job);
    return dll_.print(job, &name[0]);
  }
  // The job the RAW path wrote: the newest of the printer.
  std::string Output() {
    const std::vector<DWORD> ids = spooladmin::JobIds(kPrinter);
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(!ids.empty() && spooladmin::ReadJobBytes(ids.back(), &bytes));
    return Text(bytes);
  }

  JobProcDll dll_;
  std::wstring printer_, datatype_, parameters_;
  wchar_t document_[16] = L"budget.txt";
};

TEST_F(JobProcDllTest, DatatypeList) {
  std::vector<BYTE> buffer(200, 0xCC);
  unsigned long needed = 0, returned = 9;
  // 135 bytes are one too few: the call still reports the 136 it needs and clears the count, which
  // starts at 9 so that the clearing shows.
  EXPECT_FALSE(dll_.datatypes(nullptr, nullptr, 1, buffer.data(), 135, &needed, &returned));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(needed, 136u) << "five 8-byte entries and the names";
  EXPECT_EQ(returned, 0u);
  ASSERT_TRUE(dll_.datatypes(nullptr, nullptr, 1, buffer.data(), 136, &needed, &returned));
  ASSERT_EQ(returned, 5u);
  const auto* entries = reinterpret_cast<const DATATYPES_INFO_1W*>(buffer.data());
  const struct {
    const wchar_t* name;
    std::size_t offset;
  } expected[] = {{L"RAW", 128}, {L"NT EMF 1.006", 102}, {L"NT EMF 1.007", 76}, {L"NT EMF 1.008", 50}, {L"TEXT", 40}};
  for (int i = 0; i < 5; ++i) {
    // The name pointers must lead into the caller's own buffer. Names are packed from the end:
    // RAW's 8 bytes start at 136 - 8 = 128, the next 26 at 102, and TEXT at 40, directly after the
    // five entries.
    EXPECT_EQ(reinterpret_cast<BYTE*>(entries[i].pName), buffer.data() + expected[i].offset) << i;
    EXPECT_STREQ(entries[i].pName, expected[i].name);
  }
  EXPECT_EQ(buffer[136], 0xCC) << "nothing beyond the needed size";
}

TEST_F(JobProcDllTest, Capabilities) {
  PRINTPROCESSOR_CAPS_1 caps = {};
  unsigned long needed = 0;
  wchar_t emf[] = L"NT EMF 1.006";
  // The error code is the return value here, not the thread's last error. Local and network
  // together bring the n-up options and the copies down to 1; without attributes the n-up options
  // are 0x812B.
  EXPECT_EQ(dll_.caps(emf, PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_NETWORK, reinterpret_cast<BYTE*>(&caps),
                      sizeof caps, &needed),
            0u);
  EXPECT_EQ(needed, 16u);
  EXPECT_EQ(caps.dwNupOptions, 1u);
  EXPECT_EQ(caps.dwNumberOfCopies, 1u);
  EXPECT_EQ(dll_.caps(emf, 0, reinterpret_cast<BYTE*>(&caps), sizeof caps, &needed), 0u);
  EXPECT_EQ(caps.dwNupOptions, 0x812Bu);
  EXPECT_EQ(dll_.caps(emf, 0, reinterpret_cast<BYTE*>(&caps), sizeof caps, nullptr), 87u);
  wchar_t bad[] = L"NT EMF 1.003";
  EXPECT_EQ(dll_.caps(bad, 0, reinterpret_cast<BYTE*>(&caps), sizeof caps, &needed), 1804u);
}

TEST_F(JobProcDllTest, OpenAndHandles) {
  HANDLE job = Open(kPrinter, L"nt emf 1.008");
  ASSERT_NE(job, nullptr) << GetLastError();
  // The handle is a pointer to the ProcessorJob itself, so tests read its fields directly. Code 3
  // is the index of NT EMF 1.008 in the datatype list.
  EXPECT_EQ(static_cast<ProcessorJob*>(job)->datatype, 3u);
  EXPECT_EQ(static_cast<ProcessorJob*>(job)->size, sizeof(ProcessorJob));
  EXPECT_TRUE(dll_.close(job));
  // The last error is cleared before the calls meant to fail, so a code left by an earlier call
  // can't satisfy the check.
  SetLastError(0);
  EXPECT_FALSE(dll_.control(job, 1)) << "a closed record";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  SetLastError(0);
  EXPECT_FALSE(dll_.print(nullptr, document_));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  SetLastError(0);
  EXPECT_EQ(Open(kPrinter, L"NT EMF 1.003"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATATYPE));
  SetLastError(0);
  EXPECT_EQ(Open(kPrinter, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(dll_.open(&printer_[0], nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Open(L"no such printer", L"RAW"), nullptr) << "a RAW job needs its printer";
}

// COPIES=3 survives on the plain printer; a direct one gives 1 copy, and so does an unknown one,
// where an EMF job still opens although a RAW job would not.
TEST_F(JobProcDllTest, CopiesTheEmfPrinterCanMake) {
  const struct {
    const wchar_t* printer;
    DWORD copies;
  } cases[] = {{kPrinter, 3}, {kDirect, 1}, {L"no such printer", 1}};
  for (const auto& c : cases) {
    HANDLE job = Open(c.printer, L"NT EMF 1.008", L"COPIES=3;");
    ASSERT_NE(job, nullptr) << GetLastError();
    EXPECT_EQ(static_cast<ProcessorJob*>(job)->copies, c.copies) << std::string(c.printer, c.printer + 4);
    dll_.close(job);
  }
}

TEST_F(JobProcDllTest, RawJobTwiceInPieces) {
  const std::string data = Pattern(150000);
  const DWORD id = SubmitJob(kPrinter, L"RAW", data);
  ASSERT_NE(id, 0u) << GetLastError();
  qspool::Faults faults;
  // Set after the job data is submitted, so the limit applies to printing alone. Two copies are
  // 300000 bytes, and a write that continued from the wrong place would lose or repeat bytes and
  // break the comparison with data + data.
  faults.write_limit = 40000;  // partial writes are finished
  ASSERT_TRUE(spooladmin::SetFaults(kPrinter, faults));
  HANDLE job = Open(kPrinter, L"RAW", L"COPIES=2;");
  ASSERT_NE(job, nullptr) << GetLastError();
  EXPECT_TRUE(Print(job, id));
  EXPECT_TRUE(dll_.close(job));
  EXPECT_EQ(Output(), data + data);
}

TEST_F(JobProcDllTest, RawJobWriteFailureAndZeroCopies) {
  const DWORD id = SubmitJob(kPrinter, L"RAW", Pattern(150000));
  ASSERT_NE(id, 0u);
  qspool::Faults faults;
  faults.write_fail_at = 100000;
  ASSERT_TRUE(spooladmin::SetFaults(kPrinter, faults));
  HANDLE job = Open(kPrinter, L"RAW");
  ASSERT_NE(job, nullptr);
  EXPECT_FALSE(Print(job, id));
  dll_.close(job);

  ASSERT_TRUE(spooladmin::SetFaults(kPrinter, qspool::Faults()));
  job = Open(kPrinter, L"RAW", L"COPIES=0;");
  ASSERT_NE(job, nullptr);
  EXPECT_TRUE(Print(job, id));
  dll_.close(job);
  // The three jobs are the submitted data, the failed output and the empty document.
  EXPECT_EQ(spooladmin::JobIds(kPrinter).size(), 3u) << "an empty document was started and ended";
  EXPECT_EQ(Output(), "");
}

// CreateThread passes a single pointer, so the print arguments travel together. The struct lives
// on the test's stack and must outlast the thread.
struct PrintCall {
  const JobProcDll* dll;
  HANDLE job;
  std::wstring document;
};

// The BOOL result becomes the exit code, which GetExitCodeThread hands back to the test.
DWORD WINAPI PrintOnThread(void* arg) {
  auto* call = static_cast<PrintCall*>(arg);
  return call->dll->print(call->job, &call->document[0]) ? 1 : 0;
}

TEST_F(JobProcDllTest, CancelWakesAPausedRawJob) {
  const DWORD id = SubmitJob(kPrinter, L"RAW", Pattern(200000));
  ASSERT_NE(id, 0u);
  HANDLE job = Open(kPrinter, L"RAW");
  ASSERT_NE(job, nullptr);
  // Pausing before the thread starts makes sure the job stops before its first write. Control code
  // 1 pauses, 2 resumes and 3 cancels.
  ASSERT_TRUE(dll_.control(job, 1));
  PrintCall call{&dll_, job, JobName(kPrinter, id)};
  HANDLE thread = CreateThread(nullptr, 0, &PrintOnThread, &call, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  EXPECT_EQ(WaitForSingleObject(thread, 300), static_cast<DWORD>(WAIT_TIMEOUT)) << "the paused job waits";
  // Output reads the newest job. Were the document not started yet, that would be the 200000
  // submitted bytes, so an empty text also shows that the output job exists.
  EXPECT_EQ(Output(), "") << "nothing written while paused";
  ASSERT_TRUE(dll_.control(job, 3));
  ASSERT_EQ(WaitForSingleObject(thread, 10000), static_cast<DWORD>(WAIT_OBJECT_0)) << "cancel wakes the thread";
  DWORD result = 0;
  GetExitCodeThread(thread, &result);
  CloseHandle(thread);
  EXPECT_EQ(result, 1u) << "a cancelled job reports success";
  EXPECT_EQ(Output(), "");
  EXPECT_FALSE(dll_.control(job, 4));
  // Closed only after the thread has ended, because print works on this record.
  EXPECT_TRUE(dll_.close(job));
}

class EmfJobTest : public JobProcDllTest {
 protected:
  // Must run before Open, which is when the library is loaded. On removal the result of
  // DeleteFileW is ignored, since the file may already be absent; the attribute check proves it is
  // gone.
  void Playback(bool present) {
    const std::wstring installed = spooladmin::DriverFolder() + L"\\emfplay.dll";
    if (present) {
      ASSERT_TRUE(spooladmin::InstallDriverFiles({Bin() + L"emfplay.dll"})) << GetLastError();
    } else {
      DeleteFileW(installed.c_str());
      ASSERT_EQ(GetFileAttributesW(installed.c_str()), INVALID_FILE_ATTRIBUTES);
    }
  }
  EmfPlayReport* Report() {
    // GetModuleHandleW finds a module only if it is already loaded and adds no reference, so a
    // report right after Open proves that Open loaded the library. The report is static data
    // inside it, so the pointer is good only while the library stays loaded.
    PFN_RecorderReport report = qwin::ProcAddress<PFN_RecorderReport>(GetModuleHandleW(L"emfplay.dll"),
                                                                       "RecorderReport");
    return report ? report() : nullptr;
  }
};

TEST_F(EmfJobTest, WithoutThePlaybackLibraryPrintFails) {
  Playback(false);
  HANDLE job = Open(kPrinter, L"NT EMF 1.008");
  ASSERT_NE(job, nullptr) << "open succeeds";
  EXPECT_FALSE(Print(job, 1));
  EXPECT_TRUE(dll_.close(job));
}

TEST_F(EmfJobTest, ThePlaybackLibrarySeesTheRecord) {
  Playback(true);
  DEVMODEW devmode = {};
  devmode.dmSize = sizeof devmode;
  HANDLE job = Open(kPrinter, L"NT EMF 1.007", L"COPIES=2;", &devmode);
  ASSERT_NE(job, nullptr);
  EmfPlayReport* report = Report();
  ASSERT_NE(report, nullptr) << "loaded at open time from the driver folder";
  EXPECT_TRUE(Print(job, 5));
  EXPECT_EQ(report->calls, 1);
  EXPECT_EQ(report->signature, 0x5051u);
  EXPECT_EQ(report->size, sizeof(ProcessorJob));
  EXPECT_EQ(report->datatype, 2u);
  EXPECT_EQ(report->copies, 2u);
  EXPECT_EQ(report->job_id, 17u);
  EXPECT_EQ(report->devmode_bytes, sizeof devmode);
  EXPECT_TRUE(report->tail_zero);
  EXPECT_STREQ(report->document, JobName(kPrinter, 5).c_str());
  EXPECT_STREQ(report->record_document, L"budget.txt");
  EXPECT_STREQ(report->datatype_name, L"NT EMF 1.007");
  EXPECT_TRUE(dll_.close(job));
}

TEST_F(EmfJobTest, PauseAndCancelReachThePlayback) {
  Playback(true);
  // WAIT in the parameters keeps the recorder playing until a cancel, or for about 20 seconds;
  // without it the recorder returns at once and there is nothing to pause.
  HANDLE job = Open(kPrinter, L"NT EMF 1.008", L"WAIT=1;");
  ASSERT_NE(job, nullptr);
  EmfPlayReport* report = Report();
  ASSERT_NE(report, nullptr);
  PrintCall call{&dll_, job, JobName(kPrinter, 5)};
  HANDLE thread = CreateThread(nullptr, 0, &PrintOnThread, &call, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // Polls for about 500 * 10 ms = 5 seconds. The recorder stores its DC before it sets playing, so
  // the DC check below can't come too early.
  for (int i = 0; i < 500 && !report->playing; ++i) Sleep(10);
  ASSERT_TRUE(report->playing);
  EXPECT_NE(static_cast<ProcessorJob*>(job)->dc.load(), nullptr) << "the playback's DC is in the record";
  ASSERT_TRUE(dll_.control(job, 1));
  for (int i = 0; i < 500 && !report->saw_pause; ++i) Sleep(10);
  EXPECT_TRUE(report->saw_pause);
  // Resume releases the recorder from its wait on the pause event; cancel then sets the aborted
  // flag, which it sees on a later round.
  ASSERT_TRUE(dll_.control(job, 2));
  ASSERT_TRUE(dll_.control(job, 3));
  ASSERT_EQ(WaitForSingleObject(thread, 10000), static_cast<DWORD>(WAIT_OBJECT_0));
  CloseHandle(thread);
  EXPECT_TRUE(report->saw_abort);
  EXPECT_EQ(static_cast<ProcessorJob*>(job)->dc.load(), nullptr) << "taken out of the record before deletion";
  EXPECT_TRUE(dll_.close(job));
}

}  // namespace
