// A pattern page through rasterpack's core with a recording buffer function.
#include <algorithm>
#include <cstring>

#include "printer/rasterpack/core/entry_points.h"
#include "shared/cport.h"
#include "shared/dvdatarec.h"
#include "shared/swath_state.h"
#include "tools/patterngen/patterngen.h"

namespace patterngen {
namespace {

constexpr int kPageRows = 240;  // page rows: 0.8 inch at 300 dpi

// The port the core writes through: commands (buffers 3 and 4, in call
// order) are kept; the thermal query the core sends to the port monitor is
// answered with the reading of a cool head.
struct RecordingPort : CPort {
  std::vector<std::uint8_t> commands;
};

int DV_STDCALL Record(CPort* port, const std::uint8_t* data, std::uint32_t length, std::uint32_t* taken,
                      std::uint32_t buf) {
  if (buf == dvrec::kBufParsed || buf == dvrec::kBufUnparsed) {
    auto& out = static_cast<RecordingPort*>(port)->commands;
    out.insert(out.end(), data, data + length);
  }
  *taken += length;
  return 1;
}

int DV_STDCALL AcceptWrite(void*, std::uint8_t*, std::uint32_t count, std::uint32_t* written) {
  *written = count;
  return 1;
}

int DV_STDCALL ThermalRead(void*, std::uint8_t* buffer, std::uint32_t count, std::uint32_t* read) {
  std::uint8_t reply[56] = {0x1B, 0xC1, 0x00};
  reply[7] = 0xF1;  // valid
  reply[9] = 28;    // 26 degrees
  *read = std::min<std::uint32_t>(count, sizeof reply);
  std::memcpy(buffer, reply, *read);
  return 1;
}

void SetUpRecord(DVDATAREC* rec, RecordingPort* port, Heads heads) {
  const Mode mode = ModeOf(heads);
  std::memset(rec, 0, sizeof *rec);
  port->dwSignature = cport::kSignature;
  port->monitor.pfnWritePort = AcceptWrite;
  port->monitor.pfnReadPort = ThermalRead;
  port->hPort = port;
  port->dwFlags = cport::PH_INDOC;
  rec->hWrite = rec->hRead = reinterpret_cast<void*>(static_cast<std::intptr_t>(-1));
  rec->pPort = port;
  rec->wTransport = dvrec::PT_PORTMON;
  rec->wSwathWidth = static_cast<std::uint16_t>(mode.swathWidth);
  const std::uint8_t align[4] = {8, 8, 16, 8};
  std::memcpy(rec->bAlign, align, sizeof align);
  rec->bLeftCart = heads == Heads::kBlackOnly ? 0 : 5;
  rec->bRightCart = heads == Heads::kColourOnly ? 0 : heads == Heads::kColourPhoto ? 6 : 4;
  rec->bPaper = 6;  // A4
  rec->bMedia = static_cast<std::uint8_t>(mode.media);
  rec->bColorPlanes = static_cast<std::uint8_t>(mode.planes);
  rec->bHeadCode = 1;
  rec->bQuality = static_cast<std::uint8_t>(mode.resolution);
  rec->lPrintQuality = mode.printQuality;
  rec->pfnSendToParseBuffer = Record;
  rec->wModel = 0x10;
  rec->dwReadDelayOn = 1;
  rec->dwReadDelay = 5;
}

void SetDots(std::uint8_t* plane, int lineBytes, int from, int count) {
  for (int x = std::max(from, 0); x < from + count && x < lineBytes * 8; ++x)
    plane[x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
}

// Nozzle check: per ink a block of short diagonal steps, so that a missing
// nozzle leaves a gap in a step.
void NozzleCheck(std::uint8_t* plane, int lineBytes, int ink, int line, int lines) {
  if (line >= lines * 3 / 4) return;
  const int x0 = 96 + ink * 400;
  for (int step = 0; step < 16; ++step) SetDots(plane, lineBytes, x0 + step * 20 + line % 16, 2);
}

// Cleaning: a solid bar of every ink across the page to purge the nozzles.
void Cleaning(std::uint8_t* plane, int lineBytes, int ink, int line, int lines) {
  const int band = lines / 8;
  if (line >= band * (1 + ink % 4) && line < band * (2 + ink % 4) + band / 2) SetDots(plane, lineBytes, 64, 2400);
}

// Alignment chart: nine groups of bars; the reference ink on the upper half,
// each other ink on the lower half shifted by -4..4 dots, so the scanner
// finds the best-matching group.
void AlignmentChart(std::uint8_t* plane, int lineBytes, int ink, int line, int lines) {
  const bool reference = ink == 0;
  if (reference ? line >= lines / 2 : line < lines / 2) return;
  for (int group = 0; group < 9; ++group) {
    const int shift = reference ? 0 : (group - 4) * (1 + ink % 2);
    SetDots(plane, lineBytes, 120 + group * 256 + shift, 16);
  }
}

void DrawLine(std::uint32_t pattern, int planes, int lineBytes, int line, int lines, std::uint8_t* out) {
  std::memset(out, 0, static_cast<std::size_t>(planes) * lineBytes);
  for (int ink = 0; ink < planes; ++ink) {
    std::uint8_t* plane = out + static_cast<std::size_t>(ink) * lineBytes;
    if (pattern == 1) NozzleCheck(plane, lineBytes, ink, line, lines);
    else if (pattern == 2) Cleaning(plane, lineBytes, ink, line, lines);
    else AlignmentChart(plane, lineBytes, ink, line, lines);
  }
}

// The line's first byte with a dot and one past the last, over its planes.
bool DotSpan(const std::uint8_t* line, int planes, int lineBytes, int* first, int* end) {
  *first = lineBytes;
  *end = 0;
  for (int p = 0; p < planes; ++p)
    for (int b = 0; b < lineBytes; ++b)
      if (line[static_cast<std::size_t>(p) * lineBytes + b]) {
        *first = std::min(*first, b);
        *end = std::max(*end, b + 1);
      }
  return *end > 0;
}

bool Pages(DVDATAREC* rec, std::uint32_t pattern, std::string* error) {
  const SwathState& s = *rec->pSwathState;
  if (rasterpack::RNCStartDoc(rec) != 1 || rasterpack::PGStartPage(rec) != 1 || rasterpack::RNCStartPage(rec) != 1) {
    *error = "document or page start refused";
    return false;
  }
  const int planes = rec->bColorPlanes;
  const int lines = kPageRows * s.wLinesPerRow;
  std::vector<std::uint8_t> line(static_cast<std::size_t>(planes) * s.wLineBytes);
  for (int n = 1; n <= lines; ++n) {
    DrawLine(pattern, planes, s.wLineBytes, n - 1, lines, line.data());
    int first = 0, end = 0;
    if (!DotSpan(line.data(), planes, s.wLineBytes, &first, &end)) continue;
    if (rasterpack::PGPopScanLine(rec, n, first, end, line.data()) != 0) {
      *error = "PGPopScanLine refused line " + std::to_string(n);
      return false;
    }
  }
  if (rasterpack::PGEndPage(rec) != 1 || rasterpack::RNCEndPage(rec) != 1 || rasterpack::RNCEndDoc(rec) != 1) {
    *error = "page or document end refused";
    return false;
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> MakePattern(std::uint32_t pattern, Heads heads, std::string* error) {
  if (pattern < 1 || pattern > 3) {
    *error = "no such pattern";
    return {};
  }
  DVDATAREC rec;
  RecordingPort port{};
  SetUpRecord(&rec, &port, heads);
  if (rasterpack::PGStartDoc(&rec) != 1) {
    *error = "PGStartDoc refused the mode";
    return {};
  }
  const bool ok = Pages(&rec, pattern, error);
  rasterpack::PGEndDoc(&rec);
  if (!ok) return {};
  return port.commands;
}

}  // namespace patterngen
