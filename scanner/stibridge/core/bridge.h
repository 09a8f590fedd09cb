// The ASPI interface over STI: the device list and its targets, the one
// open device, SendASPI32Command and the raw transfers, and the button
// mutex. One object holds the library-wide state; one client thread at a
// time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scanner/stibridge/aspi_records.h"
#include "scanner/stibridge/core/sti_service.h"

namespace stibridge {

constexpr std::size_t kMaxTargets = 128;

class Bridge {
 public:
  // Both must outlive the object.
  Bridge(StiService& sti, BridgePlatform& platform);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // 0x0100 | (ex ? targets : targets != 0); leaves no device open.
  std::uint32_t GetSupportInfo(bool ex);
  std::uint32_t SendCommand(void* srb);
  std::int32_t ReadData(void* buffer, std::uint32_t* count, void* overlapped);
  std::int32_t WriteData(void* buffer, std::uint32_t count, void* overlapped);
  std::int32_t ReadCommand(void* buffer, std::uint32_t* count, void* overlapped);
  std::int32_t WriteCommand(void* buffer, std::uint32_t count, void* overlapped);
  // Library unload: the mutex, the open device, the STI instance.
  void Unload();

  std::size_t Targets() const { return targets_.size(); }
  bool DeviceOpen() const { return device_ != nullptr; }
  bool MutexHeld() const { return mutex_ != nullptr; }

 private:
  bool EnumStiScanners();
  bool OpenStiDevice(int index);
  void CloseStiDevice();
  void ReleaseSti();
  void SetButtonMutex(bool release);
  std::uint32_t ExecScsi(SRB_ExecSCSICmd& srb);
  void RequestSense(SRB_ExecSCSICmd& srb);
  std::uint32_t CompleteFailure(SRB_ExecSCSICmd& srb);
  void SenseCheck(SRB_ExecSCSICmd& srb);
  // Opens the current index's device for a raw transfer; false (and the
  // device closed) when it cannot be opened.
  bool OpenForRaw();

  StiService& sti_;
  BridgePlatform& platform_;
  bool instance_ = false;
  std::vector<DeviceInfo> devices_;
  std::vector<int> targets_;  // list index of each ASPI target, at most kMaxTargets
  std::unique_ptr<StiDevice> device_;
  int currentIndex_ = -1;
  int mutexIndex_ = -1;
  void* mutex_ = nullptr;
  HResult lastResult_ = 0;
  // The automatic REQUEST SENSE: a block of the published layout, with room
  // behind it for a driver that writes the 20 sense bytes it was asked for
  // into a 16-byte sense area.
  struct SenseRequest {
    SRB_ExecSCSICmd srb;
    std::uint8_t spill[4];
  } sense_ = {};
  std::uint8_t senseData_[20] = {};
};

}  // namespace stibridge
