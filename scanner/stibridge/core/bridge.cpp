// Device list, open device, button mutex and the ASPI requests.
#include "scanner/stibridge/core/bridge.h"

#include <cstring>
#include <string>

namespace stibridge {
namespace {

// Turns ASPI requests into calls on still-image devices. GetSupportInfo has to come first: it
// builds the device list and the targets that SendCommand checks against, and until then each
// command is refused. An execute request opens its target's device, goes to the driver through
// Escape, may fetch sense data, then notifies the client and closes the device or leaves it open
// as the control word says. The raw transfers carry no target and use the device that is open, or
// else reopen the one at currentIndex_.
constexpr std::size_t kMutexTextChars = 100;
constexpr std::uint16_t kHoldMutex = 0x4;   // control word: hold the button mutex during this command
constexpr std::uint16_t kCloseAlways = 2;   // control word value: close the device after the command
constexpr std::uint16_t kCloseUnlessRead = 0;
constexpr std::uint8_t kSenseLength = 20;
constexpr std::size_t kSenseKeyByte = 2;
constexpr std::uint8_t kSenseNotReady = 2;

const char kManagerId[] = "Still Image";
const char kIdentifier[] = "StiBridge:1.800";

// Zero-fills what the text leaves free; a text of N or more characters is cut and gets no
// terminator. The 15 characters of kIdentifier leave one zero byte in a 16-byte field.
template <std::size_t N>
void PutText(std::uint8_t (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::memcpy(field, text, std::strlen(text) < N ? std::strlen(text) : N);
}

}  // namespace

Bridge::Bridge(StiService& sti, BridgePlatform& platform) : sti_(sti), platform_(platform) {}

Bridge::~Bridge() { Unload(); }

// The device goes before the instance that made it. A step whose object is already gone does
// nothing, so the destructor can follow an explicit call.
void Bridge::Unload() {
  SetButtonMutex(true);
  CloseStiDevice();
  ReleaseSti();
}

void Bridge::ReleaseSti() {
  if (instance_) sti_.ReleaseInstance();
  instance_ = false;
}

// The caller must have closed the device: OpenStiDevice would take one still open at the same
// index for the new list's entry.
bool Bridge::EnumStiScanners() {
  targets_.clear();
  devices_.clear();
  ReleaseSti();
  lastResult_ = sti_.CreateInstance();
  if (Failed(lastResult_)) return false;
  instance_ = true;
  lastResult_ = sti_.GetDeviceList(&devices_);
  if (Failed(lastResult_) || devices_.empty()) {
    devices_.clear();
    ReleaseSti();
    return false;
  }
  // Opening is the test of a usable device. If the second of three fails to open, targets_ becomes
  // {0, 2} and ASPI target 1 is devices_[2].
  for (std::size_t i = 0; i < devices_.size() && targets_.size() < kMaxTargets; ++i) {
    if (!OpenStiDevice(static_cast<int>(i))) continue;
    CloseStiDevice();
    targets_.push_back(static_cast<int>(i));
  }
  return !targets_.empty();
}

// Takes a list index, not a target number. After a failed create or lock device_ is null, so a
// device held here has been locked at least once.
bool Bridge::OpenStiDevice(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= devices_.size()) return false;
  if (device_) {
    if (index == currentIndex_) return true;
    // Another target's device is open: a command must reach its own device.
    CloseStiDevice();
  }
  lastResult_ = sti_.CreateDevice(devices_[static_cast<std::size_t>(index)].internalName, kCreateDataMode, &device_);
  if (Failed(lastResult_) || !device_) {
    device_.reset();
    return false;
  }
  currentIndex_ = index;
  lastResult_ = device_->LockDevice(kInfinite);
  if (Failed(lastResult_)) {
    device_.reset();
    return false;
  }
  mutexIndex_ = index;
  return true;
}

// Keeps currentIndex_ for OpenForRaw, and overwrites lastResult_ with the unlock's result, so a
// caller must test its own result before closing.
void Bridge::CloseStiDevice() {
  if (!device_) return;
  lastResult_ = device_->UnLockDevice();
  device_.reset();
}

// Holding the mutex means keeping a handle to it, named after the last device locked: "Scan X"
// gives "Global\scan x_button". A repeated hold keeps the handle; after a failed creation the next
// hold tries again.
void Bridge::SetButtonMutex(bool release) {
  if (release) {
    if (mutex_) platform_.CloseMutex(mutex_);
    mutex_ = nullptr;
    return;
  }
  if (mutex_ || mutexIndex_ < 0 || static_cast<std::size_t>(mutexIndex_) >= devices_.size()) return;
  const std::string text = platform_.LowerAnsi(devices_[static_cast<std::size_t>(mutexIndex_)].description,
                                               kMutexTextChars);
  mutex_ = platform_.CreateNamedMutex("Global\\" + text + "_button");
}

std::uint32_t Bridge::GetSupportInfo(bool ex) {
  CloseStiDevice();
  EnumStiScanners();
  CloseStiDevice();
  const std::uint32_t count = static_cast<std::uint32_t>(targets_.size());
  // Three targets give 0x0103 with ex and 0x0101 without; a failed enumeration leaves targets_
  // empty and gives 0x0100.
  return (static_cast<std::uint32_t>(aspi::SS_COMP) << 8) | (ex ? (count > 0xFF ? 0xFF : count) : (count ? 1 : 0));
}

std::uint32_t Bridge::SendCommand(void* block) {
  if (block == nullptr) return aspi::SS_INVALID_SRB;
  auto* hdr = static_cast<SRB_Header*>(block);
  // Byte 8 is SRB_Target in the device-type and execute blocks, and HA_Count in an inquiry.
  const std::uint8_t target = static_cast<const std::uint8_t*>(block)[8];
  if (hdr->SRB_HaId != 0 || target >= targets_.size()) {
    hdr->SRB_Status = aspi::SS_INVALID_HA;
    return aspi::SS_INVALID_HA;
  }
  hdr->SRB_Status = aspi::SS_COMP;
  switch (hdr->SRB_Cmd) {
    case aspi::SC_HA_INQUIRY: {
      auto* inq = static_cast<SRB_HAInquiry*>(block);
      inq->HA_Count = 1;
      inq->HA_SCSI_ID = 0;
      PutText(inq->HA_ManagerId, kManagerId);
      PutText(inq->HA_Identifier, kIdentifier);
      std::memset(inq->HA_Unique, 0, sizeof inq->HA_Unique);
      inq->HA_Unique[2] = 2;                            // residual byte count supported
      std::memset(&inq->HA_Unique[4], 0xFF, 4);        // maximum transfer length
      return aspi::SS_COMP;
    }
    case aspi::SC_GET_DEV_TYPE:
      static_cast<SRB_GDEVBlock*>(block)->SRB_DeviceType = aspi::DTYPE_SCANNER;
      return aspi::SS_COMP;
    case aspi::SC_EXEC_SCSI_CMD:
      return ExecScsi(*static_cast<SRB_ExecSCSICmd*>(block));
    default:
      return 0;
  }
}

// Returns 0 once the driver has answered, even if the SCSI command failed: the client finds the
// outcome in the block's status fields.
std::uint32_t Bridge::ExecScsi(SRB_ExecSCSICmd& srb) {
  srb.hdr.SRB_Status = aspi::SS_PENDING;
  if (!OpenStiDevice(targets_[srb.SRB_Target])) {
    srb.SRB_HaStat = aspi::HASTAT_SEL_TO;
    srb.SRB_TargStat = aspi::STATUS_NO_DEVICE;
    srb.hdr.SRB_Status = aspi::SS_NO_DEVICE;
    return CompleteFailure(srb);
  }
  // The bit is cleared before the driver sees the block and before the close test below: control
  // word 6 holds the mutex, then counts as 2, kCloseAlways.
  if (srb.SRB_Rsvd1 & kHoldMutex) {
    srb.SRB_Rsvd1 = static_cast<std::uint16_t>(srb.SRB_Rsvd1 & ~kHoldMutex);
    SetButtonMutex(false);
  } else {
    SetButtonMutex(true);
  }
  lastResult_ = device_->Escape(kEscapeScsi, &srb, sizeof srb);
  if (!Failed(lastResult_) && srb.hdr.SRB_Status == aspi::SS_ERR &&
      (srb.SRB_TargStat == aspi::STATUS_GOOD || srb.SRB_TargStat == aspi::STATUS_CHKCOND)) {
    RequestSense(srb);
  }
  // Covers both escapes, since RequestSense also sets lastResult_.
  if (Failed(lastResult_)) {
    srb.SRB_HaStat = aspi::HASTAT_SEL_TO;
    srb.SRB_TargStat = aspi::STATUS_BUSY;
    srb.hdr.SRB_Status = aspi::SS_ERR;
    CloseStiDevice();
    return CompleteFailure(srb);
  }
  // SenseCheck comes before the notification, so the client is woken to the corrected status. The
  // block is read again afterwards, so the post routine must not free it.
  if (srb.hdr.SRB_Flags & aspi::SRB_POSTING) {
    SenseCheck(srb);
    if (srb.SRB_PostProc) reinterpret_cast<AspiPostProc>(srb.SRB_PostProc)(&srb);
  } else if (srb.hdr.SRB_Flags & aspi::SRB_EVENT_NOTIFY) {
    SenseCheck(srb);
    platform_.SignalEvent(srb.SRB_PostProc);
  }
  const std::uint16_t word = srb.SRB_Rsvd1;
  // A READ(10) with word 0 keeps the device open for the next command, and so does a word such as
  // 1, whatever the command.
  if (word == kCloseAlways || (word == kCloseUnlessRead && srb.CDBByte[0] != aspi::SCSI_READ10)) CloseStiDevice();
  return 0;
}

// Uses its own block and buffer, so the client's data stays as it is. The device is asked for 20
// bytes, of which the first 16 fit the client's SenseArea; if the escape fails, that area is not
// touched.
void Bridge::RequestSense(SRB_ExecSCSICmd& srb) {
  sense_ = {};
  SRB_ExecSCSICmd& req = sense_.srb;
  req.hdr.SRB_Cmd = aspi::SC_EXEC_SCSI_CMD;
  req.hdr.SRB_HaId = srb.hdr.SRB_HaId;
  req.hdr.SRB_Flags = srb.hdr.SRB_Flags;
  req.SRB_Target = srb.SRB_Target;
  req.SRB_CDBLen = 6;
  req.CDBByte[0] = aspi::SCSI_REQUEST_SENSE;
  req.CDBByte[4] = kSenseLength;
  req.SRB_BufLen = kSenseLength;
  req.SRB_SenseLen = kSenseLength;
  std::memset(senseData_, 0, sizeof senseData_);
  req.SRB_BufPointer = senseData_;
  lastResult_ = device_->Escape(kEscapeScsi, &req, sizeof req);
  if (!Failed(lastResult_)) std::memcpy(srb.SenseArea, senseData_, sizeof srb.SenseArea);
}

// Turns a "not ready" sense key into an error even where the driver reported SS_COMP.
void Bridge::SenseCheck(SRB_ExecSCSICmd& srb) {
  if (srb.SenseArea[kSenseKeyByte] != kSenseNotReady) return;
  srb.SRB_TargStat = aspi::STATUS_CHKCOND;
  srb.hdr.SRB_Status = aspi::SS_ERR;
}

// Notifies as the success path does but without SenseCheck, so the status set by ExecScsi stands.
// Posting wins if both flags are set.
std::uint32_t Bridge::CompleteFailure(SRB_ExecSCSICmd& srb) {
  if (srb.hdr.SRB_Flags & aspi::SRB_POSTING) {
    if (srb.SRB_PostProc) reinterpret_cast<AspiPostProc>(srb.SRB_PostProc)(&srb);
  } else if (srb.hdr.SRB_Flags & aspi::SRB_EVENT_NOTIFY) {
    platform_.SignalEvent(srb.SRB_PostProc);
  }
  return aspi::SS_ERR;
}

// Before any device has been opened currentIndex_ is -1, which OpenStiDevice refuses.
bool Bridge::OpenForRaw() {
  if (device_ || OpenStiDevice(currentIndex_)) return true;
  CloseStiDevice();
  return false;
}

std::int32_t Bridge::ReadData(void* buffer, std::uint32_t* count, void* overlapped) {
  if (!OpenForRaw()) return 0;
  lastResult_ = device_->RawReadData(buffer, count, overlapped);
  return Failed(lastResult_) ? 0 : 1;
}

std::int32_t Bridge::WriteData(void* buffer, std::uint32_t count, void* overlapped) {
  if (!OpenForRaw()) return 0;
  lastResult_ = device_->RawWriteData(buffer, count, overlapped);
  return Failed(lastResult_) ? 0 : 1;
}

// Unlike ReadData, gives up the lock after the transfer while device_ stays set. The result is
// taken first, so the unlock does not affect the return value.
std::int32_t Bridge::ReadCommand(void* buffer, std::uint32_t* count, void* overlapped) {
  if (!OpenForRaw()) return 0;
  lastResult_ = device_->RawReadCommand(buffer, count, overlapped);
  const bool ok = !Failed(lastResult_);
  device_->UnLockDevice();
  return ok ? 1 : 0;
}

std::int32_t Bridge::WriteCommand(void* buffer, std::uint32_t count, void* overlapped) {
  if (!OpenForRaw()) return 0;
  lastResult_ = device_->RawWriteCommand(buffer, count, overlapped);
  const bool ok = !Failed(lastResult_);
  device_->UnLockDevice();
  return ok ? 1 : 0;
}

}  // namespace stibridge
