// The halftone engine: turns the ink planes of one row into one-bit dot
// planes by error diffusion or ordered dither. Portable core behind the
// Halftone.dll exports; native code (tests, benchmarks, tools) links it
// directly as the target halftone_core.
#pragma once

#include <cstddef>
#include <cstdint>

namespace halftone {

// Core types: the planes each one halftones, in this order.
enum CoreType : int {
  kCoreBlack = 0,      // K
  kCoreThree = 1,      // C, M, Y
  kCoreFour = 2,       // C, M, Y, K
  kCoreSix = 3,        // C, M, Y, K, light C, light M
  kCoreTypeCount = 4,  // other values are kept but convert nothing
};

enum Method : int {
  kMethodFull = 0,     // full error diffusion
  kMethodSimple = 1,   // simple error diffusion
  kMethodMatrix1 = 2,  // ordered dither, first matrix
  kMethodMatrix2 = 3,  // ordered dither, second matrix
  kMethodCount = 4,
};

constexpr int kMaxPlanes = 6;
constexpr int kThresholdRowLength = 2048;
constexpr int kThresholdEntries = 4 * kThresholdRowLength;
// Core 1 starts its threshold walk at up to 8 x 255 and reads 3 F - 1
// entries beyond it, past the last row; the pad keeps those reads inside.
constexpr int kThresholdPad = 32;
constexpr std::size_t kWeightTableBytes = 14336;  // three copies of 4776 bytes, 8 zero bytes
constexpr std::int32_t kDotValue = 65280;        // taken from the error by one dot, in every plane
constexpr int kErrorSpareCells = 8;              // one before position 0, seven after the last
constexpr std::size_t kFixedSetBytes = 8 * 4;    // one fixed set for up to 8 dots
constexpr std::size_t kFixedAreaBytes = kMaxPlanes * 2 * kFixedSetBytes;

// What the diffusion needs of one plane byte, looked up once per pixel. The
// weight sets of a pixel start at weightOffset + (walk position & walkMask)
// in the engine's weight area, and the walk then moves on by walkStep: a
// table pixel has (0, -1, 4 F), a fixed-set pixel (its set's offset, 0, 0).
struct ValueEntry {
  std::int32_t amount;
  std::int32_t thresholdRow;  // start of the threshold row of its class
  std::int32_t weightOffset;
  std::int16_t walkMask;
  std::int16_t walkStep;
};

// The same for the four-plane pass at one dot per pixel, laid out so that
// the four planes' entries of a pixel turn into one register per field with
// a 4 x 4 transpose. Thresholds come from pairs of class rows (see
// HalftoneEngine::thresholdPairs) by one multiply-add with a select that
// holds 1 in the 16-bit half of the plane byte's class and 0 elsewhere.
struct LaneValue {
  std::int32_t amountAndWalk;  // amount (0..65535), bit 31 set where the pixel's sets come from the walk
  std::int32_t selectLow;      // class 0 in the low half, class 1 in the high half
  std::int32_t selectHigh;     // class 2, class 3
  std::uint8_t fixedWeights[4];  // w0..w3 of a fixed-set pixel, 0 for a walk pixel
};

// Per plane, in the core's plane order.
struct Plane {
  bool black = false;
  std::uint32_t subTableOffset = 0;  // from the start of the file image
  std::int32_t amount[256] = {};     // sub-table[v] >> (8 - E)
  std::uint8_t thresholdClass[256] = {};  // 0..3
  std::uint8_t weightClass[256] = {};     // 0..2
  std::uint8_t fixedWeights[2][4] = {};   // first and second fixed set (w0..w3)
  std::int32_t runningError = 0;          // carried from line to line by method 1
  // Four-pixel averages of the previous and of the current line, swath
  // width + 8 bytes each.
  std::uint8_t* prevAverage = nullptr;
  std::uint8_t* curAverage = nullptr;
};

struct HalftoneEngine {
  // From the caller.
  int core = 0;
  int method = 0;
  int parameterSet = 0;
  int mode = 0;
  const std::uint8_t* tableFile = nullptr;  // the caller's image, not copied
  std::uint16_t swathWidth = 0;
  std::uint8_t media = 0;
  std::uint8_t quality = 0;
  std::uint16_t docType = 0;

  // From the mode.
  int dotsPerPixel = 1;
  int linesPerRow = 1;
  int ec = 8;
  int ek = 8;

  // Line bookkeeping.
  std::int32_t lastRow = -1;
  std::uint16_t subLine = 0;
  std::int32_t lastLine = -1;  // last effective line seen by the core
  bool resetRequest = true;

  int planeCount = 0;
  Plane planes[kMaxPlanes];
  ValueEntry values[kMaxPlanes][256] = {};  // per plane: amount, class row and weights by plane byte
  // The four-plane core's entries and threshold pairs: [0][g] holds the
  // thresholds of classes 0 and 1 at walk position g, [1][g] those of 2 and 3.
  LaneValue laneValues[4][256] = {};
  std::int32_t thresholdPairs[2][kThresholdRowLength] = {};

  // The planes' two error rows each (F x swath width + 8 cells, the first
  // one the spare position -1), interleaved so that one pixel's cells of all
  // planes lie side by side: see ErrorCell. The rows swap roles (read,
  // write) by line parity.
  std::int32_t* errorRows[2] = {nullptr, nullptr};
  // Scratch of the current line, interleaved the same way by pixel: the
  // plane bytes, and -1 where a pixel takes the errors from the line before
  // or 0 where the edge rule drops them.
  std::uint8_t* pixels = nullptr;
  std::int8_t* takeErrors = nullptr;
  // The averages of the last method-0 line are the next line's previous
  // ones, but are still in each plane's curAverage: the next line swaps the
  // two buffers instead of copying, and a reset's fresh previous averages
  // make the swap needless.
  bool averagesInCur = false;
  // The plane bytes of the last method-0 line's pixels [lastStart, lastEnd),
  // planes swath width apart. The next line of the same pixels (a row's
  // second line) finds its scratch already made and its averages unchanged.
  std::uint8_t* linePlanes = nullptr;
  int lastStart = 0;
  int lastEnd = 0;

  std::int16_t* thresholds = nullptr;  // kThresholdEntries + kThresholdPad
  std::int16_t rowOffsets[4] = {0, 2048, 4096, 6144};
  // The weight table (kWeightTableBytes), followed by each plane's two fixed
  // sets repeated F times (kFixedAreaBytes).
  std::uint8_t* weights = nullptr;

  // Method 0's vector kernels, set by StartPage where the processor has
  // SSE2 (vectorLanes) and SSE4.1's 32-bit multiply (wideMultiply, only
  // with vectorLanes). Every form gives the same dots and errors; tests
  // clear them to run the others too.
  bool vectorLanes = false;
  bool wideMultiply = false;
};

// Error cell of a plane at a dot position (-1 .. F x swath width + 6) in
// error row 0 or 1.
inline std::int32_t& ErrorCell(const HalftoneEngine& engine, int plane, int row, int position) {
  return engine.errorRows[row][(position + 1) * engine.planeCount + plane];
}

// Set-up. Returns nullptr when memory runs out, or with a debug line when
// an argument would make the engine read or write outside its buffers (a
// mode or parameter set that does not exist, media >= 7, quality >= 9, a
// swath width whose packed planes would not end on a byte: dots per pixel x
// width for methods 0 and 1, width for the others). The table file image must hold
// every table its directories name (CheckTableFile tells) and outlive the
// engine.
HalftoneEngine* StartPage(int core, int method, std::uint16_t swathWidth, int parameterSet, int mode,
                          const std::uint8_t* tableFile, std::uint8_t media, std::uint8_t quality,
                          std::uint16_t docType);

// One output line of a row: planes are swath-width bytes each, one after
// another; out receives planes x F x swath width / 8 bytes. Pixels start ..
// start + count - 1 are halftoned (cut at the swath width). Returns 1.
std::uint8_t Convert(HalftoneEngine* engine, const std::uint8_t* planes, std::uint8_t* out, std::uint16_t row,
                     std::uint16_t start, std::uint16_t count);

// Frees the engine and its buffers; nullptr is ignored.
void EndPage(HalftoneEngine* engine);

// Bytes of one output line.
std::size_t OutputBytes(const HalftoneEngine& engine);

// Planes the core type halftones (0 for a type that converts nothing).
int PlaneCount(int core);

// True when an image of `size` bytes holds the fixed header and every
// sub-table the engine would read for these arguments, so that a caller can
// refuse a truncated or damaged file before it starts an engine on it.
bool CheckTableFile(const std::uint8_t* image, std::size_t size, int core, std::uint8_t media, std::uint8_t quality,
                    std::uint16_t docType);

// Runs the core of the engine's type on one effective line (what Convert
// does after counting the line); tests drive the cores through it.
void RunCore(HalftoneEngine& engine, const std::uint8_t* planes, std::uint8_t* out, std::uint16_t line,
             std::uint16_t start, std::uint16_t count);

}  // namespace halftone
