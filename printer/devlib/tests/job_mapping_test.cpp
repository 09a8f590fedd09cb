// The TX6200_JOBDATA mapping: made once, seen by readers and writers that
// open it by name.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "printer/devlib/core/page_info_core.h"
#include "printer/devlib/shell/job_mapping.h"

namespace {

TEST(JobMapping, MadeOnceAndSharedByName) {
  PageInfo* record = langmon::CreateJobDataMapping();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(langmon::CreateJobDataMapping(), record);
  EXPECT_EQ(langmon::JobDataMapping(), record);

  DVDATAREC rec{};
  langmon::JobStart start;
  const std::wstring printer(140, L'P');  // longer than the record takes
  start.printerName = printer.c_str();
  start.portName = L"USB001";
  start.jobId = 42;
  start.paperLength = 2700;
  ASSERT_TRUE(langmon::InitPageInfo(record, &rec, start));

  langmon::JobDataView reader(false);
  ASSERT_NE(reader.get(), nullptr);
  EXPECT_NE(reader.get(), record) << "a view of its own";
  EXPECT_EQ(reader.get()->dwJobId, 42u);
  EXPECT_EQ(reader.get()->dwPaperLength, 12756u);
  wchar_t name[langmon::kPageInfoNameBuffer];
  EXPECT_EQ(langmon::ReadPageInfoName(reader.get()->szPrinterName, name), 127u);
  EXPECT_EQ(std::wstring(name), printer.substr(0, 127));

  // jobwatch's cancel button, through a writable view.
  langmon::JobDataView writer(true);
  ASSERT_NE(writer.get(), nullptr);
  writer.get()->dwCancel = 1;
  EXPECT_EQ(record->dwCancel, 1u);
  EXPECT_EQ(reader.get()->dwCancel, 1u);

  // Found in the global namespace, as the progress dialogs of other logon
  // sessions look for it (the spooler's session is not the user's under
  // fast user switching).
  HANDLE global = OpenFileMappingW(FILE_MAP_READ, FALSE, L"Global\\TX6200_JOBDATA");
  ASSERT_NE(global, nullptr) << GetLastError();
  auto* seen = static_cast<const PageInfo*>(MapViewOfFile(global, FILE_MAP_READ, 0, 0, sizeof(PageInfo)));
  ASSERT_NE(seen, nullptr);
  EXPECT_EQ(seen->dwJobId, 42u);
  UnmapViewOfFile(seen);
  CloseHandle(global);
}

}  // namespace
