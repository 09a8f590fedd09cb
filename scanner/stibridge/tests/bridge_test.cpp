// The ASPI bridge over the scripted still-image devices: support info and
// targets, the three requests, automatic sense, completion, the control
// word's mutex and close policies, and the raw transfers.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/stifake/core/fake_sti.h"
#include "scanner/stibridge/core/bridge.h"
#include "scanner/stibridge/tests/fake_platform.h"

namespace stibridge_test {
namespace {

using stibridge::Bridge;
using stifake::FakeSti;

// Runs the bridge in process over scripted devices and a platform that keeps mutexes and events in
// memory. A test scripts the devices, lists them through GetSupportInfo, sends request blocks,
// then compares the blocks with the log of what the devices received. Listing comes first because
// the bridge refuses requests until it has targets. Log counters add up over a test, so some
// checks use differences or include the lock and unlock made by the listing.
SRB_ExecSCSICmd Exec(std::uint8_t target, std::uint8_t opcode, std::uint16_t word = 0, std::uint8_t flags = 0) {
  SRB_ExecSCSICmd srb = {};
  srb.hdr.SRB_Cmd = aspi::SC_EXEC_SCSI_CMD;
  srb.hdr.SRB_Flags = flags;
  srb.SRB_Target = target;
  srb.SRB_Rsvd1 = word;
  // READ(10) gets its ten-byte command block; the other opcodes used here get six.
  srb.SRB_CDBLen = opcode == aspi::SCSI_READ10 ? 10 : 6;
  srb.CDBByte[0] = opcode;
  return srb;
}

class BridgeTest : public ::testing::Test {
 protected:
  BridgeTest() {
    // Lets the fake driver ask whether the button mutex exists while an escape runs. The name is
    // put together here independently: "Flatbed Scanner" gives "Global\flatbed scanner_button".
    sti.mutexProbe = [this](const std::u16string& description) {
      return platform.mutexes.count("Global\\" + platform.LowerAnsi(description, 100) + "_button") != 0;
    };
  }
  stifake::DeviceScript& Device(int i) { return sti.script.devices[i]; }
  stifake::DeviceLog& Log(int i) { return sti.log.devices[i]; }
  // Two usable scanners, listed.
  void TwoScanners() {
    sti.AddDevice(u"Flatbed Scanner");
    sti.AddDevice(u"Film Unit");
    // The low byte is the number of targets. A failed ASSERT here leaves only this helper, and the
    // calling test goes on.
    ASSERT_EQ(bridge.GetSupportInfo(true), 0x0102u);
  }

  FakeSti sti;
  FakePlatform platform;
  // Declared last, so the bridge is destroyed first, while the service and platform it was given
  // still exist.
  Bridge bridge{sti, platform};
};

TEST_F(BridgeTest, SupportInfoCountsUsableDevicesAndLeavesNoneOpen) {
  EXPECT_EQ(bridge.GetSupportInfo(false), 0x0100u) << "no device";
  sti.AddDevice(u"A");
  sti.AddDevice(u"B");
  sti.AddDevice(u"C");
  // B cannot be created and C cannot be locked, so only A becomes a target and the result is
  // 0x0100 + 1.
  Device(1).failCreate = 1;
  Device(2).failLock = 1;
  EXPECT_EQ(bridge.GetSupportInfo(false), 0x0101u);
  EXPECT_EQ(bridge.Targets(), 1u);
  EXPECT_EQ(Log(0).locks, 1u);
  EXPECT_EQ(Log(0).unlocks, 1u);
  EXPECT_EQ(Log(2).releases, 1u) << "a device that cannot be locked is released";
  EXPECT_EQ(sti.OpenDevices(), 0);
  Device(1).failCreate = 0;
  Device(2).failLock = 0;
  // With the faults cleared, a new listing takes in all three devices.
  EXPECT_EQ(bridge.GetSupportInfo(true), 0x0103u);
  // A failed listing does not keep the three earlier targets: the count drops to 0.
  sti.script.listFails = 1;
  EXPECT_EQ(bridge.GetSupportInfo(true), 0x0100u);
  EXPECT_EQ(sti.log.instances, sti.log.instanceReleases + 0u) << "a failed list releases its instance";
}

TEST_F(BridgeTest, UnknownAdapterOrTargetIsInvalidHa) {
  SRB_HAInquiry inq = {};
  EXPECT_EQ(bridge.SendCommand(&inq), 0x81u) << "before any support info";
  EXPECT_EQ(inq.hdr.SRB_Status, 0x81);
  TwoScanners();
  // adapter, target, result
  const struct {
    std::uint8_t ha, target;
    std::uint32_t result;
  } cases[] = {{0, 0, 1}, {0, 1, 1}, {1, 0, 0x81}, {0, 2, 0x81}, {0, 255, 0x81}};
  // Two scanners make targets 0 and 1 of adapter 0 valid. Target 2 is the first one past the end
  // and 255 the largest the byte can hold.
  for (const auto& c : cases) {
    SRB_GDEVBlock dev = {};
    dev.hdr.SRB_Cmd = aspi::SC_GET_DEV_TYPE;
    dev.hdr.SRB_HaId = c.ha;
    dev.SRB_Target = c.target;
    EXPECT_EQ(bridge.SendCommand(&dev), c.result) << int(c.ha) << "/" << int(c.target);
    EXPECT_EQ(dev.hdr.SRB_Status, c.result);
    // 6 is the SCSI device type of a scanner; a refused request leaves the field at its initial 0.
    EXPECT_EQ(dev.SRB_DeviceType, c.result == 1 ? 6 : 0);
  }
  // With no block to write a status into, the return value alone carries the error.
  EXPECT_EQ(bridge.SendCommand(nullptr), aspi::SS_INVALID_SRB);
}

TEST_F(BridgeTest, HostAdapterInquiry) {
  TwoScanners();
  SRB_HAInquiry inq;
  // The filler shows which fields the bridge really writes: a zero expected below cannot be left
  // over from initialisation.
  std::memset(&inq, 0x77, sizeof inq);
  inq.hdr = SRB_Header{aspi::SC_HA_INQUIRY, 0, 0, 0, 0};
  inq.HA_Count = 0;
  ASSERT_EQ(bridge.SendCommand(&inq), 1u);
  EXPECT_EQ(inq.hdr.SRB_Status, aspi::SS_COMP);
  EXPECT_EQ(inq.HA_Count, 1);
  EXPECT_EQ(inq.HA_SCSI_ID, 0);
  // The 11 characters and five zeros make 16 bytes, so the padding is checked as well as the text.
  EXPECT_EQ(std::memcmp(inq.HA_ManagerId, "Still Image\0\0\0\0\0", 16), 0);
  EXPECT_EQ(std::memcmp(inq.HA_Identifier, "StiBridge:1.800\0", 16), 0);
  // The eight bytes not listed are zero, so the bridge must also have cleared the filler in the
  // second half.
  const std::uint8_t unique[16] = {0, 0, 2, 0, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_EQ(std::memcmp(inq.HA_Unique, unique, 16), 0);
  SRB_GDEVBlock other = {};  // an unknown command
  other.hdr.SRB_Cmd = 9;
  EXPECT_EQ(bridge.SendCommand(&other), 0u);
  EXPECT_EQ(other.hdr.SRB_Status, aspi::SS_COMP);
}

TEST_F(BridgeTest, DeviceErrorBringsItsSenseAutomatically) {
  TwoScanners();
  // Only opcode 0x1B fails, so the REQUEST SENSE that follows it can succeed.
  Device(0).errorEnabled = 1;
  Device(0).errorOpcode = 0x1B;
  // The last four bytes are markers beyond the 16 that SenseArea holds; the device is asked for 20
  // and the block receives the first 16.
  const std::uint8_t sense[20] = {0x70, 0, 5, 0, 0, 0, 0, 12, 0, 0, 0, 0, 0x24, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE};
  std::memcpy(Device(0).sense, sense, 20);
  // target status the device reports, whether the sense is requested
  const std::pair<std::uint8_t, bool> cases[] = {{2, true}, {0, true}, {8, false}};
  for (const auto& c : cases) {
    Device(0).errorTargetStatus = c.first;
    SRB_ExecSCSICmd srb = Exec(0, 0x1B);
    const std::uint32_t escapes = Log(0).escapes;
    // The call returns 0 although the device reported an error, because the command did reach the
    // device; the error shows in SRB_Status.
    EXPECT_EQ(bridge.SendCommand(&srb), 0u);
    EXPECT_EQ(srb.hdr.SRB_Status, aspi::SS_ERR);
    // Two escapes are the command and its REQUEST SENSE. Target status 8, busy, brings no second
    // one.
    EXPECT_EQ(Log(0).escapes - escapes, c.second ? 2u : 1u) << int(c.first);
    if (!c.second) continue;
    // Opcode 3 is REQUEST SENSE, with the allocation length 20 in byte 4. Comparing all 16 bytes
    // also requires the unused tail to be zero.
    const std::uint8_t cdb[16] = {3, 0, 0, 0, 20, 0};
    EXPECT_EQ(std::memcmp(Log(0).lastCdb, cdb, 16), 0);
    EXPECT_EQ(Log(0).lastBufLen, 20);
    EXPECT_EQ(Log(0).lastSenseLen, 20);
    EXPECT_EQ(std::memcmp(srb.SenseArea, sense, 16), 0) << "16 of the 20 bytes";
  }
}

TEST_F(BridgeTest, OpenOrEscapeFailures) {
  TwoScanners();
  // what fails, host-adapter status, target status, status
  const struct {
    const char* what;
    // A pointer to member lets one loop switch each fault on and off again.
    std::uint8_t stifake::DeviceScript::*fault;
    std::uint8_t haStat, targStat, status;
  } cases[] = {
      {"create", &stifake::DeviceScript::failCreate, 0x11, 0x18, 0x82},
      {"lock", &stifake::DeviceScript::failLock, 0x11, 0x18, 0x82},
      {"escape", &stifake::DeviceScript::failEscape, 0x11, 8, 4},
  };
  for (const auto& c : cases) {
    Device(1).*c.fault = 1;
    int posted = 0;
    // The post routine must be a plain function pointer and so cannot capture posted; it reaches
    // the current round's counter through this static pointer.
    static int* counter;
    counter = &posted;
    // Word 1 would keep the device open after a success, so the checks below show that a failure
    // closes it regardless.
    SRB_ExecSCSICmd srb = Exec(1, aspi::SCSI_READ10, 1, aspi::SRB_POSTING);
    srb.SRB_PostProc = reinterpret_cast<void*>(+[](void*) { ++*counter; });
    EXPECT_EQ(bridge.SendCommand(&srb), 4u) << c.what;
    EXPECT_EQ(srb.SRB_HaStat, c.haStat) << c.what;
    EXPECT_EQ(srb.SRB_TargStat, c.targStat) << c.what;
    EXPECT_EQ(srb.hdr.SRB_Status, c.status) << c.what;
    EXPECT_EQ(posted, 1) << c.what << ": the post routine runs for failures too";
    EXPECT_FALSE(bridge.DeviceOpen()) << c.what;
    EXPECT_EQ(sti.OpenDevices(), 0) << c.what;
    // Cleared so that the next round meets only its own fault.
    Device(1).*c.fault = 0;
  }
  Device(1).failLock = 1;
  // The fake platform only records the handle, so any distinctive value will do.
  void* event = reinterpret_cast<void*>(0x1234);
  SRB_ExecSCSICmd srb = Exec(1, 0, 0, aspi::SRB_EVENT_NOTIFY);
  srb.SRB_PostProc = event;
  EXPECT_EQ(bridge.SendCommand(&srb), 4u);
  EXPECT_EQ(platform.signalled, std::vector<void*>{event});
}

TEST_F(BridgeTest, CompletionSeesNotReadySense) {
  TwoScanners();
  // Nothing is scripted to fail here. The sense key already in the block is enough for the
  // completion step to turn a successful command into target status 2 and SS_ERR, while the call
  // still returns 0.
  SRB_ExecSCSICmd srb = Exec(0, 0, 1, aspi::SRB_EVENT_NOTIFY);
  srb.SenseArea[2] = 2;  // NOT READY left in the block
  srb.SRB_PostProc = reinterpret_cast<void*>(0x99);
  EXPECT_EQ(bridge.SendCommand(&srb), 0u);
  EXPECT_EQ(srb.SRB_TargStat, 2);
  EXPECT_EQ(srb.hdr.SRB_Status, aspi::SS_ERR);
  EXPECT_EQ(platform.signalled.size(), 1u);

  SRB_ExecSCSICmd plain = Exec(0, 0, 1);
  plain.SenseArea[2] = 2;
  EXPECT_EQ(bridge.SendCommand(&plain), 0u);
  EXPECT_EQ(plain.hdr.SRB_Status, aspi::SS_COMP) << "no completion, no check";
}

TEST_F(BridgeTest, ControlWordHoldsTheMutexAndChoosesWhenToClose) {
  TwoScanners();
  SRB_ExecSCSICmd srb = Exec(0, aspi::SCSI_READ10, 0x4);
  ASSERT_EQ(bridge.SendCommand(&srb), 0u);
  EXPECT_EQ(Log(0).mutexDuringEscape, 1);
  EXPECT_EQ(Log(0).lastControlWord, 0) << "the driver sees the word without the bit";
  EXPECT_EQ(srb.SRB_Rsvd1, 0);
  EXPECT_EQ(platform.mutexes, std::set<std::string>{"Global\\flatbed scanner_button"});
  // The block is built anew because the bridge cleared the 0x4 bit in the previous one.
  srb = Exec(0, aspi::SCSI_READ10, 0);
  ASSERT_EQ(bridge.SendCommand(&srb), 0u);
  EXPECT_EQ(Log(0).mutexDuringEscape, 0);
  EXPECT_TRUE(platform.mutexes.empty()) << "a command without the bit closes it";

  // operation code, control word, device open afterwards
  const struct {
    std::uint8_t op;
    std::uint16_t word;
    bool open;
  } cases[] = {{aspi::SCSI_READ10, 0, true},  {aspi::SCSI_TEST_UNIT_READY, 0, false}, {aspi::SCSI_READ10, 2, false},
               {aspi::SCSI_TEST_UNIT_READY, 1, true}, {aspi::SCSI_READ10, 0x4, true},  {0x12, 0x4, false},
               {0x12, 0x6, false}, {0x12, 0x7, true}};
  // Once bit 0x4 is taken off, bit 0 keeps the device open and wins over bit 1, which closes it.
  // With neither set, READ(10) stays open and the other opcodes here close. So 0x12 with word 7
  // leaves 3 and stays open, while word 6 leaves 2 and closes.
  for (const auto& c : cases) {
    SRB_ExecSCSICmd s = Exec(0, c.op, c.word);
    ASSERT_EQ(bridge.SendCommand(&s), 0u);
    EXPECT_EQ(bridge.DeviceOpen(), c.open) << int(c.op) << " word " << c.word;
  }
}

TEST_F(BridgeTest, EachTargetReachesItsOwnDevice) {
  TwoScanners();
  SRB_ExecSCSICmd read = Exec(0, aspi::SCSI_READ10);
  std::uint8_t data[4] = {};
  read.SRB_BufPointer = data;
  read.SRB_BufLen = 4;
  ASSERT_EQ(bridge.SendCommand(&read), 0u);
  EXPECT_EQ(data[1], 1) << "device 0's pattern";
  ASSERT_TRUE(bridge.DeviceOpen());
  SRB_ExecSCSICmd other = Exec(1, aspi::SCSI_READ10);
  other.SRB_BufPointer = data;
  other.SRB_BufLen = 4;
  ASSERT_EQ(bridge.SendCommand(&other), 0u);
  EXPECT_EQ(data[1], 17) << "device 1's pattern, although device 0 was open";
  // One unlock comes from the listing in TwoScanners, the other from the change of target.
  EXPECT_EQ(Log(0).unlocks, 2u) << "device 0 was closed first";
  EXPECT_EQ(sti.OpenDevices(), 1);
}

TEST_F(BridgeTest, RawTransfers) {
  std::uint8_t buffer[8] = {};
  std::uint32_t count = 8;
  EXPECT_EQ(bridge.ReadData(buffer, &count, nullptr), 0) << "no device was ever opened";
  TwoScanners();
  // Word 0 closes the device afterwards, but target 1 stays the current one for the raw transfers.
  SRB_ExecSCSICmd srb = Exec(1, aspi::SCSI_TEST_UNIT_READY);
  ASSERT_EQ(bridge.SendCommand(&srb), 0u);
  ASSERT_FALSE(bridge.DeviceOpen());
  EXPECT_EQ(bridge.ReadData(buffer, &count, nullptr), 1) << "the current index is opened again";
  // The last byte shows that the whole buffer was filled.
  EXPECT_EQ(buffer[7], 0xA5);
  EXPECT_EQ(bridge.WriteData(buffer, 8, nullptr), 1);
  const std::uint32_t unlocks = Log(1).unlocks;
  EXPECT_EQ(bridge.WriteCommand(buffer, 8, nullptr), 1);
  EXPECT_EQ(bridge.ReadCommand(buffer, &count, nullptr), 1);
  // One unlock for each of the two command transfers; the data transfers came before the baseline
  // was taken. The device stays open although it is unlocked.
  EXPECT_EQ(Log(1).unlocks - unlocks, 2u) << "command transfers unlock the device";
  EXPECT_TRUE(bridge.DeviceOpen());
  Device(1).failRaw = 1;
  EXPECT_EQ(bridge.ReadData(buffer, &count, nullptr), 0);
  EXPECT_EQ(bridge.WriteCommand(buffer, 8, nullptr), 0);
}

TEST_F(BridgeTest, UnloadReleasesMutexDeviceAndInstance) {
  TwoScanners();
  // READ(10) with bit 0x4 leaves both the mutex and the device held, so Unload has something of
  // each kind to release.
  SRB_ExecSCSICmd srb = Exec(0, aspi::SCSI_READ10, 0x4);
  ASSERT_EQ(bridge.SendCommand(&srb), 0u);
  ASSERT_TRUE(bridge.DeviceOpen());
  bridge.Unload();
  EXPECT_TRUE(platform.mutexes.empty());
  EXPECT_EQ(sti.OpenDevices(), 0);
  EXPECT_EQ(sti.log.instances, sti.log.instanceReleases);
}

// More devices than targets: a service that lists 130 devices.
class ManyDevices : public stibridge::StiService {
 public:
  stibridge::HResult CreateInstance() override { return 0; }
  void ReleaseInstance() override {}
  stibridge::HResult GetDeviceList(std::vector<stibridge::DeviceInfo>* devices) override {
    // The entries may share one name because CreateDevice below does not look at it.
    devices->assign(130, stibridge::DeviceInfo{u"x", u"x"});
    return 0;
  }
  stibridge::HResult CreateDevice(const std::u16string&, std::uint32_t,
                                  std::unique_ptr<stibridge::StiDevice>* device) override {
    // Each of the 130 entries opens the same scripted device, which the test has to add before
    // listing.
    return sti.CreateDevice(u"dev0", stibridge::kCreateDataMode, device);
  }
  FakeSti sti;
};

TEST(BridgeTargets, AtMost128) {
  ManyDevices many;
  many.sti.AddDevice(u"any");
  FakePlatform platform;
  Bridge bridge(many, platform);
  // 130 devices are listed and 128 kept, which gives 0x0180. Target 127 is then the last valid one
  // and 128 the first refused.
  EXPECT_EQ(bridge.GetSupportInfo(true), 0x0100u | 128u);
  SRB_GDEVBlock dev = {};
  dev.hdr.SRB_Cmd = aspi::SC_GET_DEV_TYPE;
  dev.SRB_Target = 128;
  EXPECT_EQ(bridge.SendCommand(&dev), 0x81u);
  dev.SRB_Target = 127;
  EXPECT_EQ(bridge.SendCommand(&dev), 1u);
}

}  // namespace
}  // namespace stibridge_test
