// StiBridge.dll end to end over the stand-in Still Image service: the
// program runs beside the stand-in sti.dll, which serves scripted scanners
// and records what their drivers were sent.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/stifake/sti_script.h"
#include "scanner/stibridge/tests/aspi_dll.h"
#include "shared/win/proc_lookup.h"

namespace stibridge_test {
namespace {

// The library one folder up, where the deliverables are built.
std::wstring LibraryPath() {
  wchar_t path[MAX_PATH];
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring p = path;
  // The first cut removes the program's name and the second its folder: C:\out\tests\t.exe becomes
  // C:\out\tests, then C:\out, to which the library's name is added.
  p = p.substr(0, p.rfind(L'\\'));
  return p.substr(0, p.rfind(L'\\')) + L"\\StiBridge.dll";
}

void Name(char16_t (&field)[stifake::kNameChars], const char16_t* text) {
  // Clearing the whole field first supplies the terminator, which the copy leaves out. The text
  // must therefore be shorter than kNameChars.
  std::memset(field, 0, sizeof field);
  std::memcpy(field, text, std::char_traits<char16_t>::length(text) * sizeof(char16_t));
}

bool MutexExists(const char* name) {
  // OpenMutexA finds an existing mutex and never creates one. The handle is closed at once, since
  // an open handle would itself keep the mutex alive and spoil later checks.
  HANDLE mutex = OpenMutexA(SYNCHRONIZE, FALSE, name);
  if (mutex) CloseHandle(mutex);
  return mutex != nullptr;
}

SRB_ExecSCSICmd Exec(std::uint8_t target, std::uint8_t opcode, std::uint16_t word = 0) {
  SRB_ExecSCSICmd srb = {};
  srb.hdr.SRB_Cmd = aspi::SC_EXEC_SCSI_CMD;
  srb.SRB_Target = target;
  srb.SRB_Rsvd1 = word;
  srb.SRB_CDBLen = 10;
  srb.CDBByte[0] = opcode;
  return srb;
}

class StandinSti : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can call these
    // pointers without checking them.
    ASSERT_NE(sti, nullptr) << "the stand-in sti.dll beside the program";
    ASSERT_TRUE(qwin::BindProc(sti, "QStiConfigure", configure));
    ASSERT_TRUE(qwin::BindProc(sti, "QStiReadLog", readLog));
    ASSERT_EQ(dll.bound, 7);
    script.deviceCount = 2;
    Name(script.devices[0].internalName, u"dev0");
    Name(script.devices[0].description, u"Flatbed Scanner");
    Name(script.devices[1].internalName, u"dev1");
    Name(script.devices[1].description, u"Film Unit");
  }
  // Takes the script and lists the devices again.
  std::uint32_t Apply() {
    // The script must go in before the devices are listed, or the list would reflect the previous
    // one. Tests that want to keep the list or an open device call configure alone.
    configure(&script);
    return dll.GetASPI32SupportInfoEx();
  }
  stifake::Log Log() {
    // Each call returns a fresh copy, so a test has to call it again after every step whose effect
    // it checks.
    stifake::Log log;
    readLog(&log);
    return log;
  }

  // Never freed here, so readLog still works after a test has unloaded StiBridge.dll.
  HMODULE sti = LoadLibraryW(L"sti.dll");
  stifake::PFN_QStiConfigure configure = nullptr;
  stifake::PFN_QStiReadLog readLog = nullptr;
  AspiDll dll{LibraryPath().c_str()};
  stifake::Script script = {};
};

TEST_F(StandinSti, SupportInfoAndInquiry) {
  EXPECT_EQ(Apply(), 0x0102u);
  // With the same two targets listed, the plain export answers 1 in the low byte where the Ex form
  // answers 2.
  EXPECT_EQ(dll.GetASPI32SupportInfo(), 0x0101u);
  SRB_HAInquiry inq = {};
  ASSERT_EQ(dll.SendASPI32Command(&inq), 1u);
  EXPECT_STREQ(reinterpret_cast<char*>(inq.HA_ManagerId), "Still Image");
  EXPECT_EQ(std::memcmp(inq.HA_Identifier, "StiBridge:1.800", 15), 0);
  EXPECT_EQ(inq.HA_Unique[2], 2);
  EXPECT_EQ(std::memcmp(&inq.HA_Unique[4], "\xFF\xFF\xFF\xFF", 4), 0);
  // Read after both support calls, so the balance covers the devices each of them opened.
  const stifake::Log log = Log();
  EXPECT_EQ(log.devices[0].locks, log.devices[0].unlocks) << "support info leaves no device locked";
  EXPECT_EQ(log.devices[0].creates, log.devices[0].releases);
}

TEST_F(StandinSti, AutomaticSenseAndTheWholeBlockToTheDriver) {
  script.devices[0].errorEnabled = 1;
  script.devices[0].errorOpcode = 0x2A;
  script.devices[0].errorTargetStatus = aspi::STATUS_CHKCOND;
  // Rising values from 0x40 to 0x53 would reveal a shifted or cut copy. The block has room for the
  // first 16, up to 0x4F.
  for (int i = 0; i < 20; ++i) script.devices[0].sense[i] = static_cast<std::uint8_t>(0x40 + i);
  ASSERT_EQ(Apply(), 0x0102u);
  SRB_ExecSCSICmd srb = Exec(0, 0x2A, 2);
  ASSERT_EQ(dll.SendASPI32Command(&srb), 0u);
  EXPECT_EQ(srb.hdr.SRB_Status, aspi::SS_ERR);
  const stifake::Log log = Log();
  // The failed command itself, then the REQUEST SENSE the bridge sends on its own.
  EXPECT_EQ(log.devices[0].escapes, 2u);
  // 0x14 is the allocation length, 20 bytes.
  EXPECT_EQ(std::memcmp(log.devices[0].lastCdb, "\x03\0\0\0\x14\0", 6), 0);
  // The driver is handed the caller's entire request block, not just the command bytes.
  EXPECT_EQ(log.devices[0].lastBlockSize, sizeof(SRB_ExecSCSICmd));
  for (int i = 0; i < 16; ++i) EXPECT_EQ(srb.SenseArea[i], 0x40 + i) << i;
}

TEST_F(StandinSti, ControlWordMutexAndClosePolicy) {
  ASSERT_EQ(Apply(), 0x0102u);
  const char* mutex = "Global\\flatbed scanner_button";
  SRB_ExecSCSICmd read = Exec(0, aspi::SCSI_READ10, 0x4);
  ASSERT_EQ(dll.SendASPI32Command(&read), 0u);
  EXPECT_EQ(Log().devices[0].mutexDuringEscape, 1);
  EXPECT_EQ(read.SRB_Rsvd1, 0);
  EXPECT_TRUE(MutexExists(mutex)) << "held until a command without the bit";
  stifake::Log log = Log();
  // The listing locked and unlocked the device in pairs, so the one lock left over belongs to the
  // READ(10).
  EXPECT_EQ(log.devices[0].locks - log.devices[0].unlocks, 1u) << "READ(10) with word 0 keeps the device locked";

  SRB_ExecSCSICmd tur = Exec(0, aspi::SCSI_TEST_UNIT_READY);
  ASSERT_EQ(dll.SendASPI32Command(&tur), 0u);
  // The mutex has to be closed before the command goes to the device, not merely by the time the
  // call returns.
  EXPECT_EQ(Log().devices[0].mutexDuringEscape, 0);
  EXPECT_FALSE(MutexExists(mutex));
  log = Log();
  EXPECT_EQ(log.devices[0].locks, log.devices[0].unlocks) << "TEST UNIT READY with word 0 closes it";
  EXPECT_EQ(log.devices[0].creates, log.devices[0].releases);
}

TEST_F(StandinSti, TargetsReachTheirOwnDevicesAndFailuresComplete) {
  script.devices[1].failLock = 1;
  ASSERT_EQ(Apply(), 0x0101u) << "a device that cannot be locked is no target";
  script.devices[1].failLock = 0;
  ASSERT_EQ(Apply(), 0x0102u);

  SRB_ExecSCSICmd first = Exec(0, aspi::SCSI_READ10);
  ASSERT_EQ(dll.SendASPI32Command(&first), 0u);
  // Manual reset: a successful wait leaves the event set, so it must be reset before it is used
  // for the second command.
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SRB_ExecSCSICmd second = Exec(1, aspi::SCSI_READ10, 1);
  second.hdr.SRB_Flags = aspi::SRB_EVENT_NOTIFY;
  second.SRB_PostProc = event;
  ASSERT_EQ(dll.SendASPI32Command(&second), 0u);
  // The timeout of 0 requires the event to be set already when SendASPI32Command returns.
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  stifake::Log log = Log();
  EXPECT_EQ(log.devices[1].escapes, 1u) << "target 1's command reached device 1";
  // Still 1, from the first READ(10) alone.
  EXPECT_EQ(log.devices[0].escapes, 1u);

  script.devices[0].failLock = 1;
  configure(&script);  // the list stays; device 0 now refuses its lock
  ResetEvent(event);
  // Addressing target 1 closed device 0, so this command has to lock it again and meets the new
  // fault.
  SRB_ExecSCSICmd failing = Exec(0, aspi::SCSI_TEST_UNIT_READY);
  failing.hdr.SRB_Flags = aspi::SRB_EVENT_NOTIFY;
  failing.SRB_PostProc = event;
  // A device that cannot be opened gives 4, unlike a device error, which returns 0; the event is
  // signalled all the same.
  EXPECT_EQ(dll.SendASPI32Command(&failing), 4u);
  EXPECT_EQ(failing.SRB_HaStat, 0x11);
  EXPECT_EQ(failing.SRB_TargStat, 0x18);
  EXPECT_EQ(failing.hdr.SRB_Status, 0x82);
  EXPECT_EQ(WaitForSingleObject(event, 0), WAIT_OBJECT_0);
  CloseHandle(event);
}

TEST_F(StandinSti, RawTransfersAndUnload) {
  ASSERT_EQ(Apply(), 0x0102u);
  // Makes target 1 current and closes it again, so the first raw transfer has to reopen it.
  SRB_ExecSCSICmd tur = Exec(1, aspi::SCSI_TEST_UNIT_READY);
  ASSERT_EQ(dll.SendASPI32Command(&tur), 0u);
  std::uint8_t buffer[16] = {};
  std::uint32_t count = sizeof buffer;
  EXPECT_EQ(dll.ASPIReadData(buffer, &count, nullptr), 1);
  EXPECT_EQ(buffer[15], 0xA5);
  // Unlocks the device but leaves it open, which gives the unload below a device to release.
  EXPECT_EQ(dll.ASPIWriteCommand(buffer, 4, nullptr), 1);
  EXPECT_EQ(Log().devices[1].rawCalls, 2u);

  FreeLibrary(dll.module);
  // Stops the destructor of dll from freeing the library a second time.
  dll.module = nullptr;
  const stifake::Log log = Log();
  EXPECT_EQ(log.devices[1].creates, log.devices[1].releases) << "unload releases the open device";
  EXPECT_EQ(log.instances, log.instanceReleases);
}

// Each raw transfer goes to the last addressed target's device once, and
// says whether the device took it; the command transfers unlock the device
// after them.
TEST_F(StandinSti, EveryRawTransferReachesTheOpenTarget) {
  ASSERT_EQ(Apply(), 0x0102u);
  SRB_ExecSCSICmd tur = Exec(1, aspi::SCSI_TEST_UNIT_READY);
  ASSERT_EQ(dll.SendASPI32Command(&tur), 0u);
  std::uint8_t buffer[16] = {};
  std::uint32_t count = sizeof buffer;
  // export, its call, fills the buffer, unlocks the device after it
  const struct {
    const char* name;
    // Wraps exports with different parameters in one type, so a single loop can run them all.
    std::function<std::int32_t()> call;
    bool reads;
    bool unlocks;
  } transfers[] = {
      {"ASPIReadData", [&] { return dll.ASPIReadData(buffer, &count, nullptr); }, true, false},
      {"ASPIWriteData", [&] { return dll.ASPIWriteData(buffer, sizeof buffer, nullptr); }, false, false},
      {"ASPIReadCommand", [&] { return dll.ASPIReadCommand(buffer, &count, nullptr); }, true, true},
      {"ASPIWriteCommand", [&] { return dll.ASPIWriteCommand(buffer, 4, nullptr); }, false, true},
  };
  // The round that succeeds comes first and leaves the device open, so the refused round tests the
  // transfer and not the opening.
  for (bool fail : {false, true}) {
    script.devices[1].failRaw = fail ? 1 : 0;
    configure(&script);  // the open device stays
    for (const auto& t : transfers) {
      const std::string name = std::string(t.name) + (fail ? " refused" : "");
      // Removes the 0xA5 of an earlier read, so the last check sees only what this transfer wrote.
      std::memset(buffer, 0, sizeof buffer);
      const stifake::Log before = Log();
      EXPECT_EQ(t.call(), fail ? 0 : 1) << name;
      const stifake::Log after = Log();
      // A refused transfer counts as well: it reached the device once and was not retried.
      EXPECT_EQ(after.devices[1].rawCalls - before.devices[1].rawCalls, 1u) << name;
      EXPECT_EQ(after.devices[0].rawCalls, before.devices[0].rawCalls) << name;
      // The command transfers unlock the device even when it refuses them.
      EXPECT_EQ(after.devices[1].unlocks - before.devices[1].unlocks, t.unlocks ? 1u : 0u) << name;
      EXPECT_EQ(buffer[15], t.reads && !fail ? 0xA5 : 0) << name;
    }
  }
}

}  // namespace
}  // namespace stibridge_test
