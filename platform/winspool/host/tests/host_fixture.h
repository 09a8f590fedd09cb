// The despooling host's tests: the recording test monitor installed in the
// system directory with its settings and record folder, a printer of the
// stand-in spooler on USB001 that uses it, and the host on a thread.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/winspool/host/host.h"

namespace hosttest {

constexpr const wchar_t* kPrinter = L"TX6200 Host";
constexpr const wchar_t* kMonitor = L"qtestmon";

using Bytes = std::vector<std::uint8_t>;

// `size` bytes that tell their offsets apart.
Bytes Pattern(std::size_t size);
std::vector<std::string> ReadLines(const std::wstring& path);
bool ReadFileBytes(const std::wstring& path, Bytes* bytes);
// Lines of `lines` that start with `prefix`.
std::vector<std::string> Starting(const std::vector<std::string>& lines, const std::string& prefix);

class HostTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A printer on USB001 whose driver's monitor is the test monitor.
  void AddHostPrinter(const wchar_t* name, bool keepPrinted);
  // A value under the monitor's registry root (its settings).
  void SetMonitor(const wchar_t* name, DWORD value);
  void StartHost(qhost::HostOptions options = qhost::HostOptions());
  void StopHost();

  // A RAW (or other) job of kPrinter, written in one piece and ended.
  DWORD WriteJob(const Bytes& bytes, const wchar_t* document = L"Doc", const wchar_t* datatype = L"RAW");
  // The job's JOB_STATUS_* bits, or ~0 when it is not in the queue.
  DWORD Status(DWORD job);
  // Waits until the job is neither spooling, queued nor printing (or gone).
  bool WaitDone(DWORD job, DWORD timeoutMs = 15000);
  bool WaitForCall(const std::string& prefix, DWORD timeoutMs = 15000);

  // What the test monitor recorded.
  std::vector<std::string> Calls();
  Bytes Taken(DWORD job);

  std::wstring folder;  // the test monitor's records
  std::unique_ptr<qhost::Host> host;
  HANDLE thread = nullptr;
};

}  // namespace hosttest
