// The despooling host's test fixture.
#include "platform/winspool/host/tests/host_fixture.h"

#include <winspool.h>

#include "platform/winspool/admin/spooladmin.h"
#include "platform/winspool/host/monitor_host.h"

namespace hosttest {
namespace {

// Surrounds each test with a fresh spooler database, an installed test monitor and a printer that
// uses it, and runs the host on a second thread. Jobs are written through the winspool API; what
// became of them is read from the job's status and from the files the monitor leaves in its
// folder. Those files are polled while the host may still be running, so a test that needs the
// full record calls StopHost first. Settings go into the registry key that SetUp creates.
std::wstring BesideTest(const wchar_t* file) {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring dir(path, n);
  return dir.substr(0, dir.find_last_of(L'\\') + 1) + file;
}

DWORD WINAPI RunHost(void* arg) { return static_cast<DWORD>(static_cast<qhost::Host*>(arg)->Run()); }

}  // namespace

// The i / 251 term shifts the sequence so that it does not simply repeat every 256 bytes: offset 0
// holds 0, offset 256 holds 1 and offset 4096 holds 16. A piece lost, doubled or swapped therefore
// shows up in a comparison.
Bytes Pattern(std::size_t size) {
  Bytes bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
  return bytes;
}

bool ReadFileBytes(const std::wstring& path, Bytes* bytes) {
  bytes->clear();
  // Shares everything, so that a file can be read while its writer still has it open.
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  std::uint8_t chunk[65536];
  DWORD got = 0;
  while (ReadFile(h, chunk, sizeof chunk, &got, nullptr) && got > 0) bytes->insert(bytes->end(), chunk, chunk + got);
  CloseHandle(h);
  return true;
}

// Returns only lines ended by a newline: "a\nb" gives just "a", so a poller does not see a line
// half written. A file that cannot be opened gives no lines.
std::vector<std::string> ReadLines(const std::wstring& path) {
  Bytes bytes;
  std::vector<std::string> lines;
  if (!ReadFileBytes(path, &bytes)) return lines;
  std::string line;
  for (std::uint8_t c : bytes) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += static_cast<char>(c);
    }
  }
  return lines;
}

std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (l.compare(0, prefix.size(), prefix) == 0) out.push_back(l);
  }
  return out;
}

// Also called again by tests that loop over cases, so it must clear whatever the case before left
// behind. The host has to be stopped by then.
void HostTest::SetUp() {
  ASSERT_TRUE(spooladmin::Reset()) << GetLastError();
  // Where Windows installs monitors: the host loads it from there.
  wchar_t system[MAX_PATH];
  ASSERT_GT(GetSystemDirectoryW(system, MAX_PATH), 0u);
  const std::wstring installed = std::wstring(system) + L"\\" + kMonitor + L".dll";
  ASSERT_TRUE(CopyFileW(BesideTest(L"qtestmon.dll").c_str(), installed.c_str(), FALSE)) << GetLastError();
  folder = spooladmin::DatabaseDirectory() + L"\\monitor";
  CreateDirectoryW(folder.c_str(), nullptr);
  DeleteFileW((folder + L"\\calls.txt").c_str());
  for (DWORD id = 1; id < 64; ++id) DeleteFileW((folder + L"\\job" + std::to_wstring(id) + L".bin").c_str());
  const std::wstring root = qhost::MonitorRegistryRoot(kMonitor);
  // Drops the settings of an earlier case, which would otherwise still apply to the next one.
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, root.c_str());
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, root.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, L"Folder", 0, REG_SZ, reinterpret_cast<const BYTE*>(folder.c_str()),
                 static_cast<DWORD>((folder.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
  AddHostPrinter(kPrinter, true);
}

void HostTest::TearDown() {
  // The host goes first, while the registry key and the database it works with still exist.
  StopHost();
  RegDeleteKeyW(HKEY_LOCAL_MACHINE, qhost::MonitorRegistryRoot(kMonitor).c_str());
  spooladmin::Reset();
}

void HostTest::AddHostPrinter(const wchar_t* name, bool keepPrinted) {
  spooladmin::PrinterSetup setup;
  setup.name = name;
  setup.monitor = kMonitor;
  if (!keepPrinted) setup.attributes = PRINTER_ATTRIBUTE_LOCAL;
  ASSERT_TRUE(spooladmin::AddPrinter(setup)) << GetLastError();
}

// Opens the key without creating it, so SetUp must have run.
void HostTest::SetMonitor(const wchar_t* name, DWORD value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, qhost::MonitorRegistryRoot(kMonitor).c_str(), 0, KEY_SET_VALUE, &key),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

// A host started earlier must have been stopped: assigning over it would destroy it under its
// running thread.
void HostTest::StartHost(qhost::HostOptions options) {
  host = std::make_unique<qhost::Host>(options);
  thread = CreateThread(nullptr, 0, &RunHost, host.get(), 0, nullptr);
  ASSERT_NE(thread, nullptr);
}

// Does nothing without a host, so TearDown can follow a test that stopped it already. The wait
// must come before the reset, because the thread is inside Run until then; after it the ports are
// closed and their calls recorded.
void HostTest::StopHost() {
  if (!host) return;
  host->Stop();
  WaitForSingleObject(thread, INFINITE);
  CloseHandle(thread);
  thread = nullptr;
  host.reset();
}

DWORD HostTest::WriteJob(const Bytes& bytes, const wchar_t* document, const wchar_t* datatype) {
  HANDLE h = nullptr;
  if (!OpenPrinterW(const_cast<wchar_t*>(kPrinter), &h, nullptr)) return 0;
  DOC_INFO_1W doc = {const_cast<wchar_t*>(document), nullptr, const_cast<wchar_t*>(datatype)};
  const DWORD id = StartDocPrinterW(h, 1, reinterpret_cast<LPBYTE>(&doc));
  DWORD written = 0;
  // The chain ends at the first step that fails, and the caller then gets 0 instead of an id.
  const bool ok = id && StartPagePrinter(h) &&
                  WritePrinter(h, const_cast<std::uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size()), &written) &&
                  written == bytes.size() && EndPagePrinter(h) && EndDocPrinter(h);
  ClosePrinter(h);
  return ok ? id : 0;
}

DWORD HostTest::Status(DWORD job) {
  qspool::Job record;
  return spooladmin::GetJob(job, &record) ? record.status : ~DWORD{0};
}

// True says only that the job has ended, not how: printed, in error and gone all count. Tests look
// at Status afterwards.
bool HostTest::WaitDone(DWORD job, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < timeoutMs) {
    const DWORD status = Status(job);
    // ~0 has all bits set, PRINTING included, so a job that is gone needs its own test in both
    // conditions. Otherwise 0x80 (printed) ends the wait, while 0x90 (printed, still printing) and
    // 0 (queued) do not.
    if (status == ~DWORD{0} || (status & (JOB_STATUS_PRINTED | JOB_STATUS_ERROR))) {
      if (!(status & JOB_STATUS_PRINTING) || status == ~DWORD{0}) return true;
    }
    Sleep(20);
  }
  return false;
}

// Compares only the start of a line, so "EndDocPort job=4" would also accept job 40.
bool HostTest::WaitForCall(const std::string& prefix, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (GetTickCount() - start < timeoutMs) {
    if (!Starting(Calls(), prefix).empty()) return true;
    Sleep(20);
  }
  return false;
}

std::vector<std::string> HostTest::Calls() { return ReadLines(folder + L"\\calls.txt"); }

// A job the monitor recorded no bytes for gives an empty result, not a failure.
Bytes HostTest::Taken(DWORD job) {
  Bytes bytes;
  ReadFileBytes(folder + L"\\job" + std::to_wstring(job) + L".bin", &bytes);
  return bytes;
}

}  // namespace hosttest
