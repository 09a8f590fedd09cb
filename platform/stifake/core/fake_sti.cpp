// The scripted still-image devices.
#include "platform/stifake/core/fake_sti.h"

#include <algorithm>
#include <cstring>

#include "scanner/stibridge/aspi_records.h"

namespace stifake {
namespace {

// Plays a still-image service from a script and logs what is asked of it. CreateDevice finds a
// device by its internal name and hands out a FakeDevice, which holds only a reference to its
// FakeSti and an index, so the FakeSti must outlive it. Each call on the device is counted in that
// device's log entry and answered from its script entry. Escape also records the SCSI request
// block before Answer fills in its status and data.
constexpr std::uint8_t kInquiry = 0x12;

// Stops at kNameChars, so a field filled to its last character without a terminator is still read
// within bounds.
std::u16string Text(const char16_t* field) {
  std::size_t n = 0;
  while (n < kNameChars && field[n]) ++n;
  return std::u16string(field, n);
}

// Clears the field first and copies at most kNameChars - 1 characters, so the result is always
// terminated and a longer text is cut.
void Copy(char16_t (&field)[kNameChars], const std::u16string& text) {
  std::fill(std::begin(field), std::end(field), u'\0');
  std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kNameChars - 1), field);
}

}  // namespace

// Its lifetime is counted twice: in the log, and in openDevices_, which Configure does not reset,
// so a device open across a new script still counts as open.
class FakeDevice : public stibridge::StiDevice {
 public:
  FakeDevice(FakeSti& sti, std::uint32_t index) : sti_(sti), index_(index) {
    ++Log().creates;
    ++sti_.openDevices_;
  }
  ~FakeDevice() override {
    ++Log().releases;
    --sti_.openDevices_;
  }
  stibridge::HResult LockDevice(std::uint32_t) override {
    ++Log().locks;
    return Script().failLock ? kFakeFailure : 0;
  }
  stibridge::HResult UnLockDevice() override {
    ++Log().unlocks;
    return 0;
  }
  stibridge::HResult Escape(std::uint32_t function, void* in, std::uint32_t inSize) override;
  // Leaves *count as it was, so a successful read reports the full length asked for. count must
  // not be null.
  stibridge::HResult RawReadData(void* buffer, std::uint32_t* count, void*) override { return Raw(buffer, *count); }
  stibridge::HResult RawWriteData(void*, std::uint32_t, void*) override { return Raw(nullptr, 0); }
  stibridge::HResult RawReadCommand(void* buffer, std::uint32_t* count, void*) override { return Raw(buffer, *count); }
  stibridge::HResult RawWriteCommand(void*, std::uint32_t, void*) override { return Raw(nullptr, 0); }

 private:
  DeviceLog& Log() { return sti_.log.devices[index_]; }
  // Looked up anew on each call, so a script set by Configure also applies to devices already
  // open.
  const DeviceScript& Script() const { return sti_.script.devices[index_]; }
  stibridge::HResult Raw(void* buffer, std::uint32_t count) {
    ++Log().rawCalls;
    if (Script().failRaw) return kFakeFailure;
    if (buffer) std::memset(buffer, 0xA5, count);
    return 0;
  }
  void Answer(SRB_ExecSCSICmd& srb);

  FakeSti& sti_;
  std::uint32_t index_;
};

stibridge::HResult FakeDevice::Escape(std::uint32_t function, void* in, std::uint32_t inSize) {
  ++Log().escapes;
  // The escape is counted before this test, but a refused one leaves the last recorded values as
  // they were.
  if (Script().failEscape || function != stibridge::kEscapeScsi || in == nullptr ||
      inSize < sizeof(SRB_ExecSCSICmd)) {
    return kFakeFailure;
  }
  auto& srb = *static_cast<SRB_ExecSCSICmd*>(in);
  DeviceLog& log = Log();
  std::memcpy(log.lastCdb, srb.CDBByte, sizeof log.lastCdb);
  log.lastBlockSize = inSize;
  log.lastControlWord = srb.SRB_Rsvd1;
  // Keeps only the low byte: a length of 36 is logged as 36, one of 256 as 0.
  log.lastBufLen = static_cast<std::uint8_t>(srb.SRB_BufLen);
  log.lastSenseLen = srb.SRB_SenseLen;
  log.lastFlags = srb.hdr.SRB_Flags;
  // Without a probe this is logged as 0, the same as when the mutex does not exist.
  log.mutexDuringEscape = sti_.mutexProbe && sti_.mutexProbe(Text(Script().description)) ? 1 : 0;
  Answer(srb);
  return 0;
}

void FakeDevice::Answer(SRB_ExecSCSICmd& srb) {
  const std::uint8_t op = srb.CDBByte[0];
  srb.SRB_HaStat = aspi::HASTAT_OK;
  srb.SRB_TargStat = aspi::STATUS_GOOD;
  srb.hdr.SRB_Status = aspi::SS_COMP;
  // A scripted command error shows only in the request block: Escape still returns 0 and the data
  // buffer is left untouched. It is tested first, so it can hit any opcode, INQUIRY included.
  if (Script().errorEnabled && op == Script().errorOpcode) {
    srb.SRB_TargStat = Script().errorTargetStatus;
    srb.hdr.SRB_Status = aspi::SS_ERR;
    return;
  }
  std::uint8_t* out = srb.SRB_BufPointer;
  // A null buffer counts as no room, so the command completes with good status and no data.
  const std::uint32_t room = out ? srb.SRB_BufLen : 0;
  if (room == 0) return;
  if (op == aspi::SCSI_REQUEST_SENSE) {
    std::memcpy(out, Script().sense, std::min<std::uint32_t>(room, sizeof Script().sense));
  } else if (op == kInquiry) {
    // The 31 is the number of bytes that follow this fifth one, 36 - 5.
    std::uint8_t data[36] = {aspi::DTYPE_SCANNER, 0, 2, 2, 31};
    // Fills bytes 8 to 35: 8 characters of vendor, 16 of product and 4 of revision, padded with
    // blanks, so the spacing of the text matters.
    std::memcpy(&data[8], "QTEST   FAKE SCANNER    1.00", 28);
    std::memcpy(out, data, std::min<std::uint32_t>(room, sizeof data));
  } else if (op == aspi::SCSI_READ10) {
    // The pattern starts at 16 times the device index and wraps at 256, so device 1 gives 16, 17,
    // 18 and data from two devices can be told apart.
    for (std::uint32_t i = 0; i < room; ++i) out[i] = static_cast<std::uint8_t>(index_ * 16 + i);
  }
}

void FakeSti::AddDevice(const std::u16string& description) {
  // A full script drops the new device without a sign to the caller.
  if (script.deviceCount >= kMaxDevices) return;
  DeviceScript& d = script.devices[script.deviceCount];
  d = DeviceScript{};
  // Uses the count before it is raised, so the first device is "dev0".
  Copy(d.internalName, u"dev" + std::u16string(1, static_cast<char16_t>(u'0' + script.deviceCount)));
  Copy(d.description, description);
  ++script.deviceCount;
}

stibridge::HResult FakeSti::CreateInstance() {
  ++log.instances;
  return 0;
}

void FakeSti::ReleaseInstance() { ++log.instanceReleases; }

stibridge::HResult FakeSti::GetDeviceList(std::vector<stibridge::DeviceInfo>* devices) {
  ++log.lists;
  if (script.listFails) return kFakeFailure;
  devices->clear();
  // The count is checked against kMaxDevices too, since Configure takes a script as it comes.
  for (std::uint32_t i = 0; i < script.deviceCount && i < kMaxDevices; ++i) {
    devices->push_back({Text(script.devices[i].internalName), Text(script.devices[i].description)});
  }
  return 0;
}

stibridge::HResult FakeSti::CreateDevice(const std::u16string& internalName, std::uint32_t mode,
                                         std::unique_ptr<stibridge::StiDevice>* device) {
  for (std::uint32_t i = 0; i < script.deviceCount && i < kMaxDevices; ++i) {
    if (Text(script.devices[i].internalName) != internalName) continue;
    // Fails before a FakeDevice exists, so a refused open does not show in the creates count.
    if (script.devices[i].failCreate || mode != stibridge::kCreateDataMode) return kFakeFailure;
    device->reset(new FakeDevice(*this, i));
    return 0;
  }
  return kFakeFailure;
}

}  // namespace stifake
