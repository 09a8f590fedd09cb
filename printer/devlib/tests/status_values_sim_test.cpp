// Alignment values and dot counters between the simulated device, the
// record and the printer data: the job start in both homes of the values,
// the alignment dialog's functions, and the registry values that follow
// the status replies.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "printer/devlib/core/msg_dialogs.h"
#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/registry.h"
#include "printer/devlib/shell/status.h"
#include "printer/devlib/tests/sim_fixture.h"
#include "shared/cport.h"

namespace {

using lmtest::kPrinter;

// A value that is missing or not four bytes long comes back as 0xFFFFFFFF, which none of the tests
// expects, so such a value fails the comparison instead of passing as 0.
DWORD PrinterDword(const wchar_t* name) {
  DWORD type = 0;
  std::vector<std::uint8_t> data;
  if (!spooladmin::GetPrinterData(kPrinter, name, &type, &data) || data.size() != 4) return 0xFFFFFFFF;
  DWORD v;
  std::memcpy(&v, data.data(), 4);
  return v;
}

// The bytes come in the record's own order, B before A, so the expected lists must be written that
// way too.
std::vector<std::uint8_t> Align(const DVDATAREC& r) { return std::vector<std::uint8_t>(r.bAlign, r.bAlign + 4); }

class ValuesSim : public lmtest::SimTest {};

// A port with no open handle, just enough for the record code to look at. The flags decide the
// route: PH_WRITE2PRN sends the values to the printer data, 0 leaves the record on the device
// path.
class PortObject : public CPort {
 public:
  explicit PortObject(std::uint32_t flags) {
    dwSignature = cport::kSignature;
    std::memset(&monitor, 0, sizeof monitor);
    hPort = INVALID_HANDLE_VALUE;
    dwFlags = flags;
  }
};

TEST_F(ValuesSim, JobStartTakesTheAlignmentFromItsHome) {
  StartDevice("set alignment 5 6 20 3\nset cartridges 4 5");
  DVDATAREC record;
  ASSERT_TRUE(Open(&record));
  ASSERT_EQ(record.wModel, 0x40);
  // With the device as home, the job start reads its values into the record and copies them to the
  // printer data, where A and B are stored under their own names. Right cartridge code 5 decodes
  // to type 2.
  ASSERT_TRUE(langmon::QVP_StartJob(&record));
  EXPECT_EQ(Align(record), (std::vector<std::uint8_t>{6, 5, 20, 3})) << "B, A, C, D";
  EXPECT_EQ(record.bRightCart, 2);
  EXPECT_EQ(PrinterDword(L"ALIGN_A"), 5u);
  EXPECT_EQ(PrinterDword(L"ALIGN_B"), 6u);
  EXPECT_EQ(PrinterDword(L"ALIGN_C"), 20u);
  EXPECT_EQ(PrinterDword(L"ALIGN_D"), 3u);
  langmon::CloseDataRecord(&record);

  // Write2Prn: model word 0, the printer data's values (missing: defaults).
  ASSERT_TRUE(spooladmin::SetPrinterDword(kPrinter, L"ALIGN_A", 3));
  ASSERT_TRUE(spooladmin::SetPrinterDword(kPrinter, L"ALIGN_C", 30));
  ASSERT_TRUE(spooladmin::SetPrinterDword(kPrinter, L"ALIGN_D", 12));
  PortObject file(cport::PH_WRITE2PRN);
  // The record is used a second time, so what the first job left in it is wiped before
  // InitDataRecord fills it.
  std::memset(&record, 0, sizeof record);
  ASSERT_TRUE(langmon::InitDataRecord(&record, kPrinter, &file));
  // The bytes received so far are noted before the job start. The same number afterwards shows
  // that this route sends nothing to the device, which is still running.
  const std::uint64_t received = [&] {
    std::uint64_t n = 0;
    sim.With([&](const psim::Device& d) { n = d.counters().received; });
    return n;
  }();
  ASSERT_TRUE(langmon::QVP_StartJob(&record));
  EXPECT_EQ(Align(record), (std::vector<std::uint8_t>{6, 3, 30, 12}));
  EXPECT_TRUE(capture.Has("QVP_StartJob: PT_PRNFILE flag found\n"));
  sim.With([&](const psim::Device& d) { EXPECT_EQ(d.counters().received, received); });

  // The alignment dialog's functions on the same record: D 16 stored as 15.
  ASSERT_TRUE(langmon::SetAlignment(&record, {9, 10, 11, 16}));
  EXPECT_EQ(PrinterDword(L"ALIGN_D"), 15u);
  dvrec::AlignValues v = {};
  ASSERT_TRUE(langmon::QueryAlignment(&record, &v));
  EXPECT_TRUE(v.a == 9 && v.b == 10 && v.c == 11 && v.d == 15);
  langmon::CloseDataRecord(&record);
}

TEST_F(ValuesSim, AlignmentWithTheDevice) {
  StartDevice();
  DVDATAREC record;
  ASSERT_TRUE(Open(&record));
  ASSERT_TRUE(langmon::SetAlignment(&record, {4, 12, 25, 2}));
  dvrec::AlignValues v = {};
  ASSERT_TRUE(langmon::QueryAlignment(&record, &v));
  EXPECT_TRUE(v.a == 4 && v.b == 12 && v.c == 25 && v.d == 2);
  sim.With([](const psim::Device& d) {
    // The form follows the right cartridge: the simulator's starting code 2, type 4, gives '5',
    // while code 6 further down gives '4'.
    EXPECT_EQ(d.alignment().form, '5');
    EXPECT_EQ(d.counters().alignmentPackets, 1u);
  });
  // A cartridge of an unknown kind (type 10): refused, nothing sent.
  Sim("set cartridges 4 9");
  // The right cartridge's code 9 has no type and becomes 10. The record takes over that 10
  // although the call fails.
  EXPECT_FALSE(langmon::MFP_SetAlignment(&record, {8, 8, 16, 8}));
  EXPECT_EQ(record.bRightCart, 10);
  // Reset after a new cartridge: the device's bytes in the photo form.
  Sim("set cartridges 4 6");
  ASSERT_TRUE(langmon::ResetAlignment(&record));
  // The simulator takes the packet in its own time, so the test waits before it looks at the form.
  // The count of 2 is the first set and this reset; the refused set adds none.
  ASSERT_TRUE(sim.WaitFor([](const psim::Device& d) { return d.counters().alignmentPackets == 2; }, 5000));
  sim.With([&](const psim::Device& d) { EXPECT_EQ(d.alignment().form, '4'); });
  langmon::CloseDataRecord(&record);
}

TEST_F(ValuesSim, RegistryValuesFollowTheStatus) {
  StartDevice("set cartridges 3 5");
  // 0x1F sets five skip bits. The first reply reports neither ink low, so the mask must come back
  // as 0.
  const DWORD skip = 0x1F;
  ASSERT_TRUE(langmon::SetRegData(langmon::reg::kStatus, langmon::reg::kSkipDialog, REG_DWORD, &skip, 4));
  DVDATAREC record;
  ASSERT_TRUE(Open(&record));
  std::uint8_t s[56];
  BOOL handled = FALSE;
  ASSERT_TRUE(langmon::GetStatus(&record, s, sizeof s, &handled));
  BYTE left = 0, right = 0;
  DWORD mask = 0;
  EXPECT_TRUE(langmon::GetRegData(langmon::reg::kStatus, langmon::reg::kLHeadIDType, &left, 1));
  EXPECT_TRUE(langmon::GetRegData(langmon::reg::kStatus, langmon::reg::kRHeadIDType, &right, 1));
  EXPECT_TRUE(langmon::GetRegData(langmon::reg::kStatus, langmon::reg::kSkipDialog, &mask, 4));
  EXPECT_EQ(left, 3);
  EXPECT_EQ(right, 2);
  EXPECT_EQ(mask, 0u);

  // Not while the cover is open.
  ASSERT_TRUE(langmon::SetRegData(langmon::reg::kStatus, langmon::reg::kSkipDialog, REG_DWORD, &skip, 4));
  Sim("cover-open");
  std::uint8_t block[56];
  // Takes the cover's alert off the pipe, so that GetStatus below goes straight to a reply with
  // the cover bit set.
  ASSERT_TRUE(langmon::ReadIn(&record, block, 56));
  // With the cover closed, this pair would store left type 5 and clear the mask. The old type 3
  // and the full 0x1F show that neither value was written.
  Sim("set cartridges 4 2");
  ASSERT_TRUE(langmon::GetStatus(&record, s, sizeof s, &handled));
  EXPECT_EQ(s[8] & 0x02, 0x02);
  EXPECT_TRUE(langmon::GetRegData(langmon::reg::kStatus, langmon::reg::kLHeadIDType, &left, 1));
  EXPECT_TRUE(langmon::GetRegData(langmon::reg::kStatus, langmon::reg::kSkipDialog, &mask, 4));
  EXPECT_EQ(left, 3);
  EXPECT_EQ(mask, skip);

  // The dot counters, capped by the cartridges, into the printer data.
  Sim("clear all\nset counters 1 2 3 4 5 6 7");
  PortObject port(0);
  record.pPort = &port;
  // The types are set by hand, so the limits on the counters don't depend on the cartridges that
  // the last status reply named.
  record.bLeftCart = 3;
  record.bRightCart = 1;
  EXPECT_TRUE(langmon::UpdateDotCountToReg(&record));
  // The port is a local of this test, so it is taken off the record before the close.
  record.pPort = nullptr;
  langmon::CloseDataRecord(&record);
  const std::vector<DWORD> totals = {PrinterDword(L"DCOUNT_C"), PrinterDword(L"DCOUNT_M"), PrinterDword(L"DCOUNT_Y"),
                                     PrinterDword(L"DCOUNT_K"), PrinterDword(L"DCOUNT_dc"), PrinterDword(L"DCOUNT_dm")};
  // The first three counters come in the order Y, M, C, so 1 2 3 reads back as C 3, M 2, Y 1. K
  // takes the 4, dc the 7 and dm the 6; the 5 appears in none of these six values.
  EXPECT_EQ(totals, (std::vector<DWORD>{3, 2, 1, 4, 7, 6}));
}

}  // namespace
