// The status monitor runs for days: a stand-alone check, and the cycle's
// reaction to its status, hold no more memory after a thousand checks than
// after the first few, with the dialogs it meets when no window is wired in.
#include <gtest/gtest.h>

#include "platform/testsupport/counted_heap.h"
#include "printer/devlib/core/library.h"
#include "printer/devlib/core/msg_dialogs.h"
#include "printer/status/inkwatch/core/stand_alone.h"
#include "printer/status/inkwatch/core/status_events.h"
#include "printer/status/inkwatch/tests/printer_fake.h"
#include "shared/clock.h"
#include "shared/page_info.h"

namespace {

using iwtest::Reply;

constexpr std::uint8_t kWorking = 0x08;   // byte 13: a copy runs
constexpr std::uint8_t kBoth = 0x42;      // byte 11: both cartridges
constexpr std::uint8_t kBothLow = 0x14;   // byte 12
constexpr std::uint8_t kCardGone = 0x08;  // byte 20
constexpr std::uint32_t kCardGoneShown = 0x20000;

class NoServices : public inkwatch::CycleServices {
 public:
  void AttachJobData(DVDATAREC* record) override { record->pPageInfo = &jobData_; }
  void ReleaseJobData(DVDATAREC* record) override { record->pPageInfo = nullptr; }
  bool SetupRunning() override { return false; }
  int AlignHeadJob(DVDATAREC*) override { return 1; }
  int CleanNozzleJob(DVDATAREC*) override { return 1; }
  void MaintenanceWizard(DVDATAREC*) override {}
  void AlignThroughLangmon(DVDATAREC*) override {}

 private:
  PageInfo jobData_ = {};
};

// One check as the monitor makes it on a fresh record: both inks run low
// during a copy (the warning is shown, answered and closed, the copy is
// cancelled), then the cycle's card-removed message, shown and answered.
void OneCheck() {
  DVDATAREC record = {};
  record.wTransport = dvrec::PT_DEVICE;
  record.wModel = 0x40;
  record.dwCaps[2] = 1;
  PageInfo info = {};
  record.pPageInfo = &info;
  iwtest::PrinterFake printer;
  printer.statuses = {Reply(0x00, 0, kBoth, kBothLow, kWorking)};
  std::uint8_t status[1024] = {};
  ASSERT_TRUE(inkwatch::CheckStatusInStandAlone(&record, status, printer));
  ASSERT_EQ(printer.Count(iwtest::kCancel), 1);
  NoServices services;
  inkwatch::CycleDialog open;
  status[8] = 0;
  status[13] = 0;
  status[20] = kCardGone;
  inkwatch::ReactToStatus(&record, status, &open, printer, services);
  ASSERT_EQ(record.dwStandAloneFlags & kCardGoneShown, kCardGoneShown);
  inkwatch::CloseCycleDialog(&open, &record, services);
}

TEST(CheckMemory, ChecksHoldNothingMoreOnceWarm) {
  clk::UseVirtualTime(true);
  langmon::SetUpLibrary(langmon::kStatusMonitorLibrary);
  langmon::msgdlg::ClearScript();
  langmon::msgdlg::InstallWindows(nullptr);
  for (int i = 0; i < 10; ++i) ASSERT_NO_FATAL_FAILURE(OneCheck());
  const long long warm = testsupport::HeapBytesInUse();
  ASSERT_GT(warm, 0) << "the program's heap is not counted";
  for (int i = 0; i < 1000; ++i) ASSERT_NO_FATAL_FAILURE(OneCheck());
  EXPECT_EQ(testsupport::HeapBytesInUse() - warm, 0) << "bytes held after 1000 more checks";
  langmon::SetUpLibrary(langmon::kMonitorLibrary);
  clk::UseVirtualTime(false);
}

}  // namespace
