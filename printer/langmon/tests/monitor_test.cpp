// The monitor's table, the port entry points' checks and a job's way from
// StartDocPort to EndDocPort against the printer simulator.
#include "printer/langmon/tests/monitor_fixture.h"

#include <algorithm>
#include <functional>

#include <aclapi.h>

#include "platform/winspool/admin/spooladmin.h"
#include "printer/devlib/core/library.h"
#include "printer/devlib/shell/job_mapping.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/shell/security.h"
#include "shared/clock.h"
#include "shared/page_info.h"

namespace lmtest {
namespace {

using Monitor = MonitorTest;

// The masks of the explicit access-allowed entries of BUILTIN\\Users on a key.
std::vector<DWORD> UsersEntries(const wchar_t* objectName) {
  std::vector<DWORD> masks;
  langmon::WellKnownSid users(langmon::WellKnownGroup::kUsers);
  std::wstring object = objectName;
  PACL dacl = nullptr;
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  // The DACL returned points into the descriptor, so only the descriptor is freed, and only after
  // the masks have been copied out. The name is copied into a std::wstring first because the call
  // takes a writable string. If the call fails, the result is an empty list.
  if (GetNamedSecurityInfoW(&object[0], SE_REGISTRY_KEY, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr,
                            &descriptor) != ERROR_SUCCESS)
    return masks;
  ACL_SIZE_INFORMATION size = {};
  // A successful call can still give a null DACL, which means the key has no access list at all.
  // It counts here as having no entries.
  if (dacl != nullptr && GetAclInformation(dacl, &size, sizeof size, AclSizeInformation)) {
    for (DWORD i = 0; i < size.AceCount; ++i) {
      void* ace = nullptr;
      if (!GetAce(dacl, i, &ace)) continue;
      auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
      // Inherited entries are skipped, so only what was set on the key itself counts. SidStart is
      // the first DWORD of a SID stored inside the entry, so its address serves as the SID
      // pointer.
      if (allowed->Header.AceType == ACCESS_ALLOWED_ACE_TYPE && !(allowed->Header.AceFlags & INHERITED_ACE) &&
          EqualSid(reinterpret_cast<PSID>(&allowed->SidStart), users.get()))
        masks.push_back(allowed->Mask);
    }
  }
  LocalFree(descriptor);
  return masks;
}

TEST_F(Monitor, TableAndRegistryValues) {
  const DWORD one = 1;
  // Both values are set to 1 first, so the zeros read back further down can only come from
  // InitializeMonitor.
  ASSERT_TRUE(langmon::SetRegData(langmon::reg::kSetting, langmon::reg::kPausePolling, REG_DWORD, &one, 4));
  ASSERT_TRUE(langmon::SetRegData(langmon::reg::kSetting, langmon::reg::kStmExit, REG_DWORD, &one, 4));
  // The result is not checked because the key may not exist yet. With the key gone, the entry for
  // Users found on it later has to come from InitializeMonitor.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, langmon::reg::kStatus);
  wchar_t root[] = L"System\\CurrentControlSet\\Control\\Print\\Monitors\\langmon";
  const MONITOREX* table = langmon::InitializeMonitor(root);
  ASSERT_NE(table, nullptr);
  // The size is that of the inner MONITOR, not of the MONITOREX around it.
  EXPECT_EQ(table->dwMonitorSize, sizeof(MONITOR));
  const MONITOR& m = table->Monitor;
  EXPECT_EQ(m.pfnEnumPorts, nullptr);
  // A language monitor is opened through pfnOpenPortEx, which also hands it the port monitor's
  // table. The plain pfnOpenPort therefore stays null.
  EXPECT_EQ(m.pfnOpenPort, nullptr);
  EXPECT_EQ(m.pfnOpenPortEx, &langmon::VantorMonOpenPortEx);
  EXPECT_EQ(m.pfnStartDocPort, &langmon::VantorMonStartDocPort);
  EXPECT_EQ(m.pfnWritePort, &langmon::VantorMonWritePort);
  EXPECT_EQ(m.pfnReadPort, &langmon::VantorMonReadPort);
  EXPECT_EQ(m.pfnEndDocPort, &langmon::VantorMonEndDocPort);
  EXPECT_EQ(m.pfnClosePort, &langmon::VantorMonClosePort);
  // Every later entry is null.
  const auto* later = reinterpret_cast<void* const*>(&m.pfnAddPort);
  // The rest of the structure is walked as an array of pointers, from pfnAddPort to one past the
  // end, so entries that a newer header appends are checked too. A failure prints the index
  // counted from pfnAddPort.
  const auto* end = reinterpret_cast<void* const*>(&m + 1);
  for (const auto* p = later; p < end; ++p) EXPECT_EQ(*p, nullptr) << (p - later);
  // 9 is neither the 1 stored above nor the 0 expected, so a read that reports success without
  // writing the value cannot pass.
  DWORD value = 9;
  EXPECT_TRUE(langmon::GetRegData(langmon::reg::kSetting, langmon::reg::kPausePolling, &value, 4));
  EXPECT_EQ(value, 0u);
  EXPECT_TRUE(langmon::GetRegData(langmon::reg::kSetting, langmon::reg::kStmExit, &value, 4));
  EXPECT_EQ(value, 0u);
  // Users may read and set values of the two subkeys; the root gets no
  // entry of all rights.
  const DWORD querySet = KEY_QUERY_VALUE | KEY_SET_VALUE;
  for (const wchar_t* object : {langmon::kSettingKeyObject, langmon::kStatusKeyObject}) {
    const std::vector<DWORD> masks = UsersEntries(object);
    // The mask must match exactly: KEY_QUERY_VALUE (1) and KEY_SET_VALUE (2) give 3, and an entry
    // with any further right does not count.
    EXPECT_NE(std::find(masks.begin(), masks.end(), querySet), masks.end());
  }
  // KEY_ALL_ACCESS is compared as a whole because an entry may hold some of its bits. KEY_READ,
  // 0x20019, passes, while 0xF003F or a mask with GENERIC_ALL fails.
  for (DWORD mask : UsersEntries(L"MACHINE\\SOFTWARE\\Vantor TX6200 Multifunction"))
    EXPECT_TRUE(!(mask & GENERIC_ALL) && (mask & KEY_ALL_ACCESS) != KEY_ALL_ACCESS) << std::hex << mask;

  wchar_t empty[] = L"";
  for (LPWSTR bad : {static_cast<LPWSTR>(nullptr), static_cast<LPWSTR>(empty)}) {
    // Cleared in each round, so the error left by the null root cannot stand in for the one due
    // for the empty root.
    SetLastError(0);
    EXPECT_EQ(langmon::InitializeMonitor(bad), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_TRUE(capture.Has("InitializePrintMonitor: pszRegistryRoot is NULL\n"));
}

TEST_F(Monitor, OpeningPorts) {
  StartDevice();
  ASSERT_NE(OpenPort(L"USB001"), nullptr);
  HANDLE again = nullptr;
  SetLastError(0);
  // The first port is still open and the name differs only in case, so this also shows that port
  // names are compared without regard to case.
  EXPECT_FALSE(langmon::VantorMonOpenPortEx(const_cast<wchar_t*>(L"usb001"), nullptr, &again, RecordingPortMonitor()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_BUSY));
  EXPECT_TRUE(capture.Has("VantorMonOpenPortEx: This port is open already\n"));

  // A table without one of the six functions langmon calls.
  const std::function<void(MONITOR&)> without[] = {
      [](MONITOR& m) { m.pfnWritePort = nullptr; },    [](MONITOR& m) { m.pfnReadPort = nullptr; },
      [](MONITOR& m) { m.pfnOpenPort = nullptr; },     [](MONITOR& m) { m.pfnClosePort = nullptr; },
      [](MONITOR& m) { m.pfnStartDocPort = nullptr; }, [](MONITOR& m) { m.pfnEndDocPort = nullptr; },
  };
  for (std::size_t i = 0; i < std::size(without); ++i) {
    // Each round works on its own copy, so exactly one function is missing and the shared
    // recording table stays whole for the other tests.
    MONITOR table = *RecordingPortMonitor();
    without[i](table);
    HANDLE port = nullptr;
    SetLastError(0);
    // USB002 is not open, so the refusal cannot come from the check for a port already open, and
    // the error code confirms the reason.
    EXPECT_FALSE(langmon::VantorMonOpenPortEx(const_cast<wchar_t*>(L"USB002"), nullptr, &port, &table)) << i;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINT_MONITOR)) << i;
  }
  HANDLE port = nullptr;
  EXPECT_FALSE(langmon::VantorMonOpenPortEx(const_cast<wchar_t*>(L"USB002"), nullptr, &port, nullptr));
}

TEST_F(Monitor, HandlesThatAreNoLivePort) {
  StartDevice();
  // The handle value is kept after the close, to stand for a caller that goes on using a port that
  // is gone.
  HANDLE closed = OpenPort();
  ASSERT_NE(closed, nullptr);
  ASSERT_TRUE(langmon::VantorMonClosePort(closed));
  int stack = 0x5654;
  BYTE buffer[8] = {};
  DWORD count = 0;
  // The document information is complete, so StartDocPort has nothing but the handle to object to.
  DOC_INFO_1W doc = {const_cast<wchar_t*>(L"Doc"), nullptr, const_cast<wchar_t*>(L"RAW")};
  struct Call {
    const char* line;
    std::function<BOOL(HANDLE)> call;
  };
  // Each entry point is paired with the line it logs when it refuses a handle. The texts differ
  // between functions, so a line also tells which check refused.
  const Call calls[] = {
      {"VantorMonStartDocPort: Invalid parameter\n",
       [&](HANDLE h) {
         return langmon::VantorMonStartDocPort(h, const_cast<wchar_t*>(kPrinter), 1, 1,
                                               reinterpret_cast<LPBYTE>(&doc));
       }},
      {"VantorMonWritePort: ValidatePort fail\n",
       [&](HANDLE h) { return langmon::VantorMonWritePort(h, buffer, sizeof buffer, &count); }},
      {"VantorMonReadPort: ValidatePort fail\n",
       [&](HANDLE h) { return langmon::VantorMonReadPort(h, buffer, sizeof buffer, &count); }},
      {"VantorMonEndDocPort: ValidatePH fail\n", [&](HANDLE h) { return langmon::VantorMonEndDocPort(h); }},
      {"VantorMonClosePort: ValidatePort fail\n", [&](HANDLE h) { return langmon::VantorMonClosePort(h); }},
  };
  // Null, a closed port and the address of a local variable that never was a port: three handles
  // through five functions, 15 refused calls.
  for (HANDLE bad : {static_cast<HANDLE>(nullptr), closed, static_cast<HANDLE>(&stack)}) {
    for (const Call& c : calls) {
      // Log and last error are reset before each call, so neither can be left over from the call
      // before.
      capture.Clear();
      SetLastError(0);
      EXPECT_FALSE(c.call(bad)) << c.line;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.line;
      EXPECT_TRUE(capture.Has(c.line)) << capture.Text();
    }
  }
}

TEST_F(Monitor, JobFromStartToEnd) {
  StartDevice();
  HANDLE port = OpenPort();
  ASSERT_NE(port, nullptr);
  const DWORD job = NewJob();
  ASSERT_NE(job, 0u);
  // The device lock is followed through the job: free here, held once StartDocPort has succeeded,
  // and free again after EndDocPort while the port itself is still open.
  ASSERT_TRUE(LockFreeForOthers());
  ASSERT_TRUE(StartJob(port, job)) << capture.Text();
  EXPECT_EQ(Recorded().startDocs, 1);
  ASSERT_EQ(Recorded().timeouts.size(), 1u);
  const COMMTIMEOUTS& t = Recorded().timeouts[0];
  // In COMMTIMEOUTS the total is multiplier times bytes plus constant, in milliseconds. With
  // multipliers of 0, a read may take 15.5 s and a write 67.5 s whatever its size.
  EXPECT_EQ((std::vector<DWORD>{t.ReadIntervalTimeout, t.ReadTotalTimeoutMultiplier, t.ReadTotalTimeoutConstant,
                                t.WriteTotalTimeoutMultiplier, t.WriteTotalTimeoutConstant}),
            (std::vector<DWORD>{0, 0, 15500, 0, 67500}));
  EXPECT_FALSE(LockFreeForOthers());
  // The printer information and QVP_StartJob's status reads.
  const std::string queries = SimReportLine("queries ");
  EXPECT_EQ(queries.find("info 0 "), std::string::npos) << queries;
  EXPECT_EQ(queries.find(" status 0 "), std::string::npos) << queries;
  // An empty report would pass the two checks above, since it holds no zero counts either. This
  // one makes sure that there is a report.
  EXPECT_NE(queries.find("info "), std::string::npos) << queries;

  // Starts at 7 so that the 0 must be written by the call. A write of no bytes succeeds even with
  // a null buffer.
  DWORD written = 7;
  EXPECT_TRUE(langmon::VantorMonWritePort(port, nullptr, 0, &written));
  EXPECT_EQ(written, 0u);
  BYTE data[300];
  for (std::size_t i = 0; i < sizeof data; ++i) data[i] = static_cast<BYTE>(i);
  EXPECT_TRUE(langmon::VantorMonWritePort(port, data, sizeof data, &written));
  EXPECT_EQ(written, sizeof data);
  // One entry only: the empty write above never reached the parser, and the 300 bytes arrived in a
  // single call.
  ASSERT_EQ(parsed.size(), 1u);
  EXPECT_EQ(parsed[0].buffer, dvrec::kBufSpooler);
  EXPECT_EQ(parsed[0].bytes, std::vector<std::uint8_t>(data, data + sizeof data));

  // The counter may already hold time slept while the job started, so only the difference across
  // EndDocPort is judged: at least 8 seconds.
  const std::uint64_t slept = clk::SleptMs();
  EXPECT_TRUE(langmon::VantorMonEndDocPort(port));
  EXPECT_GE(clk::SleptMs() - slept, 8000u);
  EXPECT_EQ(Recorded().endDocs, 1);
  EXPECT_TRUE(JobStatus(job) & JOB_STATUS_PRINTED) << JobStatus(job);
  EXPECT_EQ(JobOf(port), nullptr);
  EXPECT_TRUE(LockFreeForOthers());
  EXPECT_TRUE(langmon::VantorMonClosePort(port));
}

TEST_F(Monitor, FailedWriteDeletesTheJobAndSwallowsTheRest) {
  StartDevice();
  HANDLE port = OpenPort();
  const DWORD job = NewJob();
  ASSERT_NE(job, 0u);
  ASSERT_TRUE(StartJob(port, job)) << capture.Text();
  // The first write passes and the second fails in the parser.
  failParseAt = 2;
  BYTE data[100] = {};
  DWORD written = 0;
  EXPECT_TRUE(langmon::VantorMonWritePort(port, data, 10, &written));
  EXPECT_FALSE(langmon::VantorMonWritePort(port, data, 20, &written));
  EXPECT_EQ(written, 0u);
  EXPECT_TRUE(capture.Has("VantorMonWritePort: SendToParseBuffer fail\n"));
  EXPECT_TRUE(JobStatus(job) & JOB_STATUS_DELETING) << JobStatus(job);
  // Once the job has failed, further writes report every byte as taken although the parser gets
  // none of them. The count of 2 below is the good write and the failed one.
  for (DWORD size : {30u, 100u}) {
    EXPECT_TRUE(langmon::VantorMonWritePort(port, data, size, &written));
    EXPECT_EQ(written, size);
  }
  EXPECT_EQ(parsed.size(), 2u);
  // The end of a failed job still succeeds, and it must release the device lock or later jobs
  // could not get at the printer.
  EXPECT_TRUE(langmon::VantorMonEndDocPort(port));
  EXPECT_TRUE(LockFreeForOthers());
}

TEST_F(Monitor, PrinterOnAnotherUsbPortGetsTheAdvice) {
  StartDevice("", L"USB002", 1);
  HANDLE port = OpenPort(L"USB002");
  const DWORD job = NewJob();
  ASSERT_NE(job, 0u);
  EXPECT_FALSE(StartJob(port, job));
  EXPECT_TRUE(capture.Has("CPort::StartDoc: GetSymbolicLink fail\n"));
  EXPECT_TRUE(capture.Has("MessageBox: Set the printer port to USB001 and try to print again.")) << capture.Text();
  EXPECT_TRUE(JobStatus(job) & JOB_STATUS_DELETING);
  EXPECT_EQ(JobOf(port), nullptr);
  EXPECT_TRUE(LockFreeForOthers());
  // The failed start drops the job but leaves the port open and valid.
  EXPECT_TRUE(langmon::ValidatePort(port));
}

TEST_F(Monitor, NoDeviceShowsOffline) {
  // StartDevice is not called here, so the test adds the printer itself to have a queue for the
  // job.
  spooladmin::PrinterSetup printer;
  printer.name = kPrinter;
  printer.port = L"USB001";
  ASSERT_TRUE(spooladmin::AddPrinter(printer));
  HANDLE port = OpenPort();
  const DWORD job = NewJob();
  ASSERT_NE(job, 0u);
  EXPECT_FALSE(StartJob(port, job));
  // 0x20000 is the off-line dialog.
  EXPECT_EQ(DialogsShown(1), (std::vector<std::uint32_t>{0x20000}));
  EXPECT_TRUE(JobStatus(job) & JOB_STATUS_DELETING);
  EXPECT_EQ(Recorded().startDocs, 0);
  EXPECT_TRUE(LockFreeForOthers());
}

// The device lock cannot be made at all (its name held by an object of
// another kind): the job does not start and nothing reaches the printer;
// nothing is shown, the spooler keeps the job to try it again, and the
// shared record says that the job ended without an error of the printer.
TEST_F(Monitor, ADeviceLockThatCannotBeMadeKeepsTheJobFromStarting) {
  // Both are static because lockName points into the string, so the options and their text outlive
  // the test body. The process id keeps test processes running side by side from sharing the name.
  static const std::wstring name = L"Global\\lmtest-lock-" + std::to_wstring(GetCurrentProcessId());
  static langmon::LibraryOptions taken = langmon::kMonitorLibrary;
  taken.lockName = name.c_str();
  // Named kernel objects of different kinds share one name space, so while this event holds the
  // name no lock of another kind can be created under it.
  HANDLE squatter = CreateEventW(nullptr, TRUE, FALSE, name.c_str());
  ASSERT_NE(squatter, nullptr);
  StartDevice();
  HANDLE port = OpenPort();
  const DWORD job = NewJob();
  ASSERT_NE(job, 0u);
  PageInfo* info = langmon::CreateJobDataMapping();
  ASSERT_NE(info, nullptr);
  // Swapped in only around StartJob and put back before anything is checked, so a failed check
  // cannot leave the altered lock name to the tests that follow.
  langmon::SetUpLibrary(taken);
  const BOOL started = StartJob(port, job);
  langmon::SetUpLibrary(langmon::kMonitorLibrary);
  CloseHandle(squatter);
  EXPECT_FALSE(started);
  EXPECT_TRUE(capture.Has("CPort::StartDoc: LockUSB fail\n")) << capture.Text();
  EXPECT_EQ(DialogsShown(), std::vector<std::uint32_t>{});
  EXPECT_FALSE(capture.Contains("MessageBox: ")) << capture.Text();
  // Unlike the other failed starts in these tests, this one must not mark the job for deletion.
  EXPECT_EQ(JobStatus(job) & JOB_STATUS_DELETING, 0u);
  EXPECT_EQ(Recorded().startDocs, 0);
  EXPECT_EQ(info->dwJobId, job);
  EXPECT_EQ(info->dwStatus, pageinfo::kStatusNoError);
  EXPECT_NE(info->dwFlags & pageinfo::PI_ENDED, 0u);
  EXPECT_EQ(JobOf(port), nullptr);
  EXPECT_TRUE(LockFreeForOthers());
}

TEST_F(Monitor, ColorpipeMissingOrIncomplete) {
  StartDevice();
  HANDLE port = OpenPort();
  struct Case {
    const wchar_t* standIn;
    const char* line;
  };
  // The first case has no module to load. In the second the module loads but lacks
  // CHR_WritePrinter, so the failure comes at the address lookup.
  const Case cases[] = {{nullptr, "InitJob: Fail to load CHR module\n"},
                        {L"langmon_colorpipe_nowrite.dll", "InitJob: Fail to get address of CHR_WritePrinter\n"}};
  for (const Case& c : cases) {
    InstallColorpipe(c.standIn);
    capture.Clear();
    // Each round needs a new job, because the failed start marks the last one for deletion. The
    // port is used again, which shows that it survives the failure.
    const DWORD job = NewJob();
    ASSERT_NE(job, 0u);
    EXPECT_FALSE(StartJob(port, job)) << c.line;
    EXPECT_TRUE(capture.Has(c.line)) << capture.Text();
    EXPECT_TRUE(capture.Has("VantorMonStartDocPort: InitJob fail\n"));
    EXPECT_TRUE(JobStatus(job) & JOB_STATUS_DELETING);
    EXPECT_TRUE(LockFreeForOthers());
    if (c.standIn == nullptr) {
      EXPECT_TRUE(capture.Contains("MessageBox: LoadLibrary fail for ")) << capture.Text();
      EXPECT_TRUE(capture.Contains("\\Spool\\Drivers\\W32x86\\3\\colorpipe.dll")) << capture.Text();
    }
  }
}

}  // namespace
}  // namespace lmtest
