// colorpipe.dll loaded by name, its exports looked up by name, writing spool
// records into jobs of the stand-in spooler: the job's bytes as the language
// monitor would read them, and refused or short writes.
#include <gtest/gtest.h>
#include <windows.h>
#include <winspool.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "platform/winspool/admin/spooladmin.h"
#include "printer/colorpipe/tests/colorpipe_script.h"
#include "shared/chrdata.h"
#include "shared/win/proc_lookup.h"

namespace {

using namespace cptest;
using testsupport::DebugCapture;

const wchar_t kPrinterName[] = L"TX6200 Printer";

struct Exports {
  PFN_CHR_StartDoc StartDoc = nullptr;
  PFN_CHR_StartDocEx StartDocEx = nullptr;
  PFN_CHR_ResetPDEV ResetPDEV = nullptr;
  PFN_CHR_StartPage StartPage = nullptr;
  PFN_CHR_WritePrinter WritePrinter = nullptr;
  PFN_CHR_EndPage EndPage = nullptr;
  PFN_CHR_EndDoc EndDoc = nullptr;
};

// A missing export is a non-fatal failure, so one run reports every name that could not be bound.
// SetUp stops the test afterwards, before a null pointer could be called.
template <typename Fn>
void Lookup(HMODULE module, const char* name, Fn* fn) {
  EXPECT_TRUE(qwin::BindProc(module, name, *fn)) << name;
}

// The script's calls through the exports.
struct DllApi {
  const Exports& x;
  void* StartDoc(const QUINCEDEVMODE* dm, void* printer) { return x.StartDoc(dm, printer, 0); }
  int ResetPDEV(void* h, const QUINCEDEVMODE* dm, void* printer) { return x.ResetPDEV(h, dm, printer); }
  int StartPage(void* h) { return x.StartPage(h); }
  int WritePrinter(void* h, const ChrBandRect* r, void* bits, std::uint32_t count) {
    return x.WritePrinter(h, r, bits, count);
  }
  int EndPage(void* h) { return x.EndPage(h); }
  int EndDoc(void* h) { return x.EndDoc(h); }
  // The spooler's writes are not counted here, so the steps carry no usable progress; these tests
  // look at names and results instead.
  std::size_t Progress() const { return 0; }
};

class ColorpipeDll : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(spooladmin::Reset()) << GetLastError();
    spooladmin::PrinterSetup setup;
    setup.name = kPrinterName;
    setup.driver_file = L"rasterdrv.dll";
    setup.data_file = L"QV28PD.dat";
    setup.monitor = L"langmon";
    ASSERT_TRUE(spooladmin::AddPrinter(setup)) << GetLastError();

    module_ = LoadLibraryW(L"colorpipe.dll");
    ASSERT_NE(module_, nullptr) << GetLastError();
    Lookup(module_, "CHR_StartDoc", &x_.StartDoc);
    Lookup(module_, "CHR_StartDocEx", &x_.StartDocEx);
    Lookup(module_, "CHR_ResetPDEV", &x_.ResetPDEV);
    Lookup(module_, "CHR_StartPage", &x_.StartPage);
    Lookup(module_, "CHR_WritePrinter", &x_.WritePrinter);
    Lookup(module_, "CHR_EndPage", &x_.EndPage);
    Lookup(module_, "CHR_EndDoc", &x_.EndDoc);
    // Turns the non-fatal lookup failures into a fatal one, which keeps the test body from
    // running.
    ASSERT_FALSE(HasFailure());
  }
  void TearDown() override {
    // TearDown also runs after a failed SetUp, when the library may not have been loaded.
    if (module_) FreeLibrary(module_);
  }

  // Runs the script in a new RAW job of the printer; the job's bytes.
  Bytes RunScriptInJob(Script<DllApi>* script) {
    HANDLE printer = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(kPrinterName), &printer, nullptr)) {
      ADD_FAILURE() << "OpenPrinter: " << GetLastError();
      return {};
    }
    DOC_INFO_1W doc = {const_cast<LPWSTR>(L"colorpipe test"), nullptr, const_cast<LPWSTR>(L"RAW")};
    const DWORD job = StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc));
    EXPECT_NE(job, 0u) << GetLastError();
    // The printer handle exists only from here on, which is why the callers build their scripts
    // with null handles. Both fields get the same handle, so the settings change stays within this
    // one job.
    script->printer_before = printer;
    script->printer_after = printer;
    script->Run();
    EXPECT_TRUE(EndDocPrinter(printer)) << GetLastError();
    ClosePrinter(printer);
    Bytes bytes;
    EXPECT_TRUE(spooladmin::ReadJobBytes(job, &bytes)) << GetLastError();
    return bytes;
  }

  HMODULE module_ = nullptr;
  Exports x_;
};

TEST_F(ColorpipeDll, ScriptedDocumentIsTheJobsData) {
  DebugCapture capture;
  DllApi api{x_};
  Script<DllApi> script(api, nullptr, nullptr);
  const Bytes job = RunScriptInJob(&script);
  for (const auto& step : script.steps) EXPECT_EQ(step.result, 1) << step.name;
  EXPECT_EQ(job, script.ExpectedStream());
  EXPECT_EQ(DecodedBands(job), script.ExpectedBands());
  // Looks for each line separately, so other debug output of the DLL or the spooler does not
  // disturb the test.
  for (const std::string& line : ScriptLines()) EXPECT_TRUE(capture.Has(line)) << line << capture.Text();
}

TEST_F(ColorpipeDll, RefusedOrShortWriteEndsTheJobsData) {
  DllApi api{x_};
  // This script is not run; ExpectedStream needs nothing but the bands its constructor made.
  const Script<DllApi> reference(api, nullptr, nullptr);
  const Bytes full = reference.ExpectedStream();
  // The DVMD record is 8 bytes of header and 392 of settings. The sum, 428, is the offset in the
  // job at which the first band record begins.
  const std::uint64_t before_first_band = 12 + 400 + 8 + 8;  // JOB, DVMD, CDTS, STPG

  struct Case {
    const char* what;
    qspool::Faults faults;
    std::size_t kept;  // bytes of the job
    std::vector<std::string> lines;
    const char* failing;  // the step that fails
  };
  qspool::Faults refuse_band;
  refuse_band.write_fail_at = before_first_band + 8;  // the first band's header fits, its payload not
  qspool::Faults short_settings;
  // Earlier writes of 8, 4 and 8 bytes fit under the limit. The 392-byte settings are the first to
  // exceed it, so the job keeps 8 + 4 + 8 + 100 = 120 bytes.
  short_settings.write_limit = 100;  // the DVMD payload is taken only in part
  qspool::Faults refuse_end;
  // CDNE is the last record and consists of its 8-byte header alone, so everything before it is
  // accepted.
  refuse_end.write_fail_at = full.size() - 8;
  const Case cases[] = {
      {"refused band payload",
       refuse_band,
       static_cast<std::size_t>(before_first_band + 8),
       {"WriteOutSpooler: WritePrinter fail, 29\n", "OutputHeader: WriteOutPrinter fail\n",
        "CHR_WritePrinter: OutputHeader fail\n", "CHR_WritePrinter: CHR_DEVICE_ABORT flag is set\n",
        "CHR_EndDoc(RENDER): CHR_DEVICE_ABORT flag is set\n"},
       "CHR_WritePrinter"},
      {"short settings record",
       short_settings,
       8 + 4 + 8 + 100,
       {"WriteOutSpooler: Spooler does not take all data\n", "OutputHeader: WriteOutPrinter fail\n",
        "CHR_StartDoc: OutputHeader fail\n"},
       "CHR_StartDoc"},
      {"refused end of document",
       refuse_end,
       full.size() - 8,
       {"WriteOutSpooler: WritePrinter fail, 29\n", "OutputHeader: WriteOutPrinter fail\n",
        "CHR_EndDoc: OutputHeader fail\n"},
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(spooladmin::SetFaults(kPrinterName, c.faults)) << GetLastError();
    DebugCapture capture;
    Script<DllApi> script(api, nullptr, nullptr);
    const Bytes job = RunScriptInJob(&script);
    EXPECT_EQ(job, Bytes(full.begin(), full.begin() + c.kept));
    for (const std::string& line : c.lines) EXPECT_TRUE(capture.Has(line)) << line << capture.Text();
    const auto failed = [&](const Script<DllApi>::Step& step) { return step.name == c.failing && step.result == 0; };
    // failing is null where no step reports the fault. The check must come before the lambda is
    // used, because comparing a std::string with a null pointer is undefined.
    if (c.failing) {
      EXPECT_TRUE(std::any_of(script.steps.begin(), script.steps.end(), failed)) << c.failing;
    }
    // Holds for each case: an aborted document ends with 1, a failed CDNE still gives 1, and after
    // a failed start the script passes a null handle, which is answered with 1.
    EXPECT_EQ(script.steps.back().result, 1) << "CHR_EndDoc";
  }
}

TEST_F(ColorpipeDll, HandlesThatAreNotColorpipesAreRefused) {
  DebugCapture capture;
  // A zeroed block is readable memory without the signatures, so the calls are refused by the
  // signature check.
  CHRDATA fake{};  // no signatures
  EXPECT_EQ(x_.StartPage(&fake), 0);
  EXPECT_EQ(x_.EndDoc(&fake), 0);
  EXPECT_EQ(x_.StartPage(nullptr), 1);  // the monitor's calls before its document started
  // The null handle is answered before the settings are looked at, so null settings do no harm
  // here.
  EXPECT_EQ(x_.ResetPDEV(nullptr, nullptr, nullptr), 1);
  EXPECT_TRUE(capture.Has("CHR_StartPage: lpChrData invalid\n")) << capture.Text();
  EXPECT_TRUE(capture.Has("CHR_EndDoc: lpChrData invalid\n")) << capture.Text();
}

}  // namespace
