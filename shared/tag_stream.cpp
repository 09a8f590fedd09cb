// Writing and reading the spool record stream.
#include "shared/tag_stream.h"

#include <zlib.h>

#include <cstring>

#include "shared/debug_print.h"
#include "shared/memory.h"
#include "shared/quick_inflate.h"

namespace tagstream {
namespace {

// Frames spool data as records of an eight-byte header, tag then payload length, both
// little-endian, followed by the payload. On the way out, MidbBuffer::Encode builds a band payload
// and OutputHeader sends a record through WriteOutSpooler. On the way in, Reader::Next steps
// through a stream held in memory, and DecodeMidb checks a band's header before inflating its
// bits. Both directions share the tag table and the rule that a stored size equal to the raw size
// means uncompressed bits.
struct TagInfo {
  std::uint32_t tag;
  const char* name;
  std::int64_t length;  // fixed payload length, -1 when variable
};

//  tag        name    payload
const TagInfo kTags[] = {
    {TAG_JOB, "JOB", 4},   {TAG_DVMD, "DVMD", 392}, {TAG_CDTS, "CDTS", 0}, {TAG_STPG, "STPG", 0},
    {TAG_MIDB, "MIDB", -1}, {TAG_ENPG, "ENPG", 0},   {TAG_CDNE, "CDNE", 0}, {TAG_PATN, "PATN", 4},
};

// Returns null for a tag outside the table; the public lookups and Reader::Next all rest on this.
const TagInfo* Find(std::uint32_t tag) {
  for (const TagInfo& info : kTags)
    if (info.tag == tag) return &info;
  return nullptr;
}

std::uint32_t ReadU32(const std::uint8_t* p) {
  // Each byte is widened before its shift, since a top byte of 0x80 or more would not fit a signed
  // int.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

void WriteU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

#ifdef Q_TEST_SWITCHES
detail::CompressFn g_compress_override = nullptr;
#endif

int Compress(std::uint8_t* dest, uLongf* dest_len, const std::uint8_t* source, uLong source_len) {
#ifdef Q_TEST_SWITCHES
  if (g_compress_override) {
    unsigned long n = *dest_len;
    int rc = g_compress_override(dest, &n, source, source_len);
    *dest_len = static_cast<uLongf>(n);
    return rc;
  }
#endif
  return compress2(dest, dest_len, source, source_len, kBandZlibLevel);
}

}  // namespace

#ifdef Q_TEST_SWITCHES
void detail::SetCompressForTest(CompressFn fn) { g_compress_override = fn; }
#endif

// Gives -1 for an unknown tag as well as a variable one; IsKnownTag tells them apart.
std::int64_t FixedPayloadLength(std::uint32_t tag) {
  const TagInfo* info = Find(tag);
  return info ? info->length : -1;
}

bool IsKnownTag(std::uint32_t tag) { return Find(tag) != nullptr; }

const char* TagName(std::uint32_t tag) {
  const TagInfo* info = Find(tag);
  return info ? info->name : "????";
}

std::uint64_t MidbRowBytes(std::int64_t right) {
  if (right <= 0) return 0;
  // Bits are rounded up to bytes, then to a multiple of four: right = 10 gives 240 bits, 30 bytes,
  // 32 per row. The row runs from column 0, so the left edge plays no part.
  return ((static_cast<std::uint64_t>(right) * 24 + 7) / 8 + 3) / 4 * 4;
}

std::uint64_t MidbBufferCapacity(std::uint32_t raw_size) {
  // Exceeds MidbZlibCapacity by 27, the room for the band header and the spare bytes at the end. A
  // raw size of 1000 gives 1049 here and 1022 there.
  return (static_cast<std::uint64_t>(raw_size) * 101 + 50) / 100 + 39;
}

std::uint64_t MidbZlibCapacity(std::uint32_t raw_size) {
  return (static_cast<std::uint64_t>(raw_size) * 101 + 50) / 100 + 12;
}

bool WriteOutSpooler(SpoolWriter& out, const void* data, std::uint32_t count) {
  WriteResult r = out.WritePrinter(data, count);
  if (!r.ok) {
    dbg::DebugPrint("WriteOutSpooler: WritePrinter fail, %lu\n", static_cast<unsigned long>(r.error));
    return false;
  }
  // A partial write counts as failure; the remainder is not sent again.
  if (r.written != count) {
    dbg::DebugPrint("WriteOutSpooler: Spooler does not take all data\n");
    return false;
  }
  return true;
}

bool OutputHeader(SpoolWriter& out, std::uint32_t tag, const void* payload, std::uint32_t length) {
  std::uint8_t header[8];
  WriteU32(header, tag);
  WriteU32(header + 4, length);
  // An empty payload is skipped, so payload is not touched when length is 0. If the second write
  // fails, the header has already gone out.
  if (!WriteOutSpooler(out, header, sizeof header) || (length != 0 && !WriteOutSpooler(out, payload, length))) {
    dbg::DebugPrint("OutputHeader: WriteOutPrinter fail\n");
    return false;
  }
  return true;
}

MidbBuffer::~MidbBuffer() { mem::BigFree(data_); }

MidbBuffer::Status MidbBuffer::Encode(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom,
                                      const std::uint8_t* bits, std::uint32_t raw_size) {
  std::uint64_t need = MidbBufferCapacity(raw_size);
  // The payload length field is 32 bits and zlib's lengths are uLong.
  if (need > 0xFFFFFFFFull) return Status::kTooLarge;
  // The buffer only grows and is reused between bands. Old contents are not needed, so it is freed
  // before the new allocation, and the members are reset first so that a failed allocation leaves
  // no stale pointer.
  if (capacity_ < need) {
    mem::BigFree(data_);
    data_ = nullptr;
    capacity_ = 0;
    data_ = static_cast<std::uint8_t*>(mem::BigAlloc(static_cast<std::size_t>(need)));
    if (!data_) {
      dbg::DebugPrint("CreateCHRDATA: BIG_MALLOC fail\n");
      return Status::kNoMemory;
    }
    capacity_ = need;
  }

  WriteU32(data_ + 0, static_cast<std::uint32_t>(left));
  WriteU32(data_ + 4, static_cast<std::uint32_t>(top));
  WriteU32(data_ + 8, static_cast<std::uint32_t>(right));
  WriteU32(data_ + 12, static_cast<std::uint32_t>(bottom));
  WriteU32(data_ + 20, raw_size);

  // Goes in as the room available to the compressor and comes back as the size produced.
  uLongf stored = static_cast<uLongf>(MidbZlibCapacity(raw_size));
  int rc = Compress(data_ + sizeof(MidbHeader), &stored, bits, raw_size);
  if (rc != Z_OK) {
    dbg::DebugPrint("CHR_WritePrinter: compress fail, error %d\n", rc);
    // A failed compression does not fail the band: setting the sizes equal selects the raw copy
    // below.
    stored = raw_size;
  }
  // Readers take stored size == raw size to mean raw bits, so a zlib stream
  // of exactly the raw size must be stored raw as well.
  if (stored == raw_size) std::memcpy(data_ + sizeof(MidbHeader), bits, raw_size);

  WriteU32(data_ + 16, static_cast<std::uint32_t>(stored));
  // Clears the spare bytes so that leftovers from an earlier band in this buffer are not sent.
  std::memset(data_ + sizeof(MidbHeader) + stored, 0, kMidbSpare);
  payload_length_ = static_cast<std::uint32_t>(stored) + kMidbOverhead;
  return Status::kOk;
}

const char* ReadStatusText(ReadStatus status) {
  switch (status) {
    case ReadStatus::kOk:
      return "ok";
    case ReadStatus::kEnd:
      return "end of stream";
    case ReadStatus::kTruncated:
      return "record cut short";
    case ReadStatus::kUnknownTag:
      return "unknown tag";
    case ReadStatus::kBadLength:
      return "wrong payload length for the tag";
  }
  return "?";
}

// The position moves only on success, so repeating the call after an error gives the same error.
// The payload pointer refers into the reader's own data and is good only while that data lives.
ReadStatus Reader::Next(Record* record) {
  if (pos_ == size_) return ReadStatus::kEnd;
  if (size_ - pos_ < sizeof(RecordHeader)) return ReadStatus::kTruncated;
  const std::uint8_t* p = data_ + pos_;
  std::uint32_t tag = ReadU32(p);
  std::uint32_t length = ReadU32(p + 4);
  const TagInfo* info = Find(tag);
  if (!info) return ReadStatus::kUnknownTag;
  // Fixed tags must match their length exactly; a variable one must at least hold the band
  // overhead. This precedes the truncation test, so a wrong length is reported as such even at the
  // stream's end.
  if (info->length >= 0 ? length != info->length : length < kMidbOverhead) return ReadStatus::kBadLength;
  // Subtracting from the size avoids the overflow that adding length to the position could cause;
  // the header test above keeps the difference from wrapping.
  if (size_ - pos_ - sizeof(RecordHeader) < length) return ReadStatus::kTruncated;
  record->tag = tag;
  record->length = length;
  record->payload = p + sizeof(RecordHeader);
  record->offset = pos_;
  pos_ += sizeof(RecordHeader) + length;
  return ReadStatus::kOk;
}

const char* MidbStatusText(MidbStatus status) {
  switch (status) {
    case MidbStatus::kOk:
      return "ok";
    case MidbStatus::kShort:
      return "payload shorter than the band header";
    case MidbStatus::kLengthMismatch:
      return "payload length is not stored size + 27";
    case MidbStatus::kBadRectangle:
      return "malformed band rectangle";
    case MidbStatus::kBadRawSize:
      return "raw size does not match the rectangle";
    case MidbStatus::kTooLarge:
      return "band too large";
    case MidbStatus::kInflateFailed:
      return "band data does not inflate to its raw size";
  }
  return "?";
}

MidbStatus ReadMidbHeader(const std::uint8_t* payload, std::uint32_t length, MidbHeader* header) {
  if (length < kMidbOverhead) return MidbStatus::kShort;
  MidbHeader h;
  h.left = static_cast<std::int32_t>(ReadU32(payload + 0));
  h.top = static_cast<std::int32_t>(ReadU32(payload + 4));
  h.right = static_cast<std::int32_t>(ReadU32(payload + 8));
  h.bottom = static_cast<std::int32_t>(ReadU32(payload + 12));
  h.storedSize = ReadU32(payload + 16);
  h.rawSize = ReadU32(payload + 20);
  *header = h;
  // Added in 64 bits so that a huge stored size cannot wrap round to match length. The caller's
  // header is already filled in by now, even if a check fails.
  if (static_cast<std::uint64_t>(h.storedSize) + kMidbOverhead != length) return MidbStatus::kLengthMismatch;
  if (h.right < 0 || h.top < 0 || h.bottom < h.top || h.bottom > 65535) return MidbStatus::kBadRectangle;
  // With right = 10 and sixteen rows this expects 32 * 16 = 512 bytes. An empty band, bottom equal
  // to top, expects 0.
  std::uint64_t expect = MidbRowBytes(h.right) * static_cast<std::uint64_t>(h.bottom - h.top);
  if (expect != h.rawSize) return MidbStatus::kBadRawSize;
  if (h.rawSize > kMaxBandBytes) return MidbStatus::kTooLarge;
  return MidbStatus::kOk;
}

MidbStatus InflateMidb(const std::uint8_t* payload, const MidbHeader& header, std::uint8_t* out) {
  return InflateMidbBits(payload + sizeof(MidbHeader), header, out);
}

MidbStatus InflateMidbBits(const std::uint8_t* data, const MidbHeader& header, std::uint8_t* out) {
  if (header.storedSize == header.rawSize) {
    // An empty band may come with a null out, which memcpy must not be given.
    if (header.rawSize) std::memcpy(out, data, header.rawSize);
    return MidbStatus::kOk;
  }
  // Both inflates check the stream's adler-32: it guards the spool data.
  // The fast one takes every sound band; zlib answers for the rest.
  if (qinflate::InflateExact(data, header.storedSize, out, header.rawSize)) return MidbStatus::kOk;
  // Starts again from the first byte, overwriting whatever the fast attempt left in out.
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return MidbStatus::kInflateFailed;
  z.next_in = const_cast<Bytef*>(data);
  z.avail_in = header.storedSize;
  z.next_out = out;
  z.avail_out = header.rawSize;
  const int rc = inflate(&z, Z_FINISH);
  // A stream that ends early is refused too, as out would be only partly filled.
  const bool whole = rc == Z_STREAM_END && z.total_out == header.rawSize;
  inflateEnd(&z);
  return whole ? MidbStatus::kOk : MidbStatus::kInflateFailed;
}

MidbStatus DecodeMidb(const std::uint8_t* payload, std::uint32_t length, MidbHeader* header,
                      std::vector<std::uint8_t>* bits) {
  const MidbStatus status = ReadMidbHeader(payload, length, header);
  if (status != MidbStatus::kOk) return status;
  // Sized only after the header checks, so kMaxBandBytes bounds the allocation and a bad header
  // leaves bits untouched.
  bits->resize(header->rawSize);
  return InflateMidb(payload, *header, bits->data());
}

}  // namespace tagstream
