// colorpipe's RENDER half through its core: the record stream of a scripted
// document, write failures at every record, handle checks, page states,
// malformed bands and allocation failures.
#include "printer/colorpipe/core/colorpipe_core.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "printer/colorpipe/core/landscape_shift.h"
#include "printer/colorpipe/tests/colorpipe_script.h"
#include "printer/colorpipe/tests/colorpipe_test_util.h"
#include "shared/memory.h"

namespace {

using namespace cptest;
using testsupport::DebugCapture;

// Drives the render entry points against a recording spooler and checks the writes it saw, the
// debug lines and the return values. A scripted document gives the reference stream; further tests
// open a handle with ChrStartDoc, then change its flags, the arguments or the allocator and follow
// the refusal through to ChrEndDoc. The abort flag in the handle links them: once it is set, later
// calls add no records, yet ChrEndDoc still returns 1. The printer handles are made-up addresses,
// so they may be compared but must not be dereferenced.
void* const kPrinterA = reinterpret_cast<void*>(0x1000);
void* const kPrinterB = reinterpret_cast<void*>(0x2000);
constexpr std::int32_t kWidth = kScriptWidth;

// The core's entry points on a recording spooler.
struct CoreApi {
  FakeSpooler& spooler;
  void* StartDoc(const QUINCEDEVMODE* dm, void* printer) { return colorpipe::ChrStartDoc(spooler, dm, printer); }
  int ResetPDEV(void* h, const QUINCEDEVMODE* dm, void* printer) {
    return colorpipe::ChrResetPDEV(spooler, h, dm, printer);
  }
  int StartPage(void* h) { return colorpipe::ChrStartPage(spooler, h); }
  int WritePrinter(void* h, const ChrBandRect* r, void* bits, std::uint32_t count) {
    return colorpipe::ChrWritePrinter(spooler, h, r, bits, count);
  }
  int EndPage(void* h) { return colorpipe::ChrEndPage(spooler, h); }
  int EndDoc(void* h) { return colorpipe::ChrEndDoc(spooler, h); }
  // Counts write calls, a refused one included. Script notes this value after each step, which
  // lets a test find the step that made a given call.
  std::size_t Progress() const { return spooler.calls.size(); }
};

// The member order matters: api is built from spooler, and script keeps a reference to api. A copy
// of this object would have a script still pointing at the first object's api, so it is used in
// place.
struct CoreScript {
  FakeSpooler& spooler;
  CoreApi api{spooler};
  Script<CoreApi> script{api, kPrinterA, kPrinterB};
  explicit CoreScript(FakeSpooler& s) : spooler(s) {}
};

TEST(ColorpipeRender, ScriptedDocumentWritesTheExpectedStream) {
  DebugCapture capture;
  FakeSpooler spooler;
  CoreScript run(spooler);
  run.script.Run();
  for (const auto& step : run.script.steps) EXPECT_EQ(step.result, 1) << step.name << " at call " << step.progress;

  EXPECT_EQ(spooler.stream, run.script.ExpectedStream());
  // The 14 records take the 20 write calls asserted below: one call for each header and one more
  // for each of the six payloads (JOB, two DVMD, three MIDB).
  EXPECT_EQ(Tags(spooler.stream), (std::vector<std::string>{"JOB", "DVMD", "CDTS", "STPG", "MIDB", "MIDB", "ENPG",
                                                            "DVMD", "STPG", "MIDB", "ENPG", "STPG", "ENPG", "CDNE"}));
  // Writes go to the handle in force: the one ResetPDEV gave from then on.
  ASSERT_EQ(spooler.calls.size(), 20u);
  // Step 4 is the first CHR_EndPage, the last step before the settings change. Its progress is 11
  // (5 calls for the start, 1 for STPG, 4 for two bands, 1 for ENPG), so calls 0 to 10 must carry
  // the first handle and calls 11 to 19 the second.
  for (std::size_t i = 0; i < spooler.calls.size(); ++i)
    EXPECT_EQ(spooler.calls[i].printer, i < run.script.steps[4].progress ? kPrinterA : kPrinterB) << "call " << i;
  // Read back, the bands are the ones handed over (the landscape one shifted).
  EXPECT_EQ(DecodedBands(spooler.stream), run.script.ExpectedBands());
  // Compares the whole list, so an extra debug line in a good run fails the test too.
  EXPECT_EQ(capture.Lines(), ScriptLines());
}

// A run without faults gives the full stream and the size of each write. The script is then
// repeated with a fault at each call in turn, first refused and then short, and every result must
// be a prefix of that stream.
TEST(ColorpipeRender, WriteFailureAtAnyRecordCutsTheStreamThere) {
  FakeSpooler clean;
  CoreScript reference_run(clean);
  auto& reference = reference_run.script;
  reference.Run();
  const Bytes full = clean.stream;
  const std::size_t total = clean.calls.size();

  for (int shortened = 0; shortened <= 1; ++shortened) {
    // k counts calls from 1, while the calls vector is indexed from 0; call k is therefore
    // clean.calls[k - 1].
    for (std::size_t k = 1; k <= total; ++k) {
      SCOPED_TRACE((shortened ? "short write at call " : "refused write at call ") + std::to_string(k));
      DebugCapture capture;
      FakeSpooler spooler;
      (shortened ? spooler.short_call : spooler.fail_call) = static_cast<int>(k);
      CoreScript run(spooler);
      auto& script = run.script;
      script.Run();

      // Nothing is written after the failing call.
      EXPECT_EQ(spooler.calls.size(), k);
      // The bytes of the k - 1 calls before the fault survive. For k = 3 these are the JOB header
      // and payload, 8 + 4 = 12 bytes.
      std::size_t kept = 0;
      for (std::size_t i = 0; i + 1 < k; ++i) kept += clean.calls[i].data.size();
      // A short write delivers all but the last byte of its data. With k = 3 the 8-byte DVMD
      // header gives 7 bytes, so 19 are kept.
      if (shortened) kept += clean.calls[k - 1].data.size() - 1;
      EXPECT_EQ(spooler.stream, Bytes(full.begin(), full.begin() + kept));

      // The step that made the call fails with its own line.
      std::size_t failing = 0;
      while (reference.steps[failing].progress < k) ++failing;
      // The failing step is the first whose progress reaches k. For k = 7, CHR_StartPage ended at
      // 6 and the first CHR_WritePrinter at 8, so the latter made the call.
      const std::string name = reference.steps[failing].name;
      // CHR_EndDoc reports success even when its own record cannot be written; the other steps
      // return 0, which for CHR_StartDoc stands for a null handle.
      EXPECT_EQ(script.steps[failing].result, name == "CHR_EndDoc" ? 1 : 0) << name;
      EXPECT_TRUE(capture.Has("OutputHeader: WriteOutPrinter fail\n"));
      EXPECT_TRUE(capture.Has(name + ": OutputHeader fail\n")) << capture.Text();
      // A started document still ends with success, and without CDNE.
      if (name != "CHR_StartDoc") {
        EXPECT_EQ(script.steps.back().result, 1);
        // When the failing call belongs to CHR_EndDoc itself, the abort flag was not yet set on
        // entry, so the line about it is not expected.
        if (name != "CHR_EndDoc") {
          EXPECT_TRUE(capture.Has("CHR_EndDoc(RENDER): CHR_DEVICE_ABORT flag is set\n"));
        }
      }
    }
  }
}

// Null and damaged handles get different answers: null returns 1, as if the call had worked, while
// a handle with a bad signature returns 0. Neither may reach the spooler.
TEST(ColorpipeRender, InvalidHandles) {
  FakeSpooler spooler;
  QUINCEDEVMODE dm = DefaultSettings();
  CHRDATA* live = colorpipe::ChrStartDoc(spooler, &dm, kPrinterA);
  ASSERT_NE(live, nullptr);
  CHRDATA broken = *live;  // a copy whose last signature is gone
  broken.dwSignature2 = 0;
  // Drops the writes made by ChrStartDoc, so that the emptiness check at the end covers just the
  // calls with invalid handles.
  spooler.calls.clear();

  Bytes bits = BandBits(4, 0, 1);
  const ChrBandRect rect{0, 0, 4, 1};
  using Call = int (*)(FakeSpooler&, void*, const ChrBandRect*, Bytes&);
  //  entry point   call
  const std::pair<const char*, Call> cases[] = {
      {"CHR_StartPage",
       [](FakeSpooler& s, void* h, const ChrBandRect*, Bytes&) { return colorpipe::ChrStartPage(s, h); }},
      {"CHR_WritePrinter",
       [](FakeSpooler& s, void* h, const ChrBandRect* r, Bytes& b) {
         return colorpipe::ChrWritePrinter(s, h, r, b.data(), static_cast<std::uint32_t>(b.size()));
       }},
      {"CHR_EndPage", [](FakeSpooler& s, void* h, const ChrBandRect*, Bytes&) { return colorpipe::ChrEndPage(s, h); }},
      {"CHR_EndDoc", [](FakeSpooler& s, void* h, const ChrBandRect*, Bytes&) { return colorpipe::ChrEndDoc(s, h); }},
      {"CHR_ResetPDEV",
       [](FakeSpooler& s, void* h, const ChrBandRect*, Bytes&) {
         // The settings are valid and built here because the shared Call signature has no place
         // for them; the handle is the one thing wrong with the call.
         QUINCEDEVMODE d = DefaultSettings();
         return colorpipe::ChrResetPDEV(s, h, &d, kPrinterA);
       }},
  };
  for (const auto& [entry, call] : cases) {
    const std::string name = entry;
    const std::vector<std::string> lines = {"ValidateCHRDATA: Invalid CHRDATA\n", name + ": lpChrData invalid\n"};
    {
      DebugCapture capture;
      EXPECT_EQ(call(spooler, nullptr, &rect, bits), 1) << name;
      // ResetPDEV comes before the document starts in the monitor: silent.
      EXPECT_EQ(capture.Lines(), name == "CHR_ResetPDEV" ? std::vector<std::string>{} : lines) << name;
    }
    {
      DebugCapture capture;
      // Unlike null, a damaged handle makes CHR_ResetPDEV print both lines as well.
      EXPECT_EQ(call(spooler, &broken, &rect, bits), 0) << name;
      EXPECT_EQ(capture.Lines(), lines) << name;
    }
  }
  EXPECT_TRUE(spooler.calls.empty());
  // The genuine handle must still end normally after its damaged copy was refused by each entry
  // point, CHR_EndDoc included.
  EXPECT_EQ(colorpipe::ChrEndDoc(spooler, live), 1);
}

// Page calls out of order return 0 but do not abort the job, so the document can still be finished
// properly.
TEST(ColorpipeRender, PageStates) {
  FakeSpooler spooler;
  QUINCEDEVMODE dm = DefaultSettings();
  CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &dm, kPrinterA);
  ASSERT_NE(chr, nullptr);
  {
    DebugCapture capture;
    EXPECT_EQ(colorpipe::ChrEndPage(spooler, chr), 0);  // no page open: silent
    EXPECT_TRUE(capture.Lines().empty()) << capture.Text();
  }
  ASSERT_EQ(colorpipe::ChrStartPage(spooler, chr), 1);
  {
    DebugCapture capture;
    EXPECT_EQ(colorpipe::ChrStartPage(spooler, chr), 0);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{"CHR_StartPage: Can not StartPage twice\n"});
  }
  // A second StartPage is a refused call and not a device failure. If it set the abort flag, the
  // EndDoc below would leave out ENPG and CDNE.
  EXPECT_EQ(chr->dwFlags & chr::CHR_DEVICE_ABORT, 0u);
  // The page is still open: EndDoc ends it before ending the document.
  EXPECT_EQ(colorpipe::ChrEndDoc(spooler, chr), 1);
  // One STPG shows that the refused second start wrote nothing, and ENPG before CDNE comes from
  // EndDoc closing the open page.
  EXPECT_EQ(Tags(spooler.stream), (std::vector<std::string>{"JOB", "DVMD", "CDTS", "STPG", "ENPG", "CDNE"}));
}

TEST(ColorpipeRender, EndDocWithoutTheDocumentFlagKeepsTheHandle) {
  FakeSpooler spooler;
  QUINCEDEVMODE dm = DefaultSettings();
  CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &dm, kPrinterA);
  ASSERT_NE(chr, nullptr);
  // Clears the flag by hand to reach the refusal, which must leave the handle allocated so that
  // the caller can still use it.
  chr->dwFlags &= ~chr::CHR_INDOC;
  {
    DebugCapture capture;
    EXPECT_EQ(colorpipe::ChrEndDoc(spooler, chr), 0);
    EXPECT_TRUE(capture.Has("CHR_EndDoc: Not seen the CHR_INDOC flag\n"));
  }
  EXPECT_EQ(chr->dwSignature1, chr::kSignatureFirst);  // still alive
  // Putting the flag back lets the same handle end the document, so the test does not leave it
  // behind.
  chr->dwFlags |= chr::CHR_INDOC;
  EXPECT_EQ(colorpipe::ChrEndDoc(spooler, chr), 1);
}

// langmon sets the abort flag in the handle itself when the port fails, and
// the band-failed flag stops bands while pages go on.
TEST(ColorpipeRender, FlagsSetFromOutsideStopOutput) {
  FakeSpooler spooler;
  QUINCEDEVMODE dm = DefaultSettings();
  Bytes bits = BandBits(4, 0, 2);
  const ChrBandRect rect{0, 0, 4, 2};

  CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &dm, kPrinterA);
  ASSERT_EQ(colorpipe::ChrStartPage(spooler, chr), 1);
  // This flag blocks bands silently: the write returns 0 without a debug line, while ending this
  // page and starting the next still return 1.
  chr->dwFlags |= chr::CHR_BAND_FAILED;
  {
    DebugCapture capture;
    EXPECT_EQ(colorpipe::ChrWritePrinter(spooler, chr, &rect, bits.data(), bits.size()), 0);
    EXPECT_TRUE(capture.Lines().empty());
  }
  EXPECT_EQ(colorpipe::ChrEndPage(spooler, chr), 1);
  EXPECT_EQ(colorpipe::ChrStartPage(spooler, chr), 1);
  // Swaps one flag for the other while a page is open, so the lines that follow can come from the
  // abort flag alone.
  chr->dwFlags = (chr->dwFlags & ~chr::CHR_BAND_FAILED) | chr::CHR_DEVICE_ABORT;
  // Taken after the second StartPage. The same count at the end proves that EndDoc wrote neither
  // ENPG for the open page nor CDNE.
  const std::size_t before = spooler.calls.size();
  {
    DebugCapture capture;
    EXPECT_EQ(colorpipe::ChrWritePrinter(spooler, chr, &rect, bits.data(), bits.size()), 0);
    EXPECT_EQ(colorpipe::ChrEndPage(spooler, chr), 0);
    EXPECT_EQ(colorpipe::ChrStartPage(spooler, chr), 0);
    EXPECT_EQ(colorpipe::ChrResetPDEV(spooler, chr, &dm, kPrinterA), 0);
    EXPECT_EQ(colorpipe::ChrEndDoc(spooler, chr), 1);
    EXPECT_EQ(capture.Lines(), (std::vector<std::string>{"CHR_WritePrinter: CHR_DEVICE_ABORT flag is set\n",
                                                         "CHR_EndPage(RENDER): CHR_DEVICE_ABORT flag is set\n",
                                                         "CHR_StartPage: CHR_DEVICE_ABORT flag is set\n",
                                                         "CHR_ResetPDEV: CHR_DEVICE_ABORT flag is set\n",
                                                         "CHR_EndDoc(RENDER): CHR_DEVICE_ABORT flag is set\n"}));
  }
  EXPECT_EQ(spooler.calls.size(), before);
}

TEST(ColorpipeRender, MalformedBandsAbortTheJob) {
  // A row is 3 bytes a pixel rounded up to a multiple of 4: 5 x 3 = 15 becomes 16. Four such rows
  // make the 64 bytes of a correct band.
  const std::int32_t w = 5;  // 16-byte rows
  const std::uint32_t band = 16 * 4;
  struct Case {
    const char* what;
    ChrBandRect rect;
    bool null_rect, null_bits;
    std::uint32_t count;
    std::string line;
  };
  // In the inverted and negative cases the expected and actual lengths are both 0 and the band is
  // still refused, so equal lengths are not enough. In the wrapping case a row is 0x15555556 x 3 =
  // 0x40000002, rounded to 0x40000004; times 0x40000000 rows, the low 32 bits are 0 and would
  // match the count.
  const Case cases[] = {
      // what               rectangle                      null rect  null bits  count
      //   line
      {"one row short",     {0, 0, w, 4},                   false,     false,     band - 16,
       "CHR_WritePrinter: Bitmap size error, expected len 64, actual len 48\n"},
      {"one byte long",     {0, 0, w, 4},                   false,     false,     band + 1,
       "CHR_WritePrinter: Bitmap size error, expected len 64, actual len 65\n"},
      {"inverted rows",     {0, 4, w, 0},                   false,     false,     0,
       "CHR_WritePrinter: Bitmap size error, expected len 0, actual len 0\n"},
      {"negative width",    {0, 0, -5, 4},                  false,     false,     0,
       "CHR_WritePrinter: Bitmap size error, expected len 0, actual len 0\n"},
      // Row bytes x rows of this one is 0 in 32 bits: still refused.
      {"wrapping product",  {0, 0, 0x15555556, 0x40000000}, false,     false,     0,
       "CHR_WritePrinter: Bitmap size error, expected len 4294967295, actual len 0\n"},
      {"no rectangle",      {0, 0, w, 4},                   true,      false,     band,
       "CHR_WritePrinter: lpBandRect is NULL\n"},
      {"no bits",           {0, 0, w, 4},                   false,     true,      band,
       "CHR_WritePrinter: lpBandBmp is NULL\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSpooler spooler;
    QUINCEDEVMODE dm = DefaultSettings();
    CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &dm, kPrinterA);
    ASSERT_EQ(colorpipe::ChrStartPage(spooler, chr), 1);
    // One byte more than a correct band, so the "one byte long" case describes memory that exists.
    Bytes bits(band + 1, 0x80);
    DebugCapture capture;
    EXPECT_EQ(colorpipe::ChrWritePrinter(spooler, chr, c.null_rect ? nullptr : &c.rect,
                                         c.null_bits ? nullptr : bits.data(), c.count),
              0);
    EXPECT_TRUE(capture.Has(c.line)) << capture.Text();
    EXPECT_NE(chr->dwFlags & chr::CHR_DEVICE_ABORT, 0u);
    EXPECT_EQ(colorpipe::ChrEndDoc(spooler, chr), 1);
    // The page was open, but the aborted job gets no MIDB, ENPG or CDNE.
    EXPECT_EQ(Tags(spooler.stream), (std::vector<std::string>{"JOB", "DVMD", "CDTS", "STPG"}));
  }
}

TEST(ColorpipeRender, AllocationFailures) {
  QUINCEDEVMODE dm = DefaultSettings();
  // The handle, its settings copy, its band record: each failure fails the start.
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE("small allocation " + std::to_string(n));
    FakeSpooler spooler;
    DebugCapture capture;
    // Makes the n-th small allocation from here on fail; the call with 0 afterwards ends the
    // injection.
    mem::FailNth(mem::Kind::kSmall, n);
    EXPECT_EQ(colorpipe::ChrStartDoc(spooler, &dm, kPrinterA), nullptr);
    mem::FailNth(mem::Kind::kSmall, 0);
    // The lines are the same whichever of the three allocations fails, and no record may have been
    // written by then.
    EXPECT_EQ(capture.Lines(),
              (std::vector<std::string>{"CreateCHRDATA: SMALL_MALLOC fail\n", "CHR_StartDoc: CreateCHRDATA fail\n"}));
    EXPECT_TRUE(spooler.calls.empty());
  }

  // The band record (large block) and the landscape row buffer (small block)
  // fail the band and end the job without further records.
  struct Case {
    const char* what;
    bool landscape;
    mem::Kind kind;
    std::string line;
  };
  const Case cases[] = {
      {"band record", false, mem::Kind::kBig, "CreateCHRDATA: BIG_MALLOC fail\n"},
      {"landscape row buffer", true, mem::Kind::kSmall, "LandscapeShift, SMALL_MALLOC fail\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeSpooler spooler;
    QUINCEDEVMODE settings = c.landscape ? LandscapeSettings() : DefaultSettings();
    CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &settings, kPrinterA);
    ASSERT_EQ(colorpipe::ChrStartPage(spooler, chr), 1);
    Bytes bits = BandBits(kWidth, 0, 4);
    const ChrBandRect rect{0, 0, kWidth, 4};
    DebugCapture capture;
    // Armed after StartDoc and StartPage, so that 1 means the first allocation of that kind made
    // by the band itself.
    mem::FailNth(c.kind, 1);
    EXPECT_EQ(colorpipe::ChrWritePrinter(spooler, chr, &rect, bits.data(), bits.size()), 0);
    mem::FailNth(c.kind, 0);
    EXPECT_EQ(capture.Lines(), std::vector<std::string>{c.line});
    EXPECT_NE(chr->dwFlags & chr::CHR_DEVICE_ABORT, 0u);
    EXPECT_EQ(colorpipe::ChrEndDoc(spooler, chr), 1);
    EXPECT_EQ(Tags(spooler.stream), (std::vector<std::string>{"JOB", "DVMD", "CDTS", "STPG"}));
  }
}

// The record buffer is kept in the handle from band to band and replaced when a band needs more
// room.
TEST(ColorpipeRender, BandRecordBufferGrowsOnlyForLargerBands) {
  FakeSpooler spooler;
  QUINCEDEVMODE dm = DefaultSettings();
  CHRDATA* chr = colorpipe::ChrStartDoc(spooler, &dm, kPrinterA);
  ASSERT_EQ(colorpipe::ChrStartPage(spooler, chr), 1);
  // Nothing is reserved at the start; the first band allocates the buffer.
  EXPECT_EQ(chr->dwBandRecordSize, 0u);
  // rows of a band  capacity afterwards (R = 600 x rows)
  const struct {
    std::int32_t rows;
    std::uint32_t capacity;
  } steps[] = {{4, 2463}, {2, 2463}, {8, 4887}};
  // The capacity exceeds the raw bits: 4 rows are 2400 bytes and get 2463, 8 rows are 4800 and get
  // 4887. The 2-row band between them needs less and must leave 2463 unchanged.
  for (const auto& s : steps) {
    Bytes bits = BandBits(kWidth, 0, s.rows);
    const ChrBandRect rect{0, 0, kWidth, s.rows};
    ASSERT_EQ(colorpipe::ChrWritePrinter(spooler, chr, &rect, bits.data(), bits.size()), 1);
    EXPECT_EQ(chr->dwBandRecordSize, s.capacity) << s.rows << " rows";
  }
  EXPECT_EQ(colorpipe::ChrEndDoc(spooler, chr), 1);
}

TEST(ColorpipeRender, LandscapeShiftOfOneRow) {
  // row bytes  shift  expected row (of 0,1,2,...)
  const struct {
    std::size_t row;
    std::uint64_t shift;
    Bytes expected;
  } cases[] = {
      {8, 3, {3, 4, 5, 6, 7, 0xFF, 0xFF, 0xFF}},
      {8, 8, Bytes(8, 0xFF)},
      {8, 435, Bytes(8, 0xFF)},  // a row shorter than the shift becomes white
  };
  for (const auto& c : cases) {
    Bytes row(c.row);
    // Numbering the bytes by position makes the result show where each came from: after a shift of
    // 3, byte 0 holds 3 and the three freed bytes at the end are 0xFF.
    for (std::size_t i = 0; i < row.size(); ++i) row[i] = static_cast<std::uint8_t>(i);
    // The scratch buffer is as long as the row. With a shift of 435 on 8 bytes, row length minus
    // shift would be negative, so this case must not be used as a copy length.
    Bytes scratch(c.row);
    colorpipe::ShiftRowLeft(row.data(), row.size(), c.shift, scratch.data());
    EXPECT_EQ(row, c.expected) << "shift " << c.shift;
  }
}

}  // namespace
