// The script of the stand-in Still Image service and what it records: plain
// records, so that a test can hand them to the stand-in sti.dll across the
// library boundary (QStiConfigure, QStiReadLog) as well as to the portable
// model directly.
#pragma once

#include <cstdint>

namespace stifake {

constexpr std::uint32_t kMaxDevices = 4;
constexpr std::uint32_t kNameChars = 64;

struct DeviceScript {
  char16_t internalName[kNameChars];
  char16_t description[kNameChars];
  std::uint8_t failCreate;        // CreateDevice fails
  std::uint8_t failLock;          // LockDevice fails
  std::uint8_t failEscape;        // Escape fails (the driver cannot be reached)
  std::uint8_t failRaw;           // the raw transfers fail
  std::uint8_t errorOpcode;       // a command with this operation code ends in SS_ERR ...
  std::uint8_t errorTargetStatus; // ... with this target status (when errorEnabled)
  std::uint8_t errorEnabled;
  std::uint8_t sense[20];         // what REQUEST SENSE answers
};

struct Script {
  std::uint32_t listFails;  // GetDeviceList fails
  std::uint32_t deviceCount;
  DeviceScript devices[kMaxDevices];
};

struct DeviceLog {
  std::uint32_t creates, releases, locks, unlocks, escapes, rawCalls;
  std::uint8_t lastCdb[16];
  std::uint32_t lastBlockSize;
  std::uint16_t lastControlWord;
  std::uint8_t mutexDuringEscape;  // the button mutex existed during the last escape
  std::uint8_t lastBufLen;
  std::uint8_t lastSenseLen;
  std::uint8_t lastFlags;
};

struct Log {
  std::uint32_t instances, instanceReleases, lists;
  DeviceLog devices[kMaxDevices];
};

// The stand-in sti.dll's test exports.
typedef void (*PFN_QStiConfigure)(const Script* script);
typedef void (*PFN_QStiReadLog)(Log* log);

}  // namespace stifake
