// A small RAW job through the spooler's own functions only, as the package
// prints its maintenance jobs: find the printer, keep a value in its printer
// data, write JOB and PATN records, and read back the job's bytes and status.
#include <windows.h>
#include <winspool.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/winspool/admin/spooladmin.h"
#include "shared/tag_stream.h"

namespace {

// The record writer's sink: the spooler's WritePrinter.
class PrinterSink : public tagstream::SpoolWriter {
 public:
  explicit PrinterSink(HANDLE h) : h_(h) {}
  tagstream::WriteResult WritePrinter(const void* data, std::uint32_t count) override {
    DWORD written = 0;
    const BOOL ok = ::WritePrinter(h_, const_cast<void*>(data), count, &written);
    return {ok != FALSE, written, ok ? 0u : static_cast<std::uint32_t>(GetLastError())};
  }

 private:
  HANDLE h_;
};

// Set-up only: the rest of the test calls nothing but the spooler.
class RawJobTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(spooladmin::Reset());
    spooladmin::PrinterSetup setup;
    setup.name = L"Vantor TX6200";
    setup.data_file = L"QV28PD.dat";
    ASSERT_TRUE(spooladmin::AddPrinter(setup)) << GetLastError();
  }
};

// The first local printer of the package's driver, as the status monitor
// looks for it.
std::wstring FindPrinter() {
  DWORD needed = 0;
  DWORD count = 0;
  EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, nullptr, 0, &needed, &count);
  std::vector<BYTE> buf(needed);
  if (!EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 2, buf.data(), needed, &needed, &count)) return L"";
  const auto* printers = reinterpret_cast<const PRINTER_INFO_2W*>(buf.data());
  for (DWORD i = 0; i < count; ++i) {
    if (std::wstring(printers[i].pDriverName) == L"Vantor TX6200 Series MFP" &&
        (printers[i].Attributes & PRINTER_ATTRIBUTE_LOCAL)) {
      return printers[i].pPrinterName;
    }
  }
  return L"";
}

TEST_F(RawJobTest, PrintsAndReadsBack) {
  const std::wstring name = FindPrinter();
  ASSERT_EQ(name, L"Vantor TX6200");

  // Alignment values kept as printer data, as after a head alignment.
  HANDLE admin = nullptr;
  PRINTER_DEFAULTSW administer = {nullptr, nullptr, PRINTER_ACCESS_ADMINISTER};
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &admin, &administer));
  DWORD align_a = 8;
  ASSERT_EQ(SetPrinterDataW(admin, const_cast<LPWSTR>(L"ALIGN_A"), REG_DWORD, reinterpret_cast<BYTE*>(&align_a), 4),
            DWORD{ERROR_SUCCESS});
  ASSERT_TRUE(ClosePrinter(admin));

  HANDLE h = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &h, nullptr));
  DOC_INFO_1W doc = {const_cast<LPWSTR>(L"Clean Nozzles"), nullptr, const_cast<LPWSTR>(L"RAW")};
  const DWORD job = StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&doc));
  ASSERT_NE(job, 0u) << GetLastError();
  ASSERT_TRUE(StartPagePrinter(h));
  PrinterSink sink(h);
  const std::uint32_t mode = tagstream::kJobModePattern;
  const std::uint32_t pattern = 3;
  ASSERT_TRUE(tagstream::OutputHeader(sink, tagstream::TAG_JOB, &mode, 4));
  ASSERT_TRUE(tagstream::OutputHeader(sink, tagstream::TAG_PATN, &pattern, 4));
  ASSERT_TRUE(EndPagePrinter(h));
  ASSERT_TRUE(EndDocPrinter(h));

  // The job's status and the bytes a print processor would read.
  DWORD needed = 0;
  GetJobW(h, job, 1, nullptr, 0, &needed);
  std::vector<BYTE> info(needed);
  ASSERT_TRUE(GetJobW(h, job, 1, info.data(), needed, &needed));
  const auto* job1 = reinterpret_cast<const JOB_INFO_1W*>(info.data());
  EXPECT_EQ(job1->Status, DWORD{JOB_STATUS_PRINTED});
  EXPECT_EQ(job1->TotalPages, 1u);
  EXPECT_STREQ(job1->pDocument, L"Clean Nozzles");

  const std::wstring job_name = name + L", Job " + std::to_wstring(job);
  HANDLE reader = nullptr;
  ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(job_name.c_str()), &reader, nullptr));
  std::vector<std::uint8_t> bytes(64);
  DWORD got = 0;
  ASSERT_TRUE(ReadPrinter(reader, bytes.data(), static_cast<DWORD>(bytes.size()), &got));
  bytes.resize(got);
  const std::uint8_t expected[] = {'J', 'O', 'B', 0, 4, 0, 0, 0, 4, 0, 0, 0,
                                   'P', 'A', 'T', 'N', 4, 0, 0, 0, 3, 0, 0, 0};
  EXPECT_EQ(bytes, std::vector<std::uint8_t>(expected, expected + sizeof expected));
  ASSERT_TRUE(ReadPrinter(reader, bytes.data(), 1, &got));
  EXPECT_EQ(got, 0u);
  ASSERT_TRUE(ClosePrinter(reader));

  DWORD type = 0;
  DWORD value = 0;
  ASSERT_EQ(GetPrinterDataW(h, const_cast<LPWSTR>(L"ALIGN_A"), &type, reinterpret_cast<BYTE*>(&value), 4, &needed),
            DWORD{ERROR_SUCCESS});
  EXPECT_EQ(type, DWORD{REG_DWORD});
  EXPECT_EQ(value, 8u);

  // Deleting the job empties the queue.
  ASSERT_TRUE(SetJobW(h, job, 0, nullptr, JOB_CONTROL_DELETE));
  EXPECT_FALSE(GetJobW(h, job, 1, info.data(), static_cast<DWORD>(info.size()), &needed));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
  ASSERT_TRUE(ClosePrinter(h));
}

}  // namespace
