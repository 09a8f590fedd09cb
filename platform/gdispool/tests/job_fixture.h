// EMF jobs for Windows tests: a printer of the stand-in spooler, jobs written
// by tools/emfspool and submitted to it, and their GDI spool handles.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/winspool/admin/spooladmin.h"
#include "shared/win/gdi_spool.h"
#include "tools/emfspool/job_submit.h"
#include "tools/emfspool/page_recorder.h"

namespace gdispool_test {

constexpr const wchar_t* kPrinter = L"TX6200 EMF";

inline std::wstring Bin() {
  WCHAR path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  return p.substr(0, p.find_last_of(L'\\') + 1);
}

// A fresh printer whose driver folder holds the given files of the build.
inline void InstallPrinter(const std::vector<std::wstring>& files) {
  ASSERT_TRUE(spooladmin::Reset()) << GetLastError();
  std::vector<std::wstring> paths;
  for (const std::wstring& f : files) paths.push_back(Bin() + f);
  ASSERT_TRUE(spooladmin::InstallDriverFiles(paths)) << GetLastError();
  spooladmin::PrinterSetup setup;
  setup.name = kPrinter;
  ASSERT_TRUE(spooladmin::AddPrinter(setup)) << GetLastError();
}

// Writes and submits the described job; its id, or 0.
inline DWORD SubmitJob(const std::string& description, std::vector<std::uint8_t>* bytes = nullptr) {
  emfspool::JobDescription job;
  std::string error;
  EXPECT_TRUE(emfspool::ParseDescription(description, &job, &error)) << error;
  std::vector<std::uint8_t> file = emfspool::WriteSpoolFile(job, u"test job");
  EXPECT_FALSE(file.empty()) << description;
  if (bytes) *bytes = file;
  DWORD id = emfspool::SubmitEmfJob(kPrinter, L"test job", file);
  EXPECT_NE(id, 0u) << GetLastError();
  return id;
}

inline std::wstring JobName(DWORD id) { return std::wstring(kPrinter) + L", Job " + std::to_wstring(id); }

// The job's GDI spool handle, closed at the end of the scope.
class SpoolHandle {
 public:
  SpoolHandle(const qwin::GdiSpoolFunctions& gdi, DWORD job) : gdi_(gdi) {
    std::wstring printer = kPrinter, name = JobName(job);
    handle_ = gdi_.GetSpoolFileHandle(&printer[0], nullptr, &name[0]);
  }
  ~SpoolHandle() {
    if (handle_) gdi_.DeleteSpoolFileHandle(handle_);
  }
  SpoolHandle(const SpoolHandle&) = delete;
  SpoolHandle& operator=(const SpoolHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  const qwin::GdiSpoolFunctions& gdi_;
  HANDLE handle_ = nullptr;
};

}  // namespace gdispool_test
