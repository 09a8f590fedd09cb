// Set-up and tear-down of the halftone engine, and the per-call line count
// that turns (row, call within the row) into the effective line number.
#include <cstring>
#include <new>

#include "printer/halftone/core/halftone_core.h"
#include "printer/halftone/core/halftone_tables.h"
#include "printer/halftone/core/table_file.h"
#include "shared/cpu_features.h"
#include "shared/debug_print.h"
#include "shared/memory.h"

namespace halftone {
namespace {

template <typename T>
T* AllocArray(std::size_t count) {
  return static_cast<T*>(mem::HeapAlloc0(count * sizeof(T)));
}

void BuildPlaneTables(Plane& plane, const std::uint8_t* subTable, int scale) {
  const int shift = 8 - scale;
  for (int i = 0; i < 256; ++i) plane.amount[i] = file::ReadBe16(subTable + 2 * i) >> shift;
  for (int i = 0; i < 256; ++i) {
    // Black classes follow the plane byte scaled to the amount range, colour
    // classes the amount itself.
    const std::int32_t a = plane.amount[i];
    const std::int32_t level = plane.black ? (i << scale) : a;
    plane.thresholdClass[i] = level >= 32768 ? 0 : level >= 8192 ? 1 : level >= 2048 ? 2 : 3;
    if (plane.black)
      plane.weightClass[i] = i > (16 << shift) ? 0 : i > (2 << shift) ? 1 : 2;
    else
      plane.weightClass[i] = a > 2048 ? 0 : a > 512 ? 1 : 2;
  }
}

void BuildThresholds(std::int16_t* t, const std::uint8_t* pattern) {
  for (int i = 0; i < kThresholdRowLength; ++i) {
    const int p = pattern[i];
    t[i] = static_cast<std::int16_t>(p * 128);
    t[kThresholdRowLength + i] = static_cast<std::int16_t>((p & 63) * 128);
    t[2 * kThresholdRowLength + i] = static_cast<std::int16_t>((p & 63) * 128);
    t[3 * kThresholdRowLength + i] = static_cast<std::int16_t>(((p & 31) + 16) * 256);
  }
  // Reads past the last row continue with that row's own start, so that a
  // light pixel at the start of a line meets a threshold of its class and
  // not an accidental 0.
  for (int i = 0; i < kThresholdPad; ++i) t[kThresholdEntries + i] = t[3 * kThresholdRowLength + i];
}

// The per-value entries the kernels read, and the plane's fixed sets in the
// weight area, each repeated F times so that every dot of a pixel reads its
// own set whichever way the pixel's sets come.
void BuildValueEntries(HalftoneEngine& en, int j) {
  Plane& plane = en.planes[j];
  const int F = en.dotsPerPixel;
  std::int32_t fixedAt[2];
  for (int set = 0; set < 2; ++set) {
    fixedAt[set] = static_cast<std::int32_t>(kWeightTableBytes + (2 * j + set) * kFixedSetBytes);
    for (int d = 0; d < F; ++d) std::memcpy(en.weights + fixedAt[set] + 4 * d, plane.fixedWeights[set], 4);
  }
  for (int v = 0; v < 256; ++v) {
    const int wc = plane.weightClass[v];
    ValueEntry& ve = en.values[j][v];
    ve.amount = plane.amount[v];
    ve.thresholdRow = en.rowOffsets[plane.thresholdClass[v]];
    ve.weightOffset = wc == 0 ? 0 : fixedAt[wc - 1];
    ve.walkMask = static_cast<std::int16_t>(wc == 0 ? -1 : 0);
    ve.walkStep = static_cast<std::int16_t>(wc == 0 ? 4 * F : 0);
  }
}

// The four-plane pass's copies of the value entries and thresholds (see
// LaneValue), made from the tables the other passes read.
void BuildLaneValues(HalftoneEngine& en) {
  for (int j = 0; j < 4; ++j)
    for (int v = 0; v < 256; ++v) {
      const ValueEntry& ve = en.values[j][v];
      LaneValue& lv = en.laneValues[j][v];
      const bool walk = ve.walkMask != 0;
      lv.amountAndWalk = static_cast<std::int32_t>(static_cast<std::uint32_t>(ve.amount) | (walk ? 0x80000000u : 0u));
      const int c = en.planes[j].thresholdClass[v];
      const std::int32_t one = c & 1 ? 0x10000 : 1;
      lv.selectLow = c < 2 ? one : 0;
      lv.selectHigh = c < 2 ? 0 : one;
      if (!walk) std::memcpy(lv.fixedWeights, en.weights + ve.weightOffset, 4);
    }
  for (int pair = 0; pair < 2; ++pair)
    for (int g = 0; g < kThresholdRowLength; ++g) {
      const std::uint16_t lo = static_cast<std::uint16_t>(en.thresholds[en.rowOffsets[2 * pair] + g]);
      const std::uint16_t hi = static_cast<std::uint16_t>(en.thresholds[en.rowOffsets[2 * pair + 1] + g]);
      en.thresholdPairs[pair][g] = static_cast<std::int32_t>(static_cast<std::uint32_t>(hi) << 16 | lo);
    }
}

bool ArgumentsUsable(int core, int method, int parameterSet, int mode, std::uint16_t swathWidth,
                     const std::uint8_t* tableFile, std::uint8_t media, std::uint8_t quality) {
  if (!FindMode(mode)) {
    dbg::DebugPrint("HalftoneStartPage: Unsupported mode %d\n", mode);
    return false;
  }
  if (parameterSet != 0 && parameterSet != 1) {
    dbg::DebugPrint("HalftoneStartPage: Unsupported parameter set %d\n", parameterSet);
    return false;
  }
  if (!tableFile) {
    dbg::DebugPrint("HalftoneStartPage: Table file is NULL\n");
    return false;
  }
  DirectoryChoice dir;
  if (ChooseDirectory(core, 0, &dir) && (media >= file::kMediaCount || quality >= file::kQualityCount)) {
    dbg::DebugPrint("HalftoneStartPage: Media %d or quality %d out of range\n", media, quality);
    return false;
  }
  // The diffusion methods pack F dots a pixel into planes of F x width / 8
  // bytes, the dither methods one bit a pixel into planes of width / 8: a
  // plane that does not end on a byte would put its last dots into the next
  // one or past the buffer. Other widths are fine.
  const int dots = FindMode(mode)->dotsPerPixel;
  const bool diffusion = method == kMethodFull || method == kMethodSimple;
  if ((diffusion ? dots * swathWidth : swathWidth) % 8 != 0) {
    dbg::DebugPrint("HalftoneStartPage: Swath width %d x %d dots per pixel is not a multiple of 8\n", swathWidth,
                    diffusion ? dots : 1);
    return false;
  }
  return true;
}

}  // namespace

int PlaneCount(int core) {
  const CorePlaneRow* layout = CorePlanes(core);
  return layout ? layout->planeCount : 0;
}

std::size_t OutputBytes(const HalftoneEngine& engine) {
  return static_cast<std::size_t>(engine.planeCount) * engine.dotsPerPixel * engine.swathWidth / 8;
}

HalftoneEngine* StartPage(int core, int method, std::uint16_t swathWidth, int parameterSet, int mode,
                          const std::uint8_t* tableFile, std::uint8_t media, std::uint8_t quality,
                          std::uint16_t docType) {
  if (!ArgumentsUsable(core, method, parameterSet, mode, swathWidth, tableFile, media, quality)) return nullptr;

  void* block = mem::HeapAlloc0(sizeof(HalftoneEngine));
  if (!block) {
    dbg::DebugPrint("HalftoneStartPage: Memory allocation fail\n");
    return nullptr;
  }
  HalftoneEngine* en = new (block) HalftoneEngine;
  en->core = core;
  en->method = method;
  en->parameterSet = parameterSet;
  en->mode = mode;
  en->tableFile = tableFile;
  en->swathWidth = swathWidth;
  en->media = media;
  en->quality = quality;
  en->docType = docType;
  en->vectorLanes = cpu::Vector(cpu::kSSE2);
  en->wideMultiply = cpu::Vector(cpu::kSSE2 | cpu::kSSE41);

  const ModeRow& m = *FindMode(mode);
  en->dotsPerPixel = m.dotsPerPixel;
  en->linesPerRow = m.linesPerRow;
  en->ec = m.colourScale[parameterSet];
  en->ek = core == kCoreSix ? en->ec : m.blackScale[parameterSet];

  std::uint32_t firstSubTable = 0;
  DirectoryChoice dir;
  if (ChooseDirectory(core, docType, &dir)) {
    const std::uint32_t index = file::DirectoryIndex(media, quality);
    firstSubTable = dir.base + static_cast<std::uint32_t>(file::ReadLe32(tableFile + dir.directory + 4 * index));
  }

  bool ok = true;
  const std::size_t errorCells = static_cast<std::size_t>(en->dotsPerPixel) * swathWidth + kErrorSpareCells;
  const std::size_t averageBytes = static_cast<std::size_t>(swathWidth) + 8;
  const FixedWeightRow& fixed = FixedWeightsFor(en->dotsPerPixel);
  if (const CorePlaneRow* layout = CorePlanes(core)) {
    const int planes = layout->planeCount;
    en->planeCount = planes;
    en->errorRows[0] = AllocArray<std::int32_t>(errorCells * planes);
    en->errorRows[1] = AllocArray<std::int32_t>(errorCells * planes);
    en->pixels = AllocArray<std::uint8_t>(averageBytes * planes);
    en->takeErrors = AllocArray<std::int8_t>(averageBytes * planes);
    en->linePlanes = AllocArray<std::uint8_t>(averageBytes * planes);
    ok = en->errorRows[0] && en->errorRows[1] && en->pixels && en->takeErrors && en->linePlanes;
    for (int j = 0; j < planes && ok; ++j) {
      Plane& plane = en->planes[j];
      plane.black = layout->black[j];
      plane.subTableOffset = firstSubTable + file::kSubTableBytes * static_cast<std::uint32_t>(layout->subTable[j]);
      plane.prevAverage = AllocArray<std::uint8_t>(averageBytes);
      plane.curAverage = AllocArray<std::uint8_t>(averageBytes);
      ok = plane.prevAverage && plane.curAverage;
      if (!ok) break;
      BuildPlaneTables(plane, tableFile + plane.subTableOffset, plane.black ? en->ek : en->ec);
      std::memcpy(plane.fixedWeights, plane.black ? fixed.black : fixed.colour, sizeof plane.fixedWeights);
    }
  }
  if (ok) {
    en->thresholds = AllocArray<std::int16_t>(kThresholdEntries + kThresholdPad);
    en->weights = AllocArray<std::uint8_t>(kWeightTableBytes + kFixedAreaBytes);
    ok = en->thresholds && en->weights;
  }
  if (!ok) {
    dbg::DebugPrint("HalftoneStartPage: Memory allocation fail\n");
    EndPage(en);
    return nullptr;
  }
  BuildThresholds(en->thresholds, tableFile + file::kPattern);
  // Three copies one after another, so that the weight walk can run past
  // the end of a block without a wrap test per dot; the last 8 bytes stay 0.
  const std::uint8_t* block4776 = tableFile + WeightBlockFor(en->dotsPerPixel);
  for (int c = 0; c < 3; ++c) std::memcpy(en->weights + c * file::kWeightBlockBytes, block4776, file::kWeightBlockBytes);
  for (int j = 0; j < en->planeCount; ++j) BuildValueEntries(*en, j);
  if (en->planeCount == 4) BuildLaneValues(*en);
  en->lastRow = -1;
  en->subLine = 0;
  en->lastLine = -1;
  en->resetRequest = true;
  return en;
}

void EndPage(HalftoneEngine* engine) {
  if (!engine) return;
  for (Plane& plane : engine->planes) {
    mem::HeapFree0(plane.prevAverage);
    mem::HeapFree0(plane.curAverage);
  }
  mem::HeapFree0(engine->errorRows[0]);
  mem::HeapFree0(engine->errorRows[1]);
  mem::HeapFree0(engine->pixels);
  mem::HeapFree0(engine->takeErrors);
  mem::HeapFree0(engine->linePlanes);
  mem::HeapFree0(engine->thresholds);
  mem::HeapFree0(engine->weights);
  engine->~HalftoneEngine();
  mem::HeapFree0(engine);
}

std::uint8_t Convert(HalftoneEngine* engine, const std::uint8_t* planes, std::uint8_t* out, std::uint16_t row,
                     std::uint16_t start, std::uint16_t count) {
  if (!engine || !planes || !out) {
    dbg::DebugPrint("HalftoneConvert: NULL engine or buffer\n");
    return 1;
  }
  if (row == engine->lastRow) {
    ++engine->subLine;
  } else {
    engine->lastRow = row;
    engine->subLine = 0;
  }
  const std::uint16_t line = static_cast<std::uint16_t>(row * engine->linesPerRow + engine->subLine);
  // Pixels beyond the swath would be read from the next plane and written
  // past the output line.
  if (start >= engine->swathWidth) count = 0;
  else if (count > engine->swathWidth - start) count = static_cast<std::uint16_t>(engine->swathWidth - start);
  RunCore(*engine, planes, out, line, start, count);
  return 1;
}

}  // namespace halftone
