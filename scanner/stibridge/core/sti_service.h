// What StiBridge needs of the Still Image service and of the platform's
// kernel objects, so that its logic runs over the system's STI in the
// library and over a scripted fake device in tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace stibridge {

using HResult = std::int32_t;
inline bool Failed(HResult hr) { return hr < 0; }

constexpr std::uint32_t kEscapeScsi = 2;          // escape function of the device's still-image driver
constexpr std::uint32_t kCreateDataMode = 2;      // STI_DEVICE_CREATE_DATA
constexpr std::uint32_t kInfinite = 0xFFFFFFFFu;  // LockDevice time-out

struct DeviceInfo {
  std::u16string internalName;  // to create the device
  std::u16string description;   // names the button mutex
};

class StiDevice {
 public:
  virtual ~StiDevice() = default;
  virtual HResult LockDevice(std::uint32_t timeout) = 0;
  virtual HResult UnLockDevice() = 0;
  // Escape with an input block and no output buffer.
  virtual HResult Escape(std::uint32_t function, void* in, std::uint32_t inSize) = 0;
  virtual HResult RawReadData(void* buffer, std::uint32_t* count, void* overlapped) = 0;
  virtual HResult RawWriteData(void* buffer, std::uint32_t count, void* overlapped) = 0;
  virtual HResult RawReadCommand(void* buffer, std::uint32_t* count, void* overlapped) = 0;
  virtual HResult RawWriteCommand(void* buffer, std::uint32_t count, void* overlapped) = 0;
};

class StiService {
 public:
  virtual ~StiService() = default;
  // Creates the STI instance (version 2) for the calling process.
  virtual HResult CreateInstance() = 0;
  virtual void ReleaseInstance() = 0;
  // Every still-image device of the instance.
  virtual HResult GetDeviceList(std::vector<DeviceInfo>* devices) = 0;
  virtual HResult CreateDevice(const std::u16string& internalName, std::uint32_t mode,
                               std::unique_ptr<StiDevice>* device) = 0;
};

class BridgePlatform {
 public:
  virtual ~BridgePlatform() = default;
  // The description in the ANSI code page, lower case, at most `maxChars`.
  virtual std::string LowerAnsi(const std::u16string& text, std::size_t maxChars) = 0;
  // A named mutex created without ownership; null on failure.
  virtual void* CreateNamedMutex(const std::string& name) = 0;
  virtual void CloseMutex(void* mutex) = 0;
  virtual void SignalEvent(void* event) = 0;
};

}  // namespace stibridge
