// StiBridge's seams on Windows: the system's Still Image service (sti.dll,
// loaded when first asked for) and the kernel objects of the button mutex
// and of event completion.
#pragma once

#include "scanner/stibridge/core/sti_service.h"

namespace stibridge::shell {

class SystemSti : public StiService {
 public:
  ~SystemSti() override;
  HResult CreateInstance() override;
  void ReleaseInstance() override;
  HResult GetDeviceList(std::vector<DeviceInfo>* devices) override;
  HResult CreateDevice(const std::u16string& internalName, std::uint32_t mode,
                       std::unique_ptr<StiDevice>* device) override;

 private:
  void* instance_ = nullptr;  // IStillImageW
};

class WindowsPlatform : public BridgePlatform {
 public:
  std::string LowerAnsi(const std::u16string& text, std::size_t maxChars) override;
  void* CreateNamedMutex(const std::string& name) override;
  void CloseMutex(void* mutex) override;
  void SignalEvent(void* event) override;
};

}  // namespace stibridge::shell
