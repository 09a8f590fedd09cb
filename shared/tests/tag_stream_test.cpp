// The spool record stream: record bytes, the writer's calls and MIDB bands.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/testsupport/debug_capture.h"
#include "shared/memory.h"
#include "shared/quince_devmode.h"
#include "shared/tag_stream.h"

namespace {

using namespace tagstream;
using Bytes = std::vector<std::uint8_t>;

// Records every WritePrinter call; can refuse or shorten the n-th call.
class RecordingWriter : public SpoolWriter {
 public:
  // One entry for each call with the bytes offered, kept even when the call fails; stream holds
  // only the bytes taken.
  std::vector<Bytes> calls;
  Bytes stream;
  // Calls count from 1, so the default 0 in either field matches no call.
  int fail_call = 0;   // 1-based call that fails
  int short_call = 0;  // 1-based call that takes one byte less

  // The call is logged before its outcome is chosen, so calls.size() counts failed attempts too. A
  // failing call takes nothing and returns error 1722; a short call reports success with count - 1
  // bytes, which the caller can notice only by comparing counts.
  WriteResult WritePrinter(const void* data, std::uint32_t count) override {
    int n = static_cast<int>(calls.size()) + 1;
    calls.emplace_back(static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + count);
    if (n == fail_call) return {false, 0, 1722};
    std::uint32_t taken = (n == short_call && count > 0) ? count - 1 : count;
    stream.insert(stream.end(), static_cast<const std::uint8_t*>(data), static_cast<const std::uint8_t*>(data) + taken);
    return {true, taken, 0};
  }
};

// A record is a four-byte tag, a four-byte length with the low byte first, and then the payload.
// JOB pads its tag with a zero byte and carries the mode 2.
TEST(TagStream, FixedRecordBytes) {
  RecordingWriter w;
  std::uint32_t mode = kJobModePrint;
  ASSERT_TRUE(OutputHeader(w, TAG_JOB, &mode, 4));
  ASSERT_TRUE(OutputHeader(w, TAG_STPG, nullptr, 0));
  ASSERT_TRUE(OutputHeader(w, TAG_CDTS, nullptr, 0));
  ASSERT_TRUE(OutputHeader(w, TAG_ENPG, nullptr, 0));
  ASSERT_TRUE(OutputHeader(w, TAG_CDNE, nullptr, 0));
  Bytes expected = {0x4A, 0x4F, 0x42, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0x00,
                    0x00, 0x00, 0x53, 0x54, 0x50, 0x47, 0x00, 0x00, 0x00, 0x00,  // STPG
                    0x43, 0x44, 0x54, 0x53, 0x00, 0x00, 0x00, 0x00,              // CDTS
                    0x45, 0x4E, 0x50, 0x47, 0x00, 0x00, 0x00, 0x00,              // ENPG
                    0x43, 0x44, 0x4E, 0x45, 0x00, 0x00, 0x00, 0x00};             // CDNE
  EXPECT_EQ(w.stream, expected);
  // JOB is header + payload (two calls); a zero-length record is one 8-byte call.
  ASSERT_EQ(w.calls.size(), 6u);
  EXPECT_EQ(w.calls[1].size(), 4u);
  EXPECT_EQ(w.calls[2].size(), 8u);
  EXPECT_EQ(w.calls[3].size(), 8u);
}

TEST(TagStream, DvmdHeaderAndPayload) {
  RecordingWriter w;
  QUINCEDEVMODE dm;
  devmode::InitDefaults(&dm);
  ASSERT_TRUE(OutputHeader(w, TAG_DVMD, &dm, sizeof dm));
  ASSERT_EQ(w.stream.size(), 400u);
  Bytes header(w.stream.begin(), w.stream.begin() + 8);
  // The length 0x188 is 392, the 220 + 172 bytes of the settings record; with the 8-byte header
  // that makes 400.
  EXPECT_EQ(header, (Bytes{0x44, 0x56, 0x4D, 0x44, 0x88, 0x01, 0x00, 0x00}));
  EXPECT_EQ(std::memcmp(w.stream.data() + 8, &dm, 392), 0);
}

// Call 1 is the 8-byte header and call 2 the payload, so the cases break each in turn. The inner
// function logs the cause first, and then OutputHeader adds its own line.
TEST(TagStream, WriteFailuresAreReportedWithTheirLines) {
  struct Case {
    int fail_call, short_call;
    std::vector<std::string> lines;
  };
  //  failing call  short call  debug lines
  const Case cases[] = {
      {1, 0, {"WriteOutSpooler: WritePrinter fail, 1722\n", "OutputHeader: WriteOutPrinter fail\n"}},
      {2, 0, {"WriteOutSpooler: WritePrinter fail, 1722\n", "OutputHeader: WriteOutPrinter fail\n"}},
      {0, 1, {"WriteOutSpooler: Spooler does not take all data\n", "OutputHeader: WriteOutPrinter fail\n"}},
      {0, 2, {"WriteOutSpooler: Spooler does not take all data\n", "OutputHeader: WriteOutPrinter fail\n"}},
  };
  for (const Case& c : cases) {
    RecordingWriter w;
    w.fail_call = c.fail_call;
    w.short_call = c.short_call;
    std::uint32_t mode = 2;
    testsupport::DebugCapture capture;
    EXPECT_FALSE(OutputHeader(w, TAG_JOB, &mode, 4));
    EXPECT_EQ(capture.Lines(), c.lines);
    // No retry and no second attempt with the rest.
    EXPECT_EQ(w.calls.size(), static_cast<std::size_t>(std::max(c.fail_call, c.short_call)));
  }
}

// The two capacities differ by 27 bytes: the 24-byte band header and three spare bytes at the end.
// For this size the zlib room is the raw size plus a hundredth of it plus 12: 5952000 + 59520 + 12
// = 6011532.
TEST(TagStream, BufferSizing) {
  EXPECT_EQ(MidbBufferCapacity(5952000), 6011559u);
  EXPECT_EQ(MidbZlibCapacity(5952000), 6011532u);
  struct Case {
    std::int64_t right;
    std::uint64_t row_bytes;
  };
  //  right  row bytes
  const Case cases[] = {{2480, 7440}, {2481, 7444}, {1, 4}, {0, 0}, {4960, 14880}};
  // Rows hold three bytes per pixel, rounded up to a multiple of four: 2481 pixels need 7443 bytes
  // and take 7444, and one pixel takes 4.
  for (const Case& c : cases) EXPECT_EQ(MidbRowBytes(c.right), c.row_bytes) << c.right;
}

// Makes a smooth gradient with three bits of noise, which zlib can shrink but not to almost
// nothing. The loop fills only width * 3 bytes per row, so the padding stays zero, and the seed
// makes each band repeatable.
Bytes PhotoBand(int width, int rows, unsigned seed) {
  std::uint64_t row = MidbRowBytes(width);
  Bytes bits(row * rows);
  std::mt19937 rng(seed);
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < width * 3; ++x)
      bits[y * row + x] = static_cast<std::uint8_t>((x * 3 + y * 2) / 5 + (rng() & 7));
  return bits;
}

// Encodes a band and returns it as a full record, so the payload starts at byte 8 of the result.
// The row count comes from the size of bits, which must therefore hold whole rows. The checks are
// EXPECT because ASSERT can't be used in a function that returns a value.
Bytes WriteBand(MidbBuffer& buf, int top, int width, const Bytes& bits) {
  int rows = static_cast<int>(bits.size() / MidbRowBytes(width));
  EXPECT_EQ(buf.Encode(0, top, width, top + rows, bits.data(), static_cast<std::uint32_t>(bits.size())),
            MidbBuffer::Status::kOk);
  RecordingWriter w;
  EXPECT_TRUE(OutputHeader(w, TAG_MIDB, buf.payload(), buf.payloadLength()));
  return w.stream;
}

TEST(TagStream, MidbRoundTripThroughCompress) {
  MidbBuffer buf;
  Bytes bits = PhotoBand(333, 40, 1);
  Bytes stream = WriteBand(buf, 400, 333, bits);

  Reader reader(stream.data(), stream.size());
  Record rec;
  ASSERT_EQ(reader.Next(&rec), ReadStatus::kOk);
  EXPECT_EQ(rec.tag, TAG_MIDB);
  MidbHeader h;
  Bytes out;
  ASSERT_EQ(DecodeMidb(rec.payload, rec.length, &h, &out), MidbStatus::kOk);
  // A stored size below the raw size shows that the band went through zlib and was not stored raw.
  EXPECT_LT(h.storedSize, h.rawSize);
  // 27 is the 24-byte band header plus three spare bytes; the record header adds 8 more, which
  // gives the 35 below.
  EXPECT_EQ(rec.length, h.storedSize + 27);
  EXPECT_EQ(stream.size(), h.storedSize + 35u);
  EXPECT_EQ(h.top, 400);
  EXPECT_EQ(h.bottom, 440);
  EXPECT_EQ(h.right, 333);
  EXPECT_EQ(out, bits);
  // The three spare bytes are zero, so streams are deterministic.
  EXPECT_EQ(stream[stream.size() - 1], 0);
  EXPECT_EQ(stream[stream.size() - 2], 0);
  EXPECT_EQ(stream[stream.size() - 3], 0);
  EXPECT_EQ(reader.Next(&rec), ReadStatus::kEnd);
}

// Has the signature of zlib's compress and fails at once without touching the output or its
// length. Z_BUF_ERROR is -5, the number expected in the debug line.
int FailingCompress(unsigned char*, unsigned long*, const unsigned char*, unsigned long) { return Z_BUF_ERROR; }

TEST(TagStream, CompressFailureStoresTheBandRaw) {
  detail::SetCompressForTest(FailingCompress);
  MidbBuffer buf;
  Bytes bits = PhotoBand(50, 8, 2);
  testsupport::DebugCapture capture;
  Bytes stream = WriteBand(buf, 0, 50, bits);
  // The hook is global, so it is reset before the first ASSERT, which would leave the test on
  // failure with the failing compressor still in place.
  detail::SetCompressForTest(nullptr);
  EXPECT_TRUE(capture.Has("CHR_WritePrinter: compress fail, error -5\n")) << capture.Text();

  MidbHeader h;
  Bytes out;
  ASSERT_EQ(DecodeMidb(stream.data() + 8, static_cast<std::uint32_t>(stream.size() - 8), &h, &out), MidbStatus::kOk);
  // Equal sizes are how a band says that it is stored raw; the header has no separate flag checked
  // here.
  EXPECT_EQ(h.storedSize, h.rawSize);
  // The pixels follow the 8-byte record header and the 24-byte band header unchanged.
  EXPECT_EQ(std::memcmp(stream.data() + 8 + 24, bits.data(), bits.size()), 0);
  EXPECT_EQ(out, bits);
}

// Equal stored and raw sizes mean raw pixels to the decoder. A zlib stream of just that length
// would be taken for pixels, so the encoder must drop it and store the band raw.
TEST(TagStream, ZlibOutputOfExactlyTheRawSizeIsStoredRaw) {
  // Find a band whose zlib stream is exactly as long as the band itself.
  const int width = 20;
  // 20 pixels take 60 bytes with no padding, so two rows make 120. So small a band makes an exact
  // match of sizes easy to find.
  const std::size_t raw = MidbRowBytes(width) * 2;
  std::mt19937 rng(7);
  Bytes bits;
  // Each round scatters more random bytes over a flat band, which tends to lengthen the zlib
  // stream until some round hits the raw size.
  for (int k = 0; k < 200 && bits.empty(); ++k) {
    Bytes candidate(raw, 0x80);
    for (int i = 0; i < k; ++i) candidate[rng() % raw] = static_cast<std::uint8_t>(rng());
    uLongf n = compressBound(static_cast<uLong>(raw));
    Bytes z(n);
    // The level must be the one the encoder uses, or the length found here would not be the length
    // it gets.
    ASSERT_EQ(compress2(z.data(), &n, candidate.data(), static_cast<uLong>(raw), tagstream::kBandZlibLevel), Z_OK);
    if (n == raw) bits = candidate;
  }
  ASSERT_FALSE(bits.empty()) << "no band with zlib size == raw size found";
  MidbBuffer buf;
  Bytes stream = WriteBand(buf, 0, width, bits);
  MidbHeader h;
  Bytes out;
  ASSERT_EQ(DecodeMidb(stream.data() + 8, static_cast<std::uint32_t>(stream.size() - 8), &h, &out), MidbStatus::kOk);
  EXPECT_EQ(h.storedSize, raw);
  // The size above would be the same for either form; only the decoded bytes prove that raw pixels
  // were stored.
  EXPECT_EQ(out, bits);
}

TEST(TagStream, BufferIsReusedAndItsAllocationFailureIsReported) {
  MidbBuffer buf;
  Bytes big = PhotoBand(100, 10, 3);
  ASSERT_EQ(buf.Encode(0, 0, 100, 10, big.data(), static_cast<std::uint32_t>(big.size())), MidbBuffer::Status::kOk);
  std::uint64_t capacity = buf.capacity();
  EXPECT_EQ(capacity, MidbBufferCapacity(static_cast<std::uint32_t>(big.size())));
  Bytes small = PhotoBand(10, 10, 4);
  // Makes the next big allocation fail. The small band must not trigger it, so it stays armed for
  // the bigger one.
  mem::FailNth(mem::Kind::kBig, 1);
  // A smaller band fits the buffer it has: no allocation.
  ASSERT_EQ(buf.Encode(0, 0, 10, 10, small.data(), static_cast<std::uint32_t>(small.size())), MidbBuffer::Status::kOk);
  EXPECT_EQ(buf.capacity(), capacity);
  // 200 pixels by 10 rows is 6000 raw bytes against 3000 for the first band, so the buffer has to
  // grow and meets the armed failure.
  Bytes bigger = PhotoBand(200, 10, 5);
  testsupport::DebugCapture capture;
  EXPECT_EQ(buf.Encode(0, 0, 200, 10, bigger.data(), static_cast<std::uint32_t>(bigger.size())),
            MidbBuffer::Status::kNoMemory);
  EXPECT_TRUE(capture.Has("CreateCHRDATA: BIG_MALLOC fail\n"));
  // Clears the allocation bookkeeping, which is shared with other tests.
  mem::ResetCounts();
}

// The two good records take 12 + 8 = 20 bytes. After a failure the offset must still be 20, the
// start of the bad record, and not a place inside it.
TEST(TagStream, ReaderReportsBadRecordsAtTheirOffset) {
  RecordingWriter w;
  std::uint32_t mode = 2;
  OutputHeader(w, TAG_JOB, &mode, 4);
  OutputHeader(w, TAG_STPG, nullptr, 0);
  Bytes good = w.stream;

  struct Case {
    const char* name;
    Bytes tail;
    ReadStatus status;
  };
  //  what           bytes after two good records                     status
  const Case cases[] = {
      {"unknown tag", {'X', 'Y', 'Z', 'W', 0, 0, 0, 0}, ReadStatus::kUnknownTag},
      {"short header", {'S', 'T', 'P'}, ReadStatus::kTruncated},
      {"cut payload", {'J', 'O', 'B', 0, 4, 0, 0, 0, 2, 0}, ReadStatus::kTruncated},
      {"wrong length", {'S', 'T', 'P', 'G', 1, 0, 0, 0, 0}, ReadStatus::kBadLength},
      {"short MIDB", {'M', 'I', 'D', 'B', 26, 0, 0, 0}, ReadStatus::kBadLength},
  };
  // The short MIDB case has no payload at all, yet the answer is kBadLength: a length of 26, below
  // the minimum of 27, is judged before the reader looks at how many bytes remain.
  for (const Case& c : cases) {
    Bytes s = good;
    s.insert(s.end(), c.tail.begin(), c.tail.end());
    Reader reader(s.data(), s.size());
    Record rec;
    ASSERT_EQ(reader.Next(&rec), ReadStatus::kOk);
    ASSERT_EQ(reader.Next(&rec), ReadStatus::kOk);
    EXPECT_EQ(reader.Next(&rec), c.status) << c.name;
    EXPECT_EQ(reader.offset(), good.size()) << c.name;
  }
}

TEST(TagStream, DecodeMidbRejectsMalformedBands) {
  MidbBuffer buf;
  Bytes bits = PhotoBand(8, 4, 6);
  ASSERT_EQ(buf.Encode(0, 0, 8, 4, bits.data(), static_cast<std::uint32_t>(bits.size())), MidbBuffer::Status::kOk);
  Bytes payload(buf.payload(), buf.payload() + buf.payloadLength());

  // Overwrites one 32-bit header field in a copy, so each case has a single fault. The offsets are
  // 8 for right, 12 for bottom, 16 for the stored size and 20 for the raw size.
  auto patched = [&](int offset, std::int32_t value) {
    Bytes p = payload;
    std::memcpy(p.data() + offset, &value, 4);
    return p;
  };
  struct Case {
    const char* name;
    Bytes payload;
    MidbStatus status;
  };
  //  what                   payload                                     status
  const Case cases[] = {
      {"inverted rows", patched(12, -1), MidbStatus::kBadRectangle},
      {"negative right", patched(8, -8), MidbStatus::kBadRectangle},
      {"bottom past 65535", patched(12, 70000), MidbStatus::kBadRectangle},
      {"one row short", patched(12, 3), MidbStatus::kBadRawSize},
      {"stored size lies", patched(16, 5), MidbStatus::kLengthMismatch},
      {"raw size lies", patched(20, 999), MidbStatus::kBadRawSize},
      {"too short", Bytes(payload.begin(), payload.begin() + 20), MidbStatus::kShort},
  };
  // The band is 8 pixels by 4 rows, 24 * 4 = 96 raw bytes. With bottom set to 3 the rectangle is
  // valid but calls for 72, so the raw size is what fails.
  for (const Case& c : cases) {
    MidbHeader h;
    Bytes out;
    EXPECT_EQ(DecodeMidb(c.payload.data(), static_cast<std::uint32_t>(c.payload.size()), &h, &out), c.status) << c.name;
  }
  // Corrupt zlib data is caught, not decoded into garbage.
  Bytes bad = payload;
  // The zlib stream starts at byte 24 with a two-byte header, so these flips hit the compressed
  // data behind it. The band header stays valid, which leaves the fault for inflation to find.
  bad[24 + 3] ^= 0xFF;
  bad[24 + 4] ^= 0xFF;
  MidbHeader h;
  Bytes out;
  EXPECT_EQ(DecodeMidb(bad.data(), static_cast<std::uint32_t>(bad.size()), &h, &out), MidbStatus::kInflateFailed);
}

}  // namespace
