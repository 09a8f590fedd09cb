// The graphics driver's per-device record and the state of its document.
#pragma once

#include <windows.h>
#include <winddi.h>

#include <cstdint>

#include "shared/quince_devmode.h"

namespace rasterdrv {

constexpr std::uint32_t kPdevSignature = 0x746F6C50;      // "Plot"
constexpr std::uint32_t kPdevLastSignature = 0x56454450;  // "PDEV"

// PDEV flags.
constexpr std::uint32_t kOutputColorpipe = 0x1;
constexpr std::uint32_t kOutputRawTrace = 0x2;
constexpr std::uint32_t kColorpipeDocStarted = 0x10;

// Longest document name kept for trace file names.
constexpr int kDocNameMax = 129;

struct PDEV {
  std::uint32_t signature;
  std::uint32_t size;  // bytes from signature through lastSignature
  HDEV hdev;
  HSURF bandSurface;
  SURFOBJ* currentSurface;
  HANDLE printer;
  QUINCEDEVMODE settings;
  std::uint32_t flags;
  void* chrJob;
  std::uint8_t* bandBuffer;
  std::uint32_t bandBufferSize;
  std::uint32_t resolution;
  std::int32_t pageHeight;
  std::int32_t pageWidth;
  std::uint32_t lastSignature;

  // Document state kept with the device (not part of the checked record).
  std::int32_t bandPos;
  std::int32_t bandHeight;
  HANDLE traceFile;
  WCHAR docName[kDocNameMax + 1];
};

constexpr std::uint32_t kPdevRecordSize = offsetof(PDEV, lastSignature) + sizeof(std::uint32_t);

#if defined(_WIN32) && !defined(_WIN64)
static_assert(kPdevRecordSize == 448, "PDEV record is 448 bytes on 32-bit Windows");
static_assert(offsetof(PDEV, settings) == 24);
static_assert(offsetof(PDEV, flags) == 416);
static_assert(offsetof(PDEV, pageWidth) == 440);
#endif

// The device of a surface, when the surface is ours: both signatures and the
// size in place; else ERROR_INVALID_HANDLE. Remembers the surface. Returns
// null also when the job was aborted (no error code then).
PDEV* CheckSurface(SURFOBJ* pso);

}  // namespace rasterdrv
