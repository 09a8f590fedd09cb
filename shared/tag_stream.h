// The spool record stream (TagStream): tagged records that colorpipe writes
// into a print job in the driver and the language monitor reads back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tagstream {

// Tags as 32-bit little-endian values; in the stream they read as text.
enum Tag : std::uint32_t {
  TAG_JOB = 0x00424F4A,   // "JOB\0"
  TAG_DVMD = 0x444D5644,  // "DVMD"
  TAG_CDTS = 0x53544443,  // "CDTS"
  TAG_STPG = 0x47505453,  // "STPG"
  TAG_MIDB = 0x4244494D,  // "MIDB"
  TAG_ENPG = 0x47504E45,  // "ENPG"
  TAG_CDNE = 0x454E4443,  // "CDNE"
  TAG_PATN = 0x4E544150,  // "PATN"
};

constexpr std::uint32_t kJobModePrint = 2;
constexpr std::uint32_t kJobModePattern = 4;

struct RecordHeader {
  std::uint32_t tag;
  std::uint32_t length;  // payload bytes that follow
};
static_assert(sizeof(RecordHeader) == 8);

// Payload of a MIDB record: one band of 24-bit rows, stored bottom-up.
struct MidbHeader {
  std::int32_t left;
  std::int32_t top;     // first page row of the band
  std::int32_t right;   // pixels per row of the band bits
  std::int32_t bottom;  // one past the last page row
  std::uint32_t storedSize;
  std::uint32_t rawSize;
};
static_assert(sizeof(MidbHeader) == 24);
static_assert(offsetof(MidbHeader, storedSize) == 16);
static_assert(offsetof(MidbHeader, rawSize) == 20);

constexpr std::uint32_t kMidbSpare = 3;
constexpr std::uint32_t kMidbOverhead = sizeof(MidbHeader) + kMidbSpare;  // payload = stored + 27

// Payload length of a fixed-size record, or -1 for MIDB (variable) and
// unknown tags.
std::int64_t FixedPayloadLength(std::uint32_t tag);
bool IsKnownTag(std::uint32_t tag);
// The tag as four printable characters ("JOB" for TAG_JOB).
const char* TagName(std::uint32_t tag);

// Bytes of one band row of `right` pixels: 24 bits each, padded to 4 bytes.
std::uint64_t MidbRowBytes(std::int64_t right);
// Record buffer capacity C = (R x 101 + 50) / 100 + 39, and the zlib output
// capacity (R x 101 + 50) / 100 + 12, for a band of R raw bytes.
std::uint64_t MidbBufferCapacity(std::uint32_t raw_size);
std::uint64_t MidbZlibCapacity(std::uint32_t raw_size);

// One WritePrinter call as the writer sees it.
struct WriteResult {
  bool ok;
  std::uint32_t written;
  std::uint32_t error;  // the system's error code when !ok
};

// Where the writer's bytes go: the spooler's WritePrinter in the driver.
class SpoolWriter {
 public:
  virtual ~SpoolWriter() = default;
  virtual WriteResult WritePrinter(const void* data, std::uint32_t count) = 0;
};

// One WritePrinter call; false (with its debug line) when it fails or takes
// fewer bytes than given. No retry.
bool WriteOutSpooler(SpoolWriter& out, const void* data, std::uint32_t count);

// The 8-byte header in one call, then the payload in a second call when the
// length is not 0. false when either fails.
bool OutputHeader(SpoolWriter& out, std::uint32_t tag, const void* payload, std::uint32_t length);

// The zlib level the bands are compressed at. The stream fixes zlib, not
// its level: measured on the A4 page at 600 dpi (bench_tagstream, and the
// GDI host's page under Wine), level 1 takes about a fifth of the default
// level 6's time and half of level 3's, for about a tenth more spool bytes;
// the language monitor's inflate of it stays a small part of its page.
constexpr int kBandZlibLevel = 1;

// The reusable record buffer of a job, from the large-block allocator.
class MidbBuffer {
 public:
  MidbBuffer() = default;
  ~MidbBuffer();
  MidbBuffer(const MidbBuffer&) = delete;
  MidbBuffer& operator=(const MidbBuffer&) = delete;

  enum class Status { kOk, kNoMemory, kTooLarge };

  // Builds the MIDB payload of one band: rectangle, sizes, the zlib stream
  // (or the raw bits when compress fails or gains nothing) and three zero
  // spare bytes. On kOk, payload()/payloadLength() hold the record payload.
  Status Encode(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom, const std::uint8_t* bits,
                std::uint32_t raw_size);

  const std::uint8_t* payload() const { return data_; }
  std::uint32_t payloadLength() const { return payload_length_; }
  std::uint64_t capacity() const { return capacity_; }

 private:
  std::uint8_t* data_ = nullptr;
  std::uint64_t capacity_ = 0;
  std::uint32_t payload_length_ = 0;
};

// ---- Reading ----

struct Record {
  std::uint32_t tag;
  std::uint32_t length;
  const std::uint8_t* payload;
  std::size_t offset;  // of the header in the stream
};

enum class ReadStatus { kOk, kEnd, kTruncated, kUnknownTag, kBadLength };
const char* ReadStatusText(ReadStatus status);

// Walks a complete stream held in memory.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  // The next record; kEnd at the end of the data. Errors leave the position
  // at the bad record (see offset()).
  ReadStatus Next(Record* record);
  std::size_t offset() const { return pos_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

enum class MidbStatus { kOk, kShort, kLengthMismatch, kBadRectangle, kBadRawSize, kTooLarge, kInflateFailed };
const char* MidbStatusText(MidbStatus status);

// Largest band a reader accepts (an A4 band at 620 dpi is about 6.5 MB).
constexpr std::uint32_t kMaxBandBytes = 64u << 20;

// Decodes a MIDB payload into its header and band bits (raw size bytes),
// checking the payload length, the rectangle and that the bits are exactly
// rows x row bytes.
MidbStatus DecodeMidb(const std::uint8_t* payload, std::uint32_t length, MidbHeader* header,
                      std::vector<std::uint8_t>* bits);

// The two halves of DecodeMidb for a reader with its own band buffer: the
// header checks, then the bits inflated straight into `out` (rawSize bytes).
MidbStatus ReadMidbHeader(const std::uint8_t* payload, std::uint32_t length, MidbHeader* header);
MidbStatus InflateMidb(const std::uint8_t* payload, const MidbHeader& header, std::uint8_t* out);
// The same for the stored bits alone (`data`: header.storedSize bytes).
MidbStatus InflateMidbBits(const std::uint8_t* data, const MidbHeader& header, std::uint8_t* out);

#ifdef Q_TEST_SWITCHES
namespace detail {
// Test hook, only in the trees that run tests: the compressor MIDB encoding
// uses (zlib at kBandZlibLevel by default; nullptr restores it).
using CompressFn = int (*)(unsigned char* dest, unsigned long* dest_len, const unsigned char* source,
                           unsigned long source_len);
void SetCompressForTest(CompressFn fn);
}  // namespace detail
#endif

}  // namespace tagstream
