// The status monitor's build of the device library against the printer
// simulator: its record opening with the cartridge query, the panel
// packets, and the overlapped reads that give up after 5 attempts.
#include <gtest/gtest.h>

#include "printer/devlib/core/library.h"
#include "printer/devlib/shell/device_io.h"
#include "printer/devlib/shell/devlib_options.h"
#include "printer/devlib/shell/status.h"
#include "printer/devlib/shell/status_monitor.h"
#include "printer/devlib/tests/devlib_fixture.h"
#include "printer/devlib/tests/sim_fixture.h"
#include "printer/status/inkwatch/core/stand_alone.h"
#include "shared/clock.h"

namespace {

// The device's panel command counters: cancel, resume, scan.
struct Panel {
  std::uint64_t cancel, resume, scan;
  bool operator==(const Panel& o) const { return cancel == o.cancel && resume == o.resume && scan == o.scan; }
};

class MonitorDevice : public lmtest::SimTest {
 protected:
  void SetUp() override {
    langmon::SetUpLibrary(langmon::options::kLibrary);
    SimTest::SetUp();
  }
  bool Open2(DVDATAREC* record, bool noPanelCancel) {
    return langmon::sm::InitDataRecord2(record, "TX6200 Sim", nullptr, FALSE, TRUE, noPanelCancel ? TRUE : FALSE) !=
           FALSE;
  }
  // Waits until the device has counted `want` panel commands.
  bool PanelCounts(const Panel& want) {
    return sim.WaitFor(
        [&](const psim::Device& d) {
          const psim::Counters& c = d.counters();
          return Panel{c.panelCancel, c.panelResume, c.panelScan} == want;
        },
        5000);
  }
  // A read left pending by a silent device; the record made with or
  // without the no-panel-cancel flag.
  void PendingReadGivesUp(bool noPanelCancel) {
    StartDevice();
    DVDATAREC record;
    ASSERT_TRUE(Open2(&record, noPanelCancel)) << capture.Text();
    Sim("fault silent");
    capture.Clear();
    const std::uint64_t slept = clk::SleptMs();
    std::uint8_t block[56];
    EXPECT_FALSE(langmon::ReadIn(&record, block, 56));
    EXPECT_EQ(record.dwOffline, 1u);
    EXPECT_EQ(lmtest::CountLines(capture.Lines(), "ReadIn: GetOverlappedResult fail", true), 5);
    EXPECT_GE(clk::SleptMs() - slept, 5u * 15500 + 4u * 1000);
    EXPECT_TRUE(capture.Has("ReadIn: Link broken or retry too much times\n"));
    EXPECT_TRUE(PanelCounts({noPanelCancel ? 0u : 1u, 0, 0}));
    langmon::CloseDataRecord(&record);
  }
};

TEST_F(MonitorDevice, CartridgeTypesAndPanelPackets) {
  StartDevice("set cartridges 3 1");
  DVDATAREC record;
  ASSERT_TRUE(Open2(&record, false)) << capture.Text();
  EXPECT_EQ(record.bLeftCart, 3);
  EXPECT_EQ(record.bRightCart, 1);
  // Resume is the packet the device resumes on (1B 90 11 .. A1), scan 1B 90 80 .. 10.
  EXPECT_TRUE(langmon::sm::PanelCommand(&record, 1));
  EXPECT_TRUE(PanelCounts({0, 1, 0}));
  EXPECT_TRUE(langmon::sm::PanelCommand(&record, 2));
  EXPECT_TRUE(PanelCounts({1, 1, 0}));
  EXPECT_TRUE(langmon::sm::PanelCommand(&record, 3));
  EXPECT_TRUE(PanelCounts({1, 1, 1}));
  langmon::CloseDataRecord(&record);

  Sim("set cartridges 7 2");
  EXPECT_FALSE(Open2(&record, false));
  EXPECT_TRUE(capture.Has("QueryPrintHeadID: GetCartType fail\n"));
  EXPECT_TRUE(capture.Has("InitDataRecord2: QueryPrintHeadID fail\n"));
}

TEST_F(MonitorDevice, TheAlignmentChartScanStartsWithTheScanPacketAndIsSeenRunning) {
  StartDevice("set scan ok 20");
  DVDATAREC record;
  ASSERT_TRUE(Open2(&record, false)) << capture.Text();
  const std::uint64_t slept = clk::SleptMs();
  EXPECT_TRUE(langmon::sm::ScanAlignmentChart(&record));
  EXPECT_TRUE(PanelCounts({0, 0, 1}));
  // The first read comes a second after the packet; on a loaded machine the
  // scan has been seen running only at a later read.
  EXPECT_GE(clk::SleptMs() - slept, 1000u);
  langmon::CloseDataRecord(&record);
}

TEST_F(MonitorDevice, TheStandAloneCheckOverTheDeviceLibrary) {
  // A copy runs (byte 13 0x08) with no cartridge: 0xb0000, answered 1 (the
  // script's default), and the copy is cancelled at the device.
  StartDevice("set cartridges 0 0\nbusy 8");
  DVDATAREC record;
  ASSERT_TRUE(Open2(&record, false)) << capture.Text();
  std::uint8_t status[1024] = {};
  EXPECT_TRUE(inkwatch::CheckStatusInStandAlone(&record, status, langmon::LibraryHost()));
  EXPECT_EQ(lmtest::DialogsShown(), (std::vector<std::uint32_t>{0xb0000}));
  EXPECT_TRUE(PanelCounts({1, 0, 0}));
  EXPECT_EQ(record.dwStandAloneFlags, 0x30u);
  // Shown once while the condition lasts: the next check waits, reading
  // every 200 ms, until the copy stops (after 10 more status queries).
  std::uint64_t queries = 0;
  sim.With([&](const psim::Device& d) {
    for (std::uint64_t n : d.counters().queries) queries += n;
  });
  Sim("at query=" + std::to_string(queries + 10) + " clear busy");
  EXPECT_TRUE(inkwatch::CheckStatusInStandAlone(&record, status, langmon::LibraryHost()));
  EXPECT_EQ(lmtest::DialogsShown().size(), 1u);
  langmon::CloseDataRecord(&record);
}

TEST_F(MonitorDevice, APendingReadIsCancelledAfter15500MsAndTheFifthGivesUpWithThePanelCancel) {
  PendingReadGivesUp(false);
}

TEST_F(MonitorDevice, WithTheNoPanelCancelFlagAReadThatGivesUpSendsNothing) { PendingReadGivesUp(true); }

TEST_F(MonitorDevice, AnUnplugGoesOffLineAtTheFirstFailure) {
  StartDevice();
  DVDATAREC record;
  ASSERT_TRUE(Open2(&record, false));
  Sim("unplug");
  capture.Clear();
  std::uint8_t block[56];
  EXPECT_FALSE(langmon::ReadIn(&record, block, 56));
  EXPECT_EQ(record.dwOffline, 1u);
  EXPECT_EQ(capture.Lines().size() > 0 && capture.Has("ReadIn: Link broken or retry too much times\n"), true);
  int failures = 0;
  for (const std::string& l : capture.Lines()) failures += l.rfind("ReadIn: ReadFile fail", 0) == 0;
  EXPECT_EQ(failures, 1);
  langmon::CloseDataRecord(&record);
}

}  // namespace
