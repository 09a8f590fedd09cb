// A scripted Still Image service and its devices: each device answers the
// execute-SCSI escape like a scanner's still-image driver (INQUIRY, REQUEST
// SENSE, READ(10), one scripted failing command) and records what it saw.
#pragma once

#include <functional>
#include <string>

#include "platform/stifake/sti_script.h"
#include "scanner/stibridge/core/sti_service.h"

namespace stifake {

class FakeSti : public stibridge::StiService {
 public:
  Script script = {};
  Log log = {};
  // Asked at every escape: whether the button mutex of a device with this
  // description exists.
  std::function<bool(const std::u16string& description)> mutexProbe;

  void Configure(const Script& s) {
    script = s;
    log = {};
  }
  // A device of the script: name "dev<i>", the given description.
  void AddDevice(const std::u16string& description);

  stibridge::HResult CreateInstance() override;
  void ReleaseInstance() override;
  stibridge::HResult GetDeviceList(std::vector<stibridge::DeviceInfo>* devices) override;
  stibridge::HResult CreateDevice(const std::u16string& internalName, std::uint32_t mode,
                                  std::unique_ptr<stibridge::StiDevice>* device) override;
  // Devices created and not yet released.
  int OpenDevices() const { return openDevices_; }

 private:
  friend class FakeDevice;
  int openDevices_ = 0;
};

constexpr stibridge::HResult kFakeFailure = static_cast<stibridge::HResult>(0x80004005);

}  // namespace stifake
