// Builds images of the colour lookup table files QV28Crx.lut / QV28Crn.lut:
// plausible printing tables, or a test mode whose bytes name their block and
// node so that a wrong offset or index shows in a converted pixel.
#pragma once

#include <cstdint>
#include <vector>

namespace lutgen {

// File layout: nine pairs of blocks (a four-ink block, then a three-ink
// block) every 39,304 bytes, then six six-ink blocks of 20,676 bytes.
constexpr int kNodes = 17 * 17 * 17;                 // 4,913 nodes per cube
constexpr std::uint32_t kFourInkBlock = 4 * kNodes;  // 19,652
constexpr std::uint32_t kThreeInkCube = 3 * kNodes;  // 14,739, then a black cube
constexpr std::uint32_t kThreeInkBlock = kThreeInkCube + kNodes;  // 19,652
constexpr std::uint32_t kSplitTable = 256;
constexpr std::uint32_t kSixInkBlock = 4 * kNodes + 4 * kSplitTable;  // 20,676
constexpr int kPairs = 9;
constexpr int kSixInkBlocks = 6;
constexpr int kBlockCount = 2 * kPairs + kSixInkBlocks;  // 24
constexpr std::uint32_t kSixInkStart = kPairs * (kFourInkBlock + kThreeInkBlock);  // 353,736
constexpr std::uint32_t kImageSize = kSixInkStart + kSixInkBlocks * kSixInkBlock;  // 477,792

enum class BlockKind { kFourInk, kThreeInk, kSixInk };

struct Block {
  BlockKind kind;
  std::uint32_t offset;  // of the block's first byte
};

// Block 0..23 in file order: 2k four-ink, 2k + 1 three-ink, 18.. six-ink.
Block BlockInfo(int id);
// The block whose first byte is at offset, or -1.
int BlockStartingAt(std::uint32_t offset);

enum class Mode { kPlausible, kTest };
// The two files carry the same tables in plausible mode; in test mode their
// tags differ so a reader can tell which file it loaded.
enum class FileId { kNormal = 0 /* QV28Crn.lut */, kBackup = 1 /* QV28Crx.lut */ };

// kImageSize bytes of tables followed by a one-line text naming this tool.
std::vector<std::uint8_t> BuildImage(Mode mode, FileId file);

// Test mode. Each block has a tag = block id + 24 x file id (0..47).
// Node n of a 3- or 4-byte cube holds: byte 0 = n & 0xFF, byte 1 = n >> 8,
// byte 2 = tag, byte 3 = (7n + tag) & 0xFF. Node n of a black cube holds
// (3n + 17 tag) & 0xFF. Split table j (0..3) holds (i + 64j + 5 tag) & 0xFF.
int TestTag(int block, FileId file);
std::uint8_t TestNodeByte(int tag, int node, int channel);
std::uint8_t TestBlackByte(int tag, int node);
std::uint8_t TestSplitByte(int tag, int table, int index);

namespace detail {
void WritePlausibleBlock(int block, std::uint8_t* image);
}  // namespace detail

}  // namespace lutgen
