// What passes between the scan dialog and the scanner host program: the
// command and notification codes of WM_COPYDATA and the request blocks of
// the shared mapping, packed, with the exact layout in every build.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scanner/panel/core/records.h"

namespace panel {

// dwData of the panel's commands to the host.
enum EngineCommand : std::uint32_t {
  EC_PREVIEW = 2,
  EC_SCAN = 3,
  EC_SET_OPTIONS = 6,
  EC_AUTO_OBJECT = 16,
  EC_CALIBRATE = 17,
};

// dwData of the host's notifications to the panel's main window.
enum EngineNotify : std::uint32_t {
  EN_CLOSE = 9,
  EN_SCAN_DONE = 11,
  EN_PREVIEW_LINES = 13,
  EN_PREVIEW_DONE = 14,
  EN_WIZARD_NOTIFY = 15,
};

#pragma pack(push, 1)

// The whole request of a preview; the host rewrites the area and the pixel
// sizes with what it really scanned.
struct PreviewRequestBlock {
  std::uint16_t resolution;
  std::uint16_t sourceType;
  double left, top, right, bottom;  // inches on the bed
  std::uint32_t width;              // pixels
  std::uint32_t height;
  std::uint32_t rowBytes;
};

// The head of a scan request; job entries follow it, then the tone tables.
struct ScanRequestHeader {
  std::uint16_t entryCount;
  std::uint16_t sourceType;
  double rotation;                  // degrees
  std::uint16_t mirror;             // bit 0 left-right, bit 1 top-bottom
  char hostFileName[32];
  std::uint32_t zero;
};

// One job of a scan request: the job's record (its index at offset 0, its
// angle in degrees) and where its tone table lies in the block.
struct ScanJobEntry {
  JobRecord job;
  std::uint32_t tableOffset;        // from the block's start; 0 without a table
};

#pragma pack(pop)

static_assert(sizeof(PreviewRequestBlock) == 48);
static_assert(offsetof(PreviewRequestBlock, sourceType) == 2);
static_assert(offsetof(PreviewRequestBlock, left) == 4);
static_assert(offsetof(PreviewRequestBlock, bottom) == 28);
static_assert(offsetof(PreviewRequestBlock, width) == 36);
static_assert(offsetof(PreviewRequestBlock, height) == 40);
static_assert(offsetof(PreviewRequestBlock, rowBytes) == 44);
static_assert(sizeof(ScanRequestHeader) == 50);
static_assert(offsetof(ScanRequestHeader, rotation) == 4);
static_assert(offsetof(ScanRequestHeader, mirror) == 12);
static_assert(offsetof(ScanRequestHeader, hostFileName) == 14);
static_assert(offsetof(ScanRequestHeader, zero) == 46);
static_assert(sizeof(ScanJobEntry) == 1326);
static_assert(offsetof(ScanJobEntry, tableOffset) == 1322);

// Row bytes of 24-bit pixels, padded to 4.
inline std::uint32_t ColorRowBytes(std::uint32_t width) { return (3 * width + 3) & ~3u; }

// Bytes of a scan request of `jobCount` jobs, `sixteenBitJobs` of them
// 16-bit, with tables of 2^depth entries; 0 when the depth is beyond 16.
std::uint64_t ScanRequestBytes(int jobCount, int sixteenBitJobs, int tableDepth, int channelBits);

// The tone table a job's scan takes, by source and image type; 0 for a
// source without tables. With the identity tables every job takes one id.
std::uint32_t ScanTableId(int sourceType, int imageType, bool identityTables);

}  // namespace panel
